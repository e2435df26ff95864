#include "configuracao/autenticacao/autenticacao_controller.h"

#include "core/async.h"
#include "core/exception.h"
#include "produto/produto_exceptions.h"

#include <QPointer>

AutenticacaoController::AutenticacaoController(
    std::shared_ptr<IAutenticacaoService> autenticacao,
    std::shared_ptr<IVinculacaoService> vinculacaoService, std::shared_ptr<INavigator> navigator,
    std::shared_ptr<IDialogs> dialogs, QObject* parent)
    : QObject(parent),
      m_autenticacao(std::move(autenticacao)),
      m_vinculacaoService(std::move(vinculacaoService)),
      m_navigator(std::move(navigator)),
      m_dialogs(std::move(dialogs)),
      m_vinculacao(VinculacaoStoreFactory::novo(this)) {}

void AutenticacaoController::setSenha(const QString& v) {
    if (m_senha == v)
        return;
    m_senha = v;
    ++m_edicoes;
    Q_EMIT senhaChanged();
}

void AutenticacaoController::setMensagemErro(const QString& v) {
    if (m_mensagemErro == v)
        return;
    m_mensagemErro = v;
    Q_EMIT mensagemErroChanged();
}

QCoro::Task<> AutenticacaoController::iniciarAsync() {
    QPointer self(this);
    const auto registro = co_await m_vinculacaoService->getFirst();
    if (!self || !registro)
        co_return;
    VinculacaoStore* antigo = m_vinculacao;
    m_vinculacao = VinculacaoStoreFactory::fromEntity(*registro, this);
    Q_EMIT vinculacaoChanged();
    antigo->deleteLater();
}

QCoro::Task<> AutenticacaoController::definirMensagemErro() {
    QPointer self(this);
    setMensagemErro(QStringLiteral("Senha inválida"));
    co_await sleepFor(duracaoMensagemErroMs);
    if (self)
        setMensagemErro(QString());
}

QCoro::Task<> AutenticacaoController::validarSenha(QString senha) {
    QPointer self(this);
    // Keeps the answer from arriving before the last circle has filled.
    auto espera = sleepFor(esperaValidacaoMs);
    co_await espera;
    // Back or the time-out during the wait ends the screen with its controller; the
    // password is then no longer asked for, and the caller finds the controller gone.
    if (!self)
        co_return;
    auto validacao = m_autenticacao->validarSenha(senha);
    co_await validacao;
}

void AutenticacaoController::iniciar() {
    spawn(iniciarAsync());
}

void AutenticacaoController::digitarSenha(const QString& digito) {
    if (digito.size() != 1 || !digito.at(0).isDigit() || digito.at(0).unicode() > u'9')
        return;
    if (m_senha.size() < tamanhoSenha)
        setSenha(m_senha + digito);
    // No confirm key: the fourth digit (and any digit after it) starts a validation.
    if (m_senha.size() == tamanhoSenha)
        spawn(executarValidacao());
}

void AutenticacaoController::apagarDigito() {
    if (!m_senha.isEmpty())
        setSenha(m_senha.chopped(1));
}

void AutenticacaoController::voltar() {
    m_navigator->navigate(QStringLiteral("/home"));
}

QCoro::Task<> AutenticacaoController::executarValidacao() {
    QPointer self(this);
    // The digits are taken now. A refusal empties the entry only if it still holds them:
    // digits erased and typed again meanwhile are a new attempt, not this one's to clear.
    const QString senha = m_senha;
    const quint64 edicao = m_edicoes;
    const auto limparSeIntacta = [this, edicao] {
        if (m_edicoes == edicao)
            setSenha(QString());
    };
    try {
        co_await validarSenha(senha);
        if (!self)
            co_return;
        m_navigator->navigate(QStringLiteral("/home/autenticacao/configuracao/customizacao"));
    } catch (const SenhaInvalidaException&) {
        if (!self)
            co_return;
        Q_EMIT senhaRecusada();
        spawn(definirMensagemErro());
        limparSeIntacta();
    } catch (const std::exception& e) {
        if (!self)
            co_return;
        spawn(mostrarFalha(m_dialogs, Falha::de(e)));
        limparSeIntacta();
    }
}
