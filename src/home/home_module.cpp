/*
 * Wires the price-check screen: its routes, the module it imports and the bindings its controller
 * is built from. The parts meet when a HomeController is looked up: its services come from the
 * injector, a reachability watcher and a price reader are attached to it, and signals of the
 * controller and the watcher are forwarded to the shared Saude object. The other bindings are
 * factories too, so each lookup builds a new object.
 */
#include "home/home_module.h"

#include "configuracao/configuracao_modules.h"
#include "core/imagem_repository_local.h"
#include "core/saude.h"
#include "core/settings.h"
#include "core/vinculacao_repository_local.h"
#include "home/home_controller.h"
#include "home/home_service.h"
#include "home/leitor_de_preco.h"
#include "home/reachability_watcher.h"
#include "ui/servidor_config_dialog.h"

#include <QNetworkAccessManager>

QStringList HomeModule::imports() const {
    return {moduleName<CustomizacaoModule>()};
}

QList<Route> HomeModule::routes() const {
    return {
        Route::child<HomeController>(QStringLiteral("/"),
                                     QStringLiteral("qrc:/Tarvio/Home/HomePage.qml")),
        Route::moduleRoute<AutenticacaoModule>(QStringLiteral("/autenticacao"), Transition::FadeIn),
    };
}

namespace {
// The store the whole application reads its customisation from; none when the application
// controller is not bound (a test of the screen alone).
CustomizacaoStore* customizacaoDaAplicacao(Injector& i) {
    const QString nome = QStringLiteral("AppController");
    // Asked first because create() throws for an unbound name, which would make the whole
    // HomeController fail to build.
    if (!i.canCreate(nome))
        return nullptr;
    QObject* app = i.create(nome);
    // Read by property name, so the controller's class is not needed here; a missing property
    // gives an invalid QVariant and thus a null store.
    return app ? app->property("customizacao").value<CustomizacaoStore*>() : nullptr;
}

// The screen's pairing, banners and internet probe, for the health model.
void informarSaude(HomeController* controller, ReachabilityWatcher* watcher, Saude* saude) {
    QObject::connect(watcher, &ReachabilityWatcher::probed, saude, &Saude::setInternet);
    // With saude as context, the connection ends when either object is destroyed, so the raw
    // controller pointer in the lambda is never used after its sender.
    QObject::connect(controller, &HomeController::imagensChanged, saude,
                     [controller, saude] { saude->setBanners(controller->quantidadeImagens()); });
    QObject::connect(controller, &HomeController::vinculacaoChanged, saude, [controller, saude] {
        const VinculacaoStore* v = controller->vinculacao();
        // A local server at host "caixa" and port "8080" is passed as "caixa:8080"; any other
        // pairing passes a null string.
        saude->setVinculacao(v->nomeEmpresa(), Aplicativo::displayName(v->aplicativo()),
                             v->servidorLocal() ? v->host() + u':' + v->porta() : QString());
    });
}
}  // namespace

void HomeModule::binds(Binds& b) const {
    b.factory<IImagemRepositoryLocal>(
        [](Injector&) { return std::make_shared<ImagemRepositoryLocal>(); });
    b.factory<IImagemService>([](Injector& i) {
        return std::make_shared<ImagemService>(i.get<IImagemRepositoryLocal>());
    });
    b.factory<IHomeService>(
        [](Injector& i) { return std::make_shared<HomeService>(i.get<FonteDePrecos>()); });
    b.qobject<HomeController>([](Injector& i) {
        // The watcher owns its network access; the controller owns the watcher.
        auto* network = new QNetworkAccessManager;
        auto* watcher = new ReachabilityWatcher(network, Settings::reachabilityUrls());
        network->setParent(watcher);
        auto* controller = new HomeController(
            i.get<IVinculacaoService>(), i.get<IHomeService>(), i.get<IImagemService>(),
            i.get<IProdutoService>(), i.get<INavigator>(), i.get<IDialogs>(),
            std::make_shared<ColetaDadosUtils>(i.get<IVinculacaoService>()), watcher);
        // The pointer need not be kept: the reader is a child of the controller and is deleted
        // with it. With a null store it stays silent.
        new LeitorDePreco(controller, VozDoSistema::doProcesso(), customizacaoDaAplicacao(i));
        informarSaude(controller, watcher, Saude::instance());
        return controller;
    });
}
