/*
 * Sets up the start of the application: it pulls in the pairing module, tells the injector how to
 * build the splash controller, and maps "/" to the splash page and "/home" to the home module.
 */
#include "app/splash_module.h"

#include "app/platform/tela.h"
#include "app/splash_controller.h"
#include "core/vinculacao_repository_local.h"
#include "home/home_module.h"
#include "modular/navigator.h"
#include "produto/fonte_de_precos.h"
#include "vinculacao/vinculacao_module.h"

QStringList SplashModule::imports() const {
    return {moduleName<VinculacaoModule>()};
}

void SplashModule::binds(Binds& b) const {
    // Services come from the injector, while each controller built gets its own TelaDesktop.
    b.qobject<SplashController>([](Injector& i) {
        return new SplashController(i.get<IVinculacaoService>(), i.get<INavigator>(),
                                    std::make_shared<TelaDesktop>(),
                                    testadorDaFonte(i.get<FonteDePrecos>()));
    });
}

QList<Route> SplashModule::routes() const {
    return {
        Route::child<SplashController>(QStringLiteral("/"),
                                       QStringLiteral("qrc:/Tarvio/SplashPage.qml")),
        Route::moduleRoute<HomeModule>(QStringLiteral("/home")),
    };
}
