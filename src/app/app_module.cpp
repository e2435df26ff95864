/*
 * Joins the root module's own objects to what the imported modules provide. The bindings resolve
 * their dependencies through the injector passed to each lambda, and the routes mount the splash
 * behind the pairing guard, with the pairing screen left unguarded so that an unpaired kiosk can
 * reach it.
 */
#include "app/app_module.h"

#include "app/produto_module.h"
#include "app/splash_module.h"
#include "configuracao/configuracao_modules.h"
#include "core/customizacao_repository_local.h"
#include "modular/dialogs.h"
#include "modular/navigator.h"
#include "modular/vinculacao_guard.h"
#include "produto/fonte_de_precos.h"
#include "ui/app_controller.h"
#include "ui/dialogs.h"
#include "ui/servidor_config_dialog.h"
#include "vinculacao/vinculacao_module.h"

QStringList AppModule::imports() const {
    // The price source's bindings for every screen below, whichever route opened it.
    return {moduleName<VinculacaoModule>(), moduleName<CustomizacaoModule>(),
            moduleName<ProdutoModule>()};
}

void AppModule::binds(Binds& b) const {
    b.qobjectSingleton<AppController>(
        [](Injector& i) { return new AppController(i.get<ICustomizacaoService>()); });
    // The lambda captures this local copy of the shared_ptr; naming m_navigator inside it would
    // capture this and tie the binding to the module's lifetime.
    const auto navigator = m_navigator;
    b.singleton<INavigator>([navigator](Injector&) { return navigator; });
    b.singleton<IDialogs>([](Injector&) { return Dialogs::shared(); });
    b.factory<IServidorConfigDialog>([](Injector& i) {
        return std::make_shared<QmlServidorConfigDialog>(Dialogs::instance(), i.get<IDialogs>(),
                                                         testadorDaFonte(i.get<FonteDePrecos>()));
    });
}

QList<Route> AppModule::routes() const {
    return {
        Route::moduleRoute<SplashModule>(QStringLiteral("/"), std::nullopt,
                                         {VinculacaoGuard::name}),
        Route::moduleRoute<VinculacaoModule>(QStringLiteral("/vinculacao")),
    };
}
