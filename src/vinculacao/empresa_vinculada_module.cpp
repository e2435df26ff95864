#include "vinculacao/empresa_vinculada_module.h"

#include "coleta/coleta_dados_utils.h"
#include "core/vinculacao_repository_local.h"
#include "modular/dialogs.h"
#include "modular/navigator.h"
#include "produto/produto_hub.h"
#include "produto/produto_module.h"
#include "vinculacao/empresa_vinculada_controller.h"

namespace {
// The price source is chosen from the stored pairing at every test.
QCoro::Task<bool> testarNaFonte(Injector* injector, std::optional<QString> host,
                                std::optional<QString> porta) {
    const std::shared_ptr<ProdutoHub> hub = co_await ProdutoHub::instancia(*injector);
    const bool resposta = co_await hub->testarConexao(host, porta);
    hub->dispose();
    co_return resposta;
}
}  // namespace

QStringList EmpresaVinculadaModule::imports() const {
    // The price sources, so that the connection test also works when the page is opened
    // on its own route and not below the price-check screen.
    return {moduleName<ProdutoModule>()};
}

void EmpresaVinculadaModule::binds(Binds& b) const {
    b.qobject<EmpresaVinculadaController>([](Injector& i) {
        auto service = i.get<IVinculacaoService>();
        auto coleta = std::make_shared<ColetaDadosUtils>(i.get<IVinculacaoService>());
        Injector* injector = &i;
        auto testador = [injector](std::optional<QString> host, std::optional<QString> porta) {
            return testarNaFonte(injector, std::move(host), std::move(porta));
        };
        return new EmpresaVinculadaController(
            service, testador, [coleta](const VinculacaoModel& v) { coleta->desvinculacao(v); },
            i.get<INavigator>(), i.get<IDialogs>());
    });
}

QList<Route> EmpresaVinculadaModule::routes() const {
    return {Route::child<EmpresaVinculadaController>(
        QStringLiteral("/"), QStringLiteral("qrc:/Tarvio/Vinculacao/EmpresaVinculadaPage.qml"))};
}
