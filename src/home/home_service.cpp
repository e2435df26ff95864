#include "home/home_service.h"

#include "core/async.h"

HomeService::HomeService(std::shared_ptr<IVinculacaoService> vinculacaoService, Instancia instancia)
    : m_vinculacaoService(std::move(vinculacaoService)),
      m_instancia(std::move(instancia)),
      m_state(std::make_shared<State>()) {
    // The choice outlives nothing but the state: when the service goes first, the source
    // that arrives later is disposed at once.
    auto choose = [](Instancia make, std::shared_ptr<State> state) -> QCoro::Task<> {
        try {
            auto hub = co_await make();
            state->hub = hub;
            if (state->disposed && hub)
                hub->dispose();
            state->ready.complete();
        } catch (...) {
            state->ready.fail(std::current_exception());
        }
    };
    spawn(choose(m_instancia, m_state));
}

HomeService::~HomeService() {
    dispose();
}

QCoro::Task<> HomeService::monitorarVinculo(AcaoDesvinculado onDesvinculado,
                                            VinculacaoModel vinculacao) {
    const auto state = m_state;
    co_await state->ready.wait();
    if (state->disposed || !state->hub)
        co_return;
    co_await state->hub->monitorarVinculo(std::move(onDesvinculado), std::move(vinculacao));
    // The screen may have gone while the watch was being set up.
    if (state->disposed)
        state->hub->dispose();
}

QCoro::Task<bool> HomeService::testarConexao(std::optional<QString> host,
                                             std::optional<QString> porta) {
    const Instancia make = m_instancia;
    const auto hub = co_await make();
    const bool ok = co_await hub->testarConexao(std::move(host), std::move(porta));
    hub->dispose();
    co_return ok;
}

void HomeService::dispose() {
    if (m_state->disposed)
        return;
    m_state->disposed = true;
    if (m_state->hub)
        m_state->hub->dispose();
}
