#include "app/app_shell.h"

#include "app/app_module.h"
#include "core/vinculacao_repository_local.h"
#include "modular/injector.h"
#include "modular/modular.h"
#include "modular/router.h"
#include "modular/vinculacao_guard.h"
#include "ui/app_controller.h"

AppShell::AppShell(QObject* parent) : QObject(parent), m_injector(new Injector) {
    // The root module is the one built with an argument, so this injector alone knows
    // it; every other module is named by its type where it is mounted or imported. The
    // router lives as long as the shell; the bindings hand it out without owning it.
    const QString root = m_injector->addModuleType([this] {
        return std::make_unique<AppModule>(
            std::shared_ptr<INavigator>(m_router, [](INavigator*) {}));
    });
    m_router = new Router(m_injector, root);
    m_modular = new Modular(m_injector, m_router);
    m_router->addGuardType(VinculacaoGuard::name, [](Injector& i) {
        return std::make_unique<VinculacaoGuard>(i.get<IVinculacaoService>());
    });
    Modular::setInstance(m_modular);
}

AppShell::~AppShell() {
    if (Modular::instance() == m_modular)
        Modular::setInstance(nullptr);
    if (AppController::instance() && m_router->started())
        AppController::setInstance(nullptr);
    delete m_modular;
    delete m_router;
    delete m_injector;
}

void AppShell::start() {
    m_router->start();
    AppController::setInstance(m_injector->create<AppController>());
}
