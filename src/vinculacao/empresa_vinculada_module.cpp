/*
 * Wires the paired company page: the lambda resolves the services from the injector and hands the
 * controller a connection tester and an unpairing callback, and the one child route ties that
 * controller to its QML page.
 */
#include "vinculacao/empresa_vinculada_module.h"

#include "coleta/coleta_dados_utils.h"
#include "core/vinculacao_repository_local.h"
#include "modular/dialogs.h"
#include "modular/navigator.h"
#include "produto/fonte_de_precos.h"
#include "vinculacao/empresa_vinculada_controller.h"

void EmpresaVinculadaModule::binds(Binds& b) const {
    b.qobject<EmpresaVinculadaController>([](Injector& i) {
        auto service = i.get<IVinculacaoService>();
        // The callback below captures this shared pointer by value, so the object stays alive
        // after the lambda returns.
        auto coleta = std::make_shared<ColetaDadosUtils>(i.get<IVinculacaoService>());
        // The price source is chosen from the stored pairing at every test.
        TestadorConexao testador = testadorDaFonte(i.get<FonteDePrecos>());
        return new EmpresaVinculadaController(
            service, testador, [coleta](const VinculacaoModel& v) { coleta->desvinculacao(v); },
            i.get<INavigator>(), i.get<IDialogs>());
    });
}

QList<Route> EmpresaVinculadaModule::routes() const {
    return {Route::child<EmpresaVinculadaController>(
        QStringLiteral("/"), QStringLiteral("qrc:/Tarvio/Vinculacao/EmpresaVinculadaPage.qml"))};
}
