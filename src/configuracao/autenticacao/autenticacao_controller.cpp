#include "configuracao/autenticacao/autenticacao_controller.h"

#include "core/async.h"
#include "core/exception.h"
#include "core/text_utils.h"
#include "produto/produto_exceptions.h"
#include "ui/servidor_config_dialog.h"

#include <QDebug>
#include <QPointer>

namespace {

const QString kVerificandoServidor = QStringLiteral("Verificando conexão com o servidor local...");
const QString kErroServidor = QStringLiteral(
    "Erro ao conectar ao servidor.\nVerifique se o IP e Porta estão corretos, e se o servidor "
    "está online e tente novamente.");

}  // namespace

AutenticacaoController::AutenticacaoController(
    std::shared_ptr<IAutenticacaoService> autenticacao,
    std::shared_ptr<IVinculacaoService> vinculacaoService, std::shared_ptr<INavigator> navigator,
    std::shared_ptr<IDialogs> dialogs, QObject* parent)
    : QObject(parent),
      m_autenticacao(std::move(autenticacao)),
      m_vinculacaoService(std::move(vinculacaoService)),
      m_navigator(std::move(navigator)),
      m_dialogs(std::move(dialogs)),
      m_vinculacao(VinculacaoStoreFactory::novo(this)) {
    m_relogioEspera.setInterval(1000);
    connect(&m_relogioEspera, &QTimer::timeout, this, &AutenticacaoController::atualizarEspera);
    atualizarEspera();
}

void AutenticacaoController::definirReconfiguracao(TestadorConexao testador,
                                                   std::shared_ptr<IServidorConfigDialog> dialog) {
    m_testador = std::move(testador);
    m_servidorConfig = std::move(dialog);
}

QString AutenticacaoController::mensagemErro() const {
    if (!m_mensagemErro.isEmpty())
        return m_mensagemErro;
    if (m_espera > 0)
        return QStringLiteral("Aguarde %1 s...").arg(m_espera);
    return QString();
}

void AutenticacaoController::atualizarEspera() {
    int espera = 0;
    try {
        espera = m_autenticacao ? m_autenticacao->esperaRestanteS() : 0;
    } catch (const std::exception& e) {
        qWarning().noquote() << "Espera da senha não lida:" << exceptionText(e);
    }
    if (espera > 0 && !m_relogioEspera.isActive())
        m_relogioEspera.start();
    else if (espera == 0)
        m_relogioEspera.stop();
    if (espera == m_espera)
        return;
    const QString antes = mensagemErro();
    m_espera = espera;
    Q_EMIT esperaChanged();
    if (mensagemErro() != antes)
        Q_EMIT mensagemErroChanged();
}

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
    const QString antes = mensagemErro();
    m_mensagemErro = v;
    if (mensagemErro() != antes)
        Q_EMIT mensagemErroChanged();
}

QCoro::Task<> AutenticacaoController::iniciarAsync() {
    QPointer self(this);
    const auto registro = m_vinculacaoService->getFirst();
    if (!self || !registro)
        co_return;
    VinculacaoStore* antigo = m_vinculacao;
    m_vinculacao = VinculacaoStoreFactory::fromEntity(*registro, this);
    Q_EMIT vinculacaoChanged();
    antigo->deleteLater();
}

QCoro::Task<> AutenticacaoController::definirMensagemErro() {
    setMensagemErro(QStringLiteral("Senha inválida"));
    // Each refusal's own timer, bound to the screen, clears it: no task waits, so none is
    // left behind when the screen or the process ends first.
    QTimer::singleShot(duracaoMensagemErroMs, this, [this] { setMensagemErro(QString()); });
    co_return;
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
    // One check at a time, and none while wrong passwords have earned a wait: a press
    // meanwhile does nothing.
    if (m_validando || m_espera > 0)
        return;
    if (m_senha.size() < tamanhoSenha)
        setSenha(m_senha + digito);
    // No confirm key: the fourth digit starts the validation.
    if (m_senha.size() == tamanhoSenha) {
        m_validando = true;
        spawn(executarValidacao());
    }
}

void AutenticacaoController::apagarDigito() {
    if (!m_validando && !m_senha.isEmpty())
        setSenha(m_senha.chopped(1));
}

void AutenticacaoController::voltar() {
    m_navigator->substituir(Tela::Home);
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
        QCoro::Task<> validacao = validarSenha(senha);
        co_await std::move(validacao);
        if (!self)
            co_return;
        QCoro::Task<> reconfiguracao = reconfigurarSeNecessario();
        co_await std::move(reconfiguracao);
        if (!self)
            co_return;
        m_validando = false;
        m_navigator->substituir(Tela::Configuracao);
    } catch (const SenhaEmVerificacaoException&) {
        // Another screen's check is still under way: this entry waits for nothing.
        if (!self)
            co_return;
        m_validando = false;
        limparSeIntacta();
    } catch (const SenhaEmEsperaException&) {
        if (!self)
            co_return;
        m_validando = false;
        atualizarEspera();
        limparSeIntacta();
    } catch (const SemVerificadorException& e) {
        if (!self)
            co_return;
        m_validando = false;
        limparSeIntacta();
        spawn(oferecerNovaVinculacao(e.message()));
    } catch (const SenhaInvalidaException&) {
        if (!self)
            co_return;
        m_validando = false;
        Q_EMIT senhaRecusada();
        spawn(definirMensagemErro());
        limparSeIntacta();
        atualizarEspera();
    } catch (const std::exception& e) {
        if (!self)
            co_return;
        m_validando = false;
        spawn(mostrarFalha(m_dialogs, Falha::de(e), m_dialogo.proximo()));
        limparSeIntacta();
    }
    if (self)
        m_validando = false;
}

QCoro::Task<> AutenticacaoController::oferecerNovaVinculacao(QString motivo) {
    QPointer self(this);
    const auto dialogs = m_dialogs;
    const auto vinculacaoService = m_vinculacaoService;
    const auto navigator = m_navigator;
    // Unpairing gives nobody the kiosk: a new pairing needs the store's confirmation at the
    // pairing service, which sends the server's address.
    const QString pergunta = motivo + QStringLiteral("\n\nDeseja desvincular o terminal agora?");
    // The sheet goes with this screen (its time-out, its way back): left over the
    // price-check screen, any shopper could take it.
    const std::shared_ptr<DialogCloser> closer = m_dialogo.proximo();
    QCoro::Task<bool> confirmacao =
        dialogs->confirmWith(pergunta, QStringLiteral("DESVINCULAR"), closer);
    const bool confirmado = co_await std::move(confirmacao);
    if (!confirmado)
        co_return;
    const std::optional<VinculacaoModel> vinculacao = vinculacaoService->getFirst();
    if (vinculacao) {
        vinculacaoService->remove(*vinculacao);
    }
    qInfo().noquote() << "Terminal desvinculado para nova vinculação: servidor sem resposta";
    navigator->voltarAoInicio();
}

QCoro::Task<> AutenticacaoController::reconfigurarSeNecessario() {
    if (!m_testador || !m_servidorConfig)
        co_return;
    QPointer self(this);
    const auto vinculacaoService = m_vinculacaoService;
    const auto dialogs = m_dialogs;
    const TestadorConexao testador = m_testador;
    const auto dialog = m_servidorConfig;
    const std::optional<VinculacaoModel> vinculacao = vinculacaoService->getFirst();
    if (!self || !vinculacao || !vinculacao->servidorLocal)
        co_return;
    const std::optional<QString> host =
        textoOuNada(vinculacao->dadosAplicativo.host.value_or(QString()));
    const std::optional<QString> porta =
        textoOuNada(vinculacao->dadosAplicativo.porta.value_or(QString()));
    bool falhou = false;
    try {
        // Only the stored address is tested here; a typed one only by the dialog below.
        std::function<QCoro::Task<QVariant>(LoadingDialogController*)> teste =
            [testador, host, porta](LoadingDialogController*) -> QCoro::Task<QVariant> {
            if (!host || !porta)
                throw Exception(QStringLiteral("Host ou Porta não definidos"));
            QCoro::Task<bool> t = testador(host, porta);
            const bool ok = co_await std::move(t);
            co_return QVariant(ok);
        };
        QCoro::Task<QVariant> progresso = dialogs->inProgress(kVerificandoServidor, teste);
        co_await std::move(progresso);
    } catch (const std::exception& e) {
        qInfo().noquote() << "Servidor local não respondeu:" << exceptionText(e);
        falhou = true;
    }
    if (!falhou || !self)
        co_return;
    QPointer<VinculacaoStore> store = VinculacaoStoreFactory::fromEntity(*vinculacao, this);
    IServidorConfigDialog::OnSalvar onSalvar = salvarNoVinculo(store, vinculacaoService);
    QCoro::Task<bool> configurado = dialog->configurar(store, std::move(onSalvar), true);
    const bool salvo = co_await std::move(configurado);
    if (!salvo)
        throw Exception(kErroServidor);
}
