/*
 * Passes the pairing watch and the connection test on to the price source that the held
 * EscolhaDoHub chooses.
 */
#include "home/home_service.h"

HomeService::HomeService(std::shared_ptr<EscolhaDoHub> fonte) : m_fonte(std::move(fonte)) {}

// Runs even after an explicit dispose(), so m_fonte can receive the call twice.
HomeService::~HomeService() {
    dispose();
}

QCoro::Task<> HomeService::monitorarVinculo(AcaoDesvinculado onDesvinculado,
                                            VinculacaoModel vinculacao) {
    // The coroutine holds its own reference: this HomeService may be destroyed while it is
    // suspended, so members are not touched after a co_await.
    const auto fonte = m_fonte;
    QCoro::Task<std::shared_ptr<ProdutoHub>> escolha = fonte->fonte();
    const std::shared_ptr<ProdutoHub> hub = co_await std::move(escolha);
    // Discarded during the wait, or no source chosen: no watch is set up.
    if (fonte->descartada() || !hub)
        co_return;
    QCoro::Task<> monitor = hub->monitorarVinculo(std::move(onDesvinculado), std::move(vinculacao));
    co_await std::move(monitor);
    // The screen may have gone while the watch was being set up.
    if (fonte->descartada())
        hub->dispose();
}

QCoro::Task<bool> HomeService::testarConexao(std::optional<QString> host,
                                             std::optional<QString> porta) {
    const auto fonte = m_fonte;
    QCoro::Task<bool> teste = fonte->testarConexao(std::move(host), std::move(porta));
    const bool ok = co_await std::move(teste);
    co_return ok;
}

void HomeService::dispose() {
    m_fonte->dispose();
}
