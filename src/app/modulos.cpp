/*
 * Registers module factories with the injector by name, including the configuration modules
 * through their own function.
 */
#include "app/modulos.h"

#include "app/app_module.h"
#include "app/produto_module.h"
#include "app/splash_module.h"
#include "configuracao/configuracao_modules.h"
#include "home/home_module.h"
#include "modular/injector.h"
#include "vinculacao/empresa_vinculada_module.h"
#include "vinculacao/vinculacao_module.h"

namespace {
// Builds a throwaway M just to read its name, so M needs a default constructor.
template <typename M>
void add(Injector& injector) {
    injector.addModuleType(M().name(), [] { return std::make_unique<M>(); });
}
}  // namespace

void registrarModulos(Injector& injector, std::shared_ptr<INavigator> navigator) {
    // AppModule needs the navigator, so add() cannot build it; the text must match
    // AppModule::name().
    injector.addModuleType(QStringLiteral("AppModule"),
                           [navigator] { return std::make_unique<AppModule>(navigator); });
    add<SplashModule>(injector);
    add<HomeModule>(injector);
    add<ProdutoModule>(injector);
    add<VinculacaoModule>(injector);
    add<EmpresaVinculadaModule>(injector);
    // AutenticacaoModule, ConfiguracaoModule, CustomizacaoModule, RecortarImagemModule.
    registrarModulosConfiguracao(injector);
}
