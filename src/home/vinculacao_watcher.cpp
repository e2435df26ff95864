/*
 * Ties a revocation at the price source to the removal of the pairing and the return to the start.
 * The source receives an action holding only a weak reference to the state; parar drops the strong
 * one, so an action that begins later does nothing.
 */
#include "home/vinculacao_watcher.h"

#include "core/async.h"

#include <QString>
#include <utility>

// Holds all the action uses, so the static desvincular never reaches into a watcher that may be
// gone.
struct VinculacaoWatcher::Estado {
    std::function<VinculacaoModel()> atual;
    std::shared_ptr<IVinculacaoService> vinculacaoService;
    std::shared_ptr<INavigator> navigator;
};

VinculacaoWatcher::VinculacaoWatcher(std::shared_ptr<IHomeService> homeService,
                                     std::shared_ptr<IVinculacaoService> vinculacaoService,
                                     std::shared_ptr<INavigator> navigator)
    : m_homeService(std::move(homeService)),
      m_vinculacaoService(std::move(vinculacaoService)),
      m_navigator(std::move(navigator)) {}

VinculacaoWatcher::~VinculacaoWatcher() {
    parar();
}

void VinculacaoWatcher::iniciar(const VinculacaoModel& vinculacao,
                                std::function<VinculacaoModel()> atual) {
    // Set before the watch is spawned, so an action run at once finds it.
    m_estado = std::make_shared<Estado>(Estado{std::move(atual), m_vinculacaoService, m_navigator});
    std::weak_ptr<Estado> fraco = m_estado;
    AcaoDesvinculado acao = [fraco]() { return desvincular(fraco); };
    spawn(m_homeService->monitorarVinculo(std::move(acao), vinculacao));
}

void VinculacaoWatcher::parar() {
    // Released ahead of the early return, so a state made after a first stop is dropped too.
    m_estado.reset();
    if (m_parado)
        return;
    m_parado = true;
    if (m_homeService)
        m_homeService->dispose();
}

QCoro::Task<> VinculacaoWatcher::desvincular(std::weak_ptr<Estado> fraco) {
    const std::shared_ptr<Estado> estado = fraco.lock();
    if (!estado)
        co_return;
    // Read now, while the screen that holds it is known to be there.
    const VinculacaoModel model = estado->atual();
    const auto service = estado->vinculacaoService;
    const auto navigator = estado->navigator;
    // A failed removal skips the navigation and is reported here, not passed to the action's
    // caller.
    try {
        service->remove(model);
        navigator->voltarAoInicio();
    } catch (const std::exception& e) {
        reportUnhandled(e);
    }
}
