#include "produto/produto_service.h"

#include "core/async.h"
#include "modular/injector.h"

namespace {
QCoro::Task<> escolher(std::shared_ptr<ProdutoHub>* destino, Completer ready,
                       QCoro::Task<std::shared_ptr<ProdutoHub>> escolha,
                       std::shared_ptr<void> keepAlive) {
    try {
        *destino = co_await std::move(escolha);
        ready.complete();
    } catch (...) {
        ready.fail(std::current_exception());
    }
    (void)keepAlive;
}
}  // namespace

ProdutoService::ProdutoService(Injector& injector) : m_state(std::make_shared<State>()) {
    // The frame keeps the state alive, so the service may go away while the choice runs.
    spawn(escolher(&m_state->hub, m_state->ready, ProdutoHub::instancia(injector), m_state));
}

ProdutoService::~ProdutoService() = default;

QCoro::Task<std::shared_ptr<ProdutoHub>> ProdutoService::hub() {
    const auto state = m_state;
    co_await state->ready.wait();
    co_return state->hub;
}

QCoro::Task<std::optional<ProdutoModel>> ProdutoService::getProduto(QString codigoBarra) {
    const auto state = m_state;
    co_await state->ready.wait();
    co_return co_await state->hub->getProduto(std::move(codigoBarra));
}
