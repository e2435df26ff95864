/*
 * Asks for the address of the local server, tries it, and saves it only once the test has
 * succeeded. configurar fills a controller from the pairing, shows it through the host and waits
 * for the dialog's result. The controller checks the fields while they are edited, and salvarAsync
 * then runs validation, connection test and save in that order. A failure at either of the last
 * two steps ends the attempt but leaves the dialog open. The controller may be destroyed during
 * any wait, so the coroutine works on its own copies and checks a QPointer before touching the
 * object again.
 */
#include "servidor_config_dialog.h"

#include "core/async.h"
#include "core/exception.h"
#include "core/validators.h"
#include "dialogs.h"

#include <optional>
#include <utility>

namespace {
QCoro::Task<> salvarEndereco(QPointer<VinculacaoStore> vinculacao,
                             std::shared_ptr<IVinculacaoService> service, QString host,
                             QString porta) {
    // Thrown inside a coroutine, this reaches the caller when the task is awaited; salvarAsync
    // catches it there and shows it as a failed save.
    if (!vinculacao)
        throw Exception(QStringLiteral("A tela foi fechada antes de salvar o servidor."));
    vinculacao->setHost(host);
    vinculacao->setPorta(porta);
    // Taken after both setters, so the stored model is built from the new address.
    const VinculacaoModel model = vinculacao->toModel();
    service->saveOrUpdate(model);
    co_return;
}

const QString kVerificando = QStringLiteral("Verificando a conexão com o servidor...");
const QString kFalhaConexao = QStringLiteral(
    "Não foi possível conectar com o servidor no IP e Porta informados, por favor tente "
    "novamente.");

// An empty string means valid; validar relies on that.
QString erroObrigatorio(const QString& valor) {
    const RequiredValidator required;
    return required.hasError(valor) ? required.getMessage() : QString();
}
}  // namespace

IServidorConfigDialog::OnSalvar salvarNoVinculo(QPointer<VinculacaoStore> vinculacao,
                                                std::shared_ptr<IVinculacaoService> service) {
    // The lambda is no coroutine itself: it copies its captures into salvarEndereco's parameters,
    // so the task does not depend on the lambda staying alive.
    return [vinculacao, service](QString host, QString porta) -> QCoro::Task<> {
        return salvarEndereco(vinculacao, service, std::move(host), std::move(porta));
    };
}

ServidorConfigController::ServidorConfigController(QString ip, QString porta,
                                                   bool mostrarBotaoCancelar, QString mensagem,
                                                   IServidorConfigDialog::OnSalvar onSalvar,
                                                   std::shared_ptr<IDialogs> dialogs,
                                                   TestadorConexao testador, QObject* parent)
    : QObject(parent),
      m_ip(std::move(ip)),
      m_porta(std::move(porta)),
      m_mensagem(std::move(mensagem)),
      m_mostrarBotaoCancelar(mostrarBotaoCancelar),
      m_podeFechar(mostrarBotaoCancelar),
      m_onSalvar(std::move(onSalvar)),
      m_dialogs(std::move(dialogs)),
      m_testador(std::move(testador)) {}

// Validation runs even when the text is unchanged: setting "" on an untouched empty field emits no
// ipChanged, yet brings up the required-field message.
void ServidorConfigController::setIp(const QString& ip) {
    if (m_ip != ip) {
        m_ip = ip;
        Q_EMIT ipChanged();
    }
    setIpErro(erroObrigatorio(m_ip));
}

void ServidorConfigController::setPorta(const QString& porta) {
    if (m_porta != porta) {
        m_porta = porta;
        Q_EMIT portaChanged();
    }
    setPortaErro(erroObrigatorio(m_porta));
}

void ServidorConfigController::setIpErro(const QString& erro) {
    if (m_ipErro == erro)
        return;
    m_ipErro = erro;
    Q_EMIT ipErroChanged();
}

void ServidorConfigController::setPortaErro(const QString& erro) {
    if (m_portaErro == erro)
        return;
    m_portaErro = erro;
    Q_EMIT portaErroChanged();
}

void ServidorConfigController::setSalvando(bool salvando) {
    if (m_salvando == salvando)
        return;
    m_salvando = salvando;
    Q_EMIT salvandoChanged();
}

// Both fields are checked before the result is combined, so two empty fields show two messages at
// once.
bool ServidorConfigController::validar() {
    setIpErro(erroObrigatorio(m_ip));
    setPortaErro(erroObrigatorio(m_porta));
    return m_ipErro.isEmpty() && m_portaErro.isEmpty();
}

void ServidorConfigController::salvar() {
    spawn(salvarAsync());
}

QCoro::Task<> ServidorConfigController::salvarAsync() {
    // A second press while one attempt runs would stack a second test and save.
    if (m_salvando || !validar())
        co_return;
    QPointer<ServidorConfigController> self(this);
    setSalvando(true);
    // Clears the flag on every way out, exceptions included, unless the controller has gone or the
    // guard was released by nulling c.
    struct Fim {
        QPointer<ServidorConfigController> c;
        ~Fim() {
            if (c)
                c->setSalvando(false);
        }
    } fim{self};

    // What is tested is what gets saved, even if the fields are edited during the test; the copies
    // also outlive the controller.
    const QString ip = m_ip;
    const QString porta = m_porta;
    auto dialogs = m_dialogs;
    auto onSalvar = m_onSalvar;
    const TestadorConexao testador = m_testador;

    // Tasks are made in statements of their own and then awaited: g++ 12 mishandles
    // temporaries with destructors (lambdas, std::function) inside a co_await expression.
    bool conectou = false;
    // co_await is not allowed inside a catch handler, so the failure is carried out of it and
    // shown below.
    std::optional<QString> falhaStack;
    try {
        std::function<QCoro::Task<QVariant>(LoadingDialogController*)> teste =
            [testador, ip, porta](LoadingDialogController*) -> QCoro::Task<QVariant> {
            QCoro::Task<bool> conexao = testador(ip, porta);
            const bool ok = co_await std::move(conexao);
            co_return QVariant(ok);
        };
        QCoro::Task<QVariant> progresso = dialogs->inProgress(kVerificando, std::move(teste));
        const QVariant resultado = co_await std::move(progresso);
        // An invalid QVariant converts to false, so a progress dialog that ends without a result
        // counts as not connected.
        conectou = resultado.toBool();
    } catch (const std::exception& e) {
        qWarning().noquote() << exceptionText(e);
        falhaStack = exceptionStack(e);
    }
    // The attempt is over once it has failed: SALVAR answers again as soon as the failure's
    // dialog is gone, not when this task next runs (a press in between was dropped as a
    // second press on a busy PC). The guard lets go, so this task never clears the flag of
    // an attempt started meanwhile.
    if (falhaStack) {
        if (self)
            setSalvando(false);
        fim.c = nullptr;
        // The user sees the fixed connection message; the exception's own text goes to the log and
        // its stack into the Falha.
        QCoro::Task<> aviso =
            mostrarFalha(dialogs, Falha{kFalhaConexao, *falhaStack},
                         self ? self->m_dialogo.proximo() : DialogoDaTela::fechado());
        co_await std::move(aviso);
        co_return;
    }
    // With the controller gone nothing is saved, even if the test succeeded.
    if (!conectou || !self)
        co_return;

    // A failed save is shown like any failure the user started; the dialog stays open
    // with the values typed, for another attempt.
    std::optional<Falha> falhaSalvar;
    try {
        QCoro::Task<> salvando = onSalvar(ip, porta);
        co_await std::move(salvando);
    } catch (const std::exception& e) {
        falhaSalvar = Falha::de(e);
    }
    if (falhaSalvar) {
        if (self)
            setSalvando(false);
        fim.c = nullptr;
        QCoro::Task<> aviso = mostrarFalha(
            dialogs, *falhaSalvar, self ? self->m_dialogo.proximo() : DialogoDaTela::fechado());
        co_await std::move(aviso);
        co_return;
    }
    if (!self)
        co_return;
    // A dialog opened without the cancel button has kept podeFechar false until now; it is raised
    // before the closing signal goes out.
    if (!m_podeFechar) {
        m_podeFechar = true;
        Q_EMIT podeFecharChanged();
    }
    // salvando is still true while directly connected handlers run; fim clears it when the
    // coroutine ends, if the controller still exists.
    Q_EMIT fechar(true);
}

QmlServidorConfigDialog::QmlServidorConfigDialog(Dialogs* host, std::shared_ptr<IDialogs> dialogs,
                                                 TestadorConexao testador)
    : m_host(host), m_dialogs(std::move(dialogs)), m_testador(std::move(testador)) {}

QCoro::Task<bool> QmlServidorConfigDialog::configurar(VinculacaoStore* vinculacao,
                                                      OnSalvar onSalvar, bool mostrarBotaoCancelar,
                                                      QString mensagem) {
    if (!m_host)
        co_return false;
    // The pairing is read only here, before the wait, so this coroutine does not need it to
    // outlive the dialog. A null one gives empty fields.
    const QString ip = vinculacao ? vinculacao->host() : QString();
    const QString porta = vinculacao ? vinculacao->porta() : QString();
    auto* controller =
        new ServidorConfigController(ip, porta, mostrarBotaoCancelar, std::move(mensagem),
                                     std::move(onSalvar), m_dialogs, m_testador);
    auto* request = new DialogRequest(DialogRequest::ServidorConfig, {});
    request->setController(controller);
    // The controller goes with the request, after the dialog has let go of both.
    controller->setParent(request);
    const QVariant resultado = co_await m_host->show(request);
    // The type is checked because other values convert too: a QVariant holding the text "true"
    // gives toBool() true, but here the answer is false.
    co_return resultado.typeId() == QMetaType::Bool&& resultado.toBool();
}
