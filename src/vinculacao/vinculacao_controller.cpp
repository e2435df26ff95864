#include "vinculacao/vinculacao_controller.h"

#include "core/async.h"
#include "core/exception.h"
#include "core/validators.h"

#include <QDebug>
#include <QPointer>

namespace {
QCoro::Task<> nada() {
    co_return;
}
}  // namespace

VinculacaoController::VinculacaoController(std::unique_ptr<IApiVinculacao> api,
                                           std::shared_ptr<VinculacaoRecebida> recebida,
                                           std::shared_ptr<IDialogs> dialogs,
                                           AplicativoVinculadoEnum aplicativo, QObject* parent)
    : QObject(parent),
      m_api(std::move(api)),
      m_recebida(std::move(recebida)),
      m_dialogs(std::move(dialogs)),
      m_aplicativo(aplicativo) {
    m_renovacaoAdiada.setSingleShot(true);
    connect(&m_renovacaoAdiada, &QTimer::timeout, this, &VinculacaoController::renovar);
}

VinculacaoController::~VinculacaoController() {
    // The screen goes (the pairing arrived): its dialog must not stay over the next one.
    if (m_erroAberto)
        m_erroAberto->close();
}

int VinculacaoController::duration() const {
    return int(std::max<qint64>(1, msAteExpirar() / 1000));
}

qint64 VinculacaoController::msAteExpirar() const {
    return QDateTime::currentDateTime().msecsTo(m_dataExpiracao);
}

QString VinculacaoController::validar(const QString& documento) const {
    const InputValidator validator({std::make_shared<CnpjCpfValidator>()}, true);
    return validator.validate(documento).value_or(QString());
}

void VinculacaoController::vincular(const QString& documento) {
    // A second press while the first request is under way would report stage 2 before
    // any code arrived.
    // Nor while an error dialog is open: the Enter meant for the dialog must not start an
    // attempt behind it.
    if (m_etapa != 1 || m_carregando || m_erroAberto || !validar(documento).isEmpty())
        return;
    if (m_documento != documento) {
        m_documento = documento;
        Q_EMIT documentoChanged();
    }
    if (m_documento.isEmpty())
        return;
    spawn(submeter());
}

QCoro::Task<> VinculacaoController::submeter() {
    QPointer<VinculacaoController> self(this);
    std::optional<Falha> falha;
    try {
        QCoro::Task<> pedido = gerarCodigo();
        co_await std::move(pedido);
    } catch (const std::exception& e) {
        falha = Falha::de(e);
    }
    if (!falha || !self)
        co_return;
    // The document entry first, so that the dialog takes the keyboard from the field and
    // gives it back when it closes.
    setEtapa(1);
    mostrarErro(falha->texto, falha->pilha);
}

void VinculacaoController::renovar() {
    if (m_etapa != 2)
        return;
    constexpr qint64 intervaloMinimoMs = 1000;
    if (m_ultimaRenovacao.isValid() && m_ultimaRenovacao.elapsed() < intervaloMinimoMs) {
        if (!m_renovacaoAdiada.isActive())
            m_renovacaoAdiada.start(int(intervaloMinimoMs - m_ultimaRenovacao.elapsed()));
        return;
    }
    m_renovacaoAdiada.stop();
    m_ultimaRenovacao.start();
    spawn(renovarCodigo());
}

QCoro::Task<> VinculacaoController::renovarCodigo() {
    QPointer<VinculacaoController> self(this);
    bool falhou = false;
    try {
        QCoro::Task<> pedido = gerarCodigo();
        co_await std::move(pedido);
    } catch (const std::exception& e) {
        reportUnhandled(e);
        falhou = true;
    }
    // Without a new code the screen would show a dead one for good: the document entry
    // comes back (with the typed text) so the staff can ask again.
    if (falhou && self)
        setEtapa(1);
}

QCoro::Task<> VinculacaoController::gerarCodigo() {
    QPointer<VinculacaoController> self(this);
    setCarregando(true);
    auto onCodigo = [self](const Vinculacao& v) {
        if (self)
            self->receberCodigo(v);
    };
    auto onEncerrada = [self](const Exception& e) {
        if (self)
            self->conexaoEncerrada(e);
    };
    // The pairing the service pushes is stored whether or not this screen is still there.
    auto onVinculacao = [recebida = m_recebida](const DadosAplicativo& dados) {
        return recebida ? recebida->salvar(dados) : nada();
    };
    try {
        QCoro::Task<> pedido =
            m_api->vincular(onCodigo, onVinculacao, onEncerrada, m_documento, m_aplicativo);
        co_await std::move(pedido);
    } catch (...) {
        if (self)
            self->setCarregando(false);
        throw;
    }
    if (!self)
        co_return;
    // The request completes only once a code came (or the demonstration pairing), so the
    // code stage never shows up empty and waiting for nothing.
    setEtapa(2);
    setCarregando(false);
}

void VinculacaoController::conexaoEncerrada(const Exception& e) {
    // The code on screen can no longer be confirmed nor renewed: say why and bring the
    // document entry back, so the staff can ask again.
    setEtapa(1);
    mostrarErro(exceptionText(e), exceptionStack(e));
}

void VinculacaoController::mostrarErro(const QString& texto, const QString& pilha) {
    if (m_erroAberto)
        m_erroAberto->close();
    if (!m_dialogs) {
        qWarning().noquote() << "Erro:" << texto;
        m_erroAberto = nullptr;
        Q_EMIT erroAbertoChanged();
        return;
    }
    m_erroAberto = std::make_shared<DialogCloser>();
    // Enter counts again the moment the dialog lets go of the keyboard, not only once its
    // fade has ended: on a busy PC the staff's next Enter comes in between.
    QPointer<VinculacaoController> self(this);
    std::weak_ptr<DialogCloser> fraco = m_erroAberto;
    m_erroAberto->setOnLetGo([self, fraco] {
        if (self && self->m_erroAberto && self->m_erroAberto == fraco.lock()) {
            self->m_erroAberto = nullptr;
            Q_EMIT self->erroAbertoChanged();
        }
    });
    Q_EMIT erroAbertoChanged();
    spawn(esperarErro(m_erroAberto, texto, pilha));
}

QCoro::Task<> VinculacaoController::esperarErro(std::shared_ptr<DialogCloser> closer, QString texto,
                                                QString pilha) {
    QPointer<VinculacaoController> self(this);
    try {
        QCoro::Task<> dialogo = mostrarFalha(m_dialogs, Falha{texto, pilha}, closer);
        co_await std::move(dialogo);
    } catch (const std::exception& e) {
        reportUnhandled(e);
    }
    // A newer failure may have replaced this dialog meanwhile.
    if (self && self->m_erroAberto == closer) {
        self->m_erroAberto = nullptr;
        Q_EMIT self->erroAbertoChanged();
    }
}

void VinculacaoController::receberCodigo(const Vinculacao& v) {
    // Both values change before anyone is told, so the countdown restarted on a new code
    // reads the new expiry.
    const bool codigoMudou = m_codigo != v.codigo;
    const bool expiracaoMudou = m_dataExpiracao != v.dataExpiracao;
    m_codigo = v.codigo;
    m_dataExpiracao = v.dataExpiracao;
    if (expiracaoMudou)
        Q_EMIT dataExpiracaoChanged();
    if (codigoMudou)
        Q_EMIT codigoChanged();
}

void VinculacaoController::setEtapa(int v) {
    if (m_etapa == v)
        return;
    m_etapa = v;
    Q_EMIT etapaChanged();
}

void VinculacaoController::setCarregando(bool v) {
    if (m_carregando == v)
        return;
    m_carregando = v;
    Q_EMIT carregandoChanged();
}
