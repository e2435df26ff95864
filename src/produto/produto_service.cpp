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

bool ProdutoService::codigoConsultavel(const QString& codigo) {
    if (codigo.trimmed().isEmpty())
        return false;
    // A NUL cuts the text short on its way to PostgreSQL, and other control characters
    // only come from a misconfigured scanner: no product has them.
    for (const QChar c : codigo) {
        if (c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

QCoro::Task<std::optional<ProdutoModel>> ProdutoService::getProduto(QString codigoBarra) {
    // An empty code would name another resource than a product (GET ".../Ombrel/").
    if (!codigoConsultavel(codigoBarra))
        co_return std::nullopt;
    const auto state = m_state;
    co_await state->ready.wait();
    co_return co_await state->hub->getProduto(std::move(codigoBarra));
}
