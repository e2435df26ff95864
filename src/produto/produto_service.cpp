#include "produto/produto_service.h"

#include "core/async.h"
#include "modular/injector.h"
#include "produto/gs1.h"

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
    const auto state = m_state;
    const std::optional<LeituraGs1> gs1 = Gs1::ler(codigoBarra);
    // An empty code would name another resource than a product (GET ".../Ombrel/"). A raw
    // GS1 string holds separators, so only its GTIN can be asked for.
    if (codigoConsultavel(codigoBarra)) {
        co_await state->ready.wait();
        auto busca = state->hub->getProduto(std::move(codigoBarra));
        std::optional<ProdutoModel> produto = co_await std::move(busca);
        if (produto || !gs1)
            co_return produto;
    } else if (!gs1) {
        co_return std::nullopt;
    }
    // A GS1 2D code that the store does not know as scanned: its GTIN, with the batch and
    // expiry of this very pack.
    co_await state->ready.wait();
    auto buscaGtin = state->hub->getProduto(gs1->codigoBarra());
    std::optional<ProdutoModel> produto = co_await std::move(buscaGtin);
    if (produto) {
        produto->lote = gs1->lote;
        produto->validade = gs1->validade;
    }
    co_return produto;
}
