/*
 * Drives a settings page for a stored pairing: loads it into an editable store, tests and saves
 * the server address, and removes the pairing. The invokable methods start coroutines with spawn
 * and return at once; the dialog coroutines wrap testarConexao and save, turning exceptions into
 * messages. Loading, testing and saving share m_vinculacao, so a test or a save works on what is
 * being edited. Because the controller can be destroyed while a coroutine is suspended, the
 * coroutines that wait hold a QPointer to it and local copies of the services they still need.
 */
#include "vinculacao/empresa_vinculada_controller.h"

#include "core/async.h"
#include "core/exception.h"
#include "core/text_utils.h"
#include "ui/idialogs.h"
#include "ui/navigator.h"

#include <QCoreApplication>
#include <QPointer>

namespace {}  // namespace

// m_vinculacao receives a new store here, so the getter and camposPreenchidos have an object to
// read before carregar has run or when nothing is stored.
EmpresaVinculadaController::EmpresaVinculadaController(std::shared_ptr<IVinculacaoService> service,
                                                       TestadorConexao testador,
                                                       RegistrarEvento desvinculacao,
                                                       std::shared_ptr<INavigator> navigator,
                                                       std::shared_ptr<IDialogs> dialogs,
                                                       QObject* parent)
    : QObject(parent),
      m_service(std::move(service)),
      m_testador(std::move(testador)),
      m_desvinculacao(std::move(desvinculacao)),
      m_navigator(std::move(navigator)),
      m_dialogs(std::move(dialogs)),
      m_vinculacao(VinculacaoStoreFactory::novo(this)) {}

EmpresaVinculadaController::~EmpresaVinculadaController() = default;

void EmpresaVinculadaController::carregar() {
    QPointer<EmpresaVinculadaController> self(this);
    // The lambda captures nothing and takes self as a parameter: parameters are copied into the
    // coroutine frame, while captures would die with the temporary lambda at the first suspension.
    spawn([](QPointer<EmpresaVinculadaController> self) -> QCoro::Task<> {
        try {
            co_await self->carregarAsync();
        } catch (const std::exception& e) {
            // Not shown: the page then shows the empty store.
            reportUnhandled(e);
        }
        if (self)
            Q_EMIT self->carregado();
    }(self));
}

QCoro::Task<> EmpresaVinculadaController::carregarAsync() {
    QPointer<EmpresaVinculadaController> self(this);
    setLoading(true);
    try {
        const auto service = m_service;
        const std::optional<VinculacaoModel> model = service->getFirst();
        if (!self)
            co_return;
        const QString version = QCoreApplication::applicationVersion();
        if (m_version != version) {
            m_version = version;
            Q_EMIT versionChanged();
        }
        // With no stored pairing the current store stays in place and vinculacaoChanged is not
        // emitted.
        if (model) {
            // The old store must outlive the signal, since bindings still point to it until they
            // read the new one; deleteLater then frees it from the event loop.
            VinculacaoStore* antigo = m_vinculacao;
            m_vinculacao = VinculacaoStoreFactory::fromEntity(*model, this);
            Q_EMIT vinculacaoChanged();
            antigo->deleteLater();
        }
    } catch (...) {
        if (self)
            self->setLoading(false);
        throw;
    }
    setLoading(false);
}

bool EmpresaVinculadaController::camposPreenchidos() const {
    return textoOuNada(m_vinculacao->host()) && textoOuNada(m_vinculacao->porta());
}

// Returns the tester's answer and lets its exceptions through, so callers can tell "did not
// answer" (false) from "the test failed" (exception). The testing flag is cleared on both paths if
// the controller still exists.
QCoro::Task<bool> EmpresaVinculadaController::testarConexao() {
    QPointer<EmpresaVinculadaController> self(this);
    setTestandoConexao(true);
    bool resposta = false;
    try {
        // The values being edited, not the stored ones.
        const auto testador = m_testador;
        resposta = co_await testador(textoOuNada(m_vinculacao->host()),
                                     textoOuNada(m_vinculacao->porta()));
    } catch (...) {
        if (self)
            self->setTestandoConexao(false);
        throw;
    }
    if (self)
        setTestandoConexao(false);
    co_return resposta;
}

// Only a store server is checked before saving: with a host but no port it throws before any test,
// and with both filled it must answer true. Other pairings are written directly. Errors are
// rethrown after m_salvando is cleared.
QCoro::Task<> EmpresaVinculadaController::save() {
    QPointer<EmpresaVinculadaController> self(this);
    setSalvando(true);
    try {
        if (m_vinculacao->servidorLocal()) {
            if (!camposPreenchidos())
                throw Exception(QStringLiteral("Informe o servidor e a porta."));
            // An address that does not answer would leave the kiosk without prices.
            const bool respondeu = co_await testarConexao();
            // m_vinculacao and m_service belong to the controller, so nothing below may be touched
            // once it is gone.
            if (!self)
                co_return;
            if (!respondeu)
                throw Exception(QStringLiteral("Não foi possível conectar ao servidor."));
        }
        const auto service = m_service;
        service->saveOrUpdate(m_vinculacao->toModel());
    } catch (...) {
        if (self)
            self->setSalvando(false);
        throw;
    }
    if (self)
        setSalvando(false);
}

QCoro::Task<> EmpresaVinculadaController::desvincular() {
    const VinculacaoModel model = m_vinculacao->toModel();
    const auto service = m_service;
    const auto navigator = m_navigator;
    const auto registrar = m_desvinculacao;
    // Removal comes first: if it throws, no event is registered and the page stays where it is.
    // The model was taken beforehand, so the event describes the pairing that was removed.
    service->remove(model);
    if (registrar)
        registrar(model);
    navigator->voltarAoInicio();
    co_return;
}

void EmpresaVinculadaController::testar() {
    // The flag is also set by the test inside save, so this button does nothing while a save is
    // testing the address.
    if (m_testandoConexao || !camposPreenchidos())
        return;
    spawn(testarComDialogo());
}

QCoro::Task<> EmpresaVinculadaController::testarComDialogo() {
    QPointer self(this);
    const auto dialogs = m_dialogs;
    // Three outcomes: empty when testarConexao threw, true when the server answered, false when it
    // did not. Only the empty case has an error text to append to the message.
    std::optional<bool> resposta;
    Falha falha;
    try {
        resposta = co_await testarConexao();
    } catch (const std::exception& e) {
        falha = Falha::de(e);
    }
    if (!resposta) {
        falha.texto.prepend(QStringLiteral("Não foi possível conectar ao servidor.\nErro: "));
        QCoro::Task<> aviso = mostrarFalha(
            dialogs, falha, self ? self->m_dialogo.proximo() : DialogoDaTela::fechado());
        co_await std::move(aviso);
    } else if (*resposta) {
        QCoro::Task<> aviso = dialogs->success(QStringLiteral("Conexão realizada com sucesso."));
        co_await std::move(aviso);
    } else {
        QCoro::Task<> aviso = mostrarFalha(
            dialogs, Falha{QStringLiteral("Não foi possível conectar ao servidor."), {}},
            self ? self->m_dialogo.proximo() : DialogoDaTela::fechado());
        co_await std::move(aviso);
    }
}

void EmpresaVinculadaController::salvar() {
    if (m_vinculacao->servidorLocal() && !camposPreenchidos())
        return;  // the empty field already shows "* Campo obrigatório"
    spawn(salvarComDialogo());
}

QCoro::Task<> EmpresaVinculadaController::salvarComDialogo() {
    QPointer self(this);
    const auto dialogs = m_dialogs;
    std::optional<Falha> falha;
    try {
        co_await save();
    } catch (const std::exception& e) {
        falha = Falha::de(e);
    }
    if (falha) {
        falha->texto.prepend(QStringLiteral("Não foi possível salvar as configurações.Erro: "));
        QCoro::Task<> aviso = mostrarFalha(
            dialogs, *falha, self ? self->m_dialogo.proximo() : DialogoDaTela::fechado());
        co_await std::move(aviso);
    } else {
        QCoro::Task<> aviso = dialogs->success(QStringLiteral("Configurações salvas com sucesso."));
        co_await std::move(aviso);
    }
}

void EmpresaVinculadaController::confirmarDesvincular() {
    spawn(confirmarEDesvincular());
}

QCoro::Task<> EmpresaVinculadaController::confirmarEDesvincular() {
    QPointer<EmpresaVinculadaController> self(this);
    const bool confirmado = co_await m_dialogs->confirm(QStringLiteral("Deseja mesmo desvincular?"),
                                                        QStringLiteral("DESVINCULAR"));
    // The controller may have been destroyed while the question was open, so a yes alone is not
    // enough to go on.
    if (!confirmado || !self)
        co_return;
    // Started without waiting; a failure is only printed.
    spawn(desvincular());
}

void EmpresaVinculadaController::setLoading(bool v) {
    // Notifying only on a real change lets callers clear the flag repeatedly without making
    // bindings evaluate again.
    if (m_loading == v)
        return;
    m_loading = v;
    Q_EMIT loadingChanged();
}

void EmpresaVinculadaController::setTestandoConexao(bool v) {
    if (m_testandoConexao == v)
        return;
    m_testandoConexao = v;
    Q_EMIT testandoConexaoChanged();
}

void EmpresaVinculadaController::setSalvando(bool v) {
    if (m_salvando == v)
        return;
    m_salvando = v;
    Q_EMIT salvandoChanged();
}
