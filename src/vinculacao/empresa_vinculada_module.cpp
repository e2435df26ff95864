#include "vinculacao/empresa_vinculada_module.h"

#include "coleta/coleta_dados_utils.h"
#include "core/vinculacao_repository_local.h"
#include "modular/dialogs.h"
#include "modular/navigator.h"
#include "produto/fonte_de_precos.h"
#include "vinculacao/empresa_vinculada_controller.h"

QStringList EmpresaVinculadaModule::imports() const {
    // The price sources, so that the connection test also works when the page is opened
    // on its own route and not below the price-check screen.
    return {QStringLiteral("ProdutoModule")};
}

void EmpresaVinculadaModule::binds(Binds& b) const {
    b.qobject<EmpresaVinculadaController>([](Injector& i) {
        auto service = i.get<IVinculacaoService>();
        auto coleta = std::make_shared<ColetaDadosUtils>(i.get<IVinculacaoService>());
        // The price source is chosen from the stored pairing at every test.
        TestadorConexao testador = testadorDaFonte(i.get<FonteDePrecos>());
        return new EmpresaVinculadaController(
            service, testador, [coleta](const VinculacaoModel& v) { coleta->desvinculacao(v); },
            i.get<INavigator>(), i.get<IDialogs>());
    });
}

QList<Route> EmpresaVinculadaModule::routes() const {
    return {Route::child(QStringLiteral("/"),
                         QStringLiteral("qrc:/Tarvio/Vinculacao/EmpresaVinculadaPage.qml"))};
}
