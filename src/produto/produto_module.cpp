/*
 * Tells the injector how to build the product service, the three price sources and the API and
 * database objects that two of them need. The lambdas ask the injector for those dependencies by
 * type, while the demonstration source needs none.
 */
#include "produto/produto_module.h"

#include "core/vinculacao_repository_local.h"
#include "produto/produto_hub_dorsa.h"
#include "produto/produto_hub_mock.h"
#include "produto/produto_hub_velto.h"
#include "produto/produto_service.h"
#include "produto/produto_service_com_registro.h"

void ProdutoModule::binds(Binds& b) const {
    // Callers get the plain service wrapped in the one that counts codes not found, with its write
    // delay left at the default 300 ms.
    b.factory<IProdutoService>([](Injector& i) {
        return std::make_shared<ProdutoServiceComRegistro>(
            std::make_shared<ProdutoService>(i),
            std::make_shared<CodigoNaoEncontradoRepositoryLocal>());
    });
    b.factory<ProdutoHubVelto>(
        [](Injector& i) { return std::make_shared<ProdutoHubVelto>(i.get<VeltoCloudApi>()); });
    b.factory<ProdutoHubDorsa>(
        [](Injector& i) { return std::make_shared<ProdutoHubDorsa>(i.get<DorsaDatabase>()); });
    b.factory<ProdutoHubMock>([](Injector&) { return std::make_shared<ProdutoHubMock>(); });
    b.factory<VeltoCloudApi>([](Injector& i) {
        return std::make_shared<VeltoCloudApi>(i.get<IVinculacaoService>(),
                                               std::make_shared<QNetworkAccessManager>());
    });
    b.factory<DorsaDatabase>(
        [](Injector& i) { return std::make_shared<DorsaDatabase>(i.get<IVinculacaoService>()); });
}
