/*
 * Picks the price source that matches the stored pairing and gets it from the injector.
 */
#include "produto/produto_hub.h"

#include "core/vinculacao_repository_local.h"
#include "modular/injector.h"
#include "produto/produto_hub_dorsa.h"
#include "produto/produto_hub_mock.h"
#include "produto/produto_hub_velto.h"

#include <QPointer>

QCoro::Task<std::shared_ptr<ProdutoHub>> ProdutoHub::instancia(Injector& injector) {
    // The injector may be destroyed while the coroutine waits for the pairing; this pointer then
    // turns null, whereas the reference would dangle.
    QPointer<Injector> lookup(&injector);
    const auto vinculacaoService = injector.get<IVinculacaoService>();
    const std::optional<VinculacaoModel> vinculacao = co_await vinculacaoService->getFirst();
    if (!vinculacao)
        throw Exception(QStringLiteral("Aplicativo não está vinculado."));
    if (!lookup)
        throw Exception(
            QStringLiteral("Aplicativo encerrado durante a escolha da fonte de preços."));
    // The numbers must stay in step with Aplicativo::index(); an index other than 0, 1 or 2 ends
    // in the exception.
    switch (Aplicativo::index(vinculacao->dadosAplicativo.aplicativo)) {
        case 0:
            co_return lookup->get<ProdutoHubDorsa>();
        case 1:
            co_return lookup->get<ProdutoHubVelto>();
        case 2:
            co_return lookup->get<ProdutoHubMock>();
        default:
            throw Exception(QStringLiteral("Aplicativo não suportado."));
    }
}
