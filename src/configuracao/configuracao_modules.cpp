/*
 * Tells the injector how to build the settings services and controllers, and pairs routes with a
 * QML page or a further module. Services are shared_ptr factories that resolve their own
 * dependencies by interface when they run; controllers are created with new inside qobject
 * bindings. The routes nest: AutenticacaoModule leads to ConfiguracaoModule, whose menu page
 * carries four child modules, and CustomizacaoModule leads on to RecortarImagemModule.
 * CustomizacaoModule also imports the crop module, since its image controller depends on a service
 * bound there.
 */
#include "configuracao/configuracao_modules.h"

#include "configuracao/autenticacao/autenticacao_controller.h"
#include "configuracao/autenticacao/autenticacao_service.h"
#include "configuracao/customizacao/customizacao_controller.h"
#include "configuracao/customizacao/imagem_widget_controller.h"
#include "configuracao/diagnostico/diagnostico_controller.h"
#include "configuracao/menu/configuracao_controller.h"
#include "configuracao/nao_encontrados/codigos_nao_encontrados_controller.h"
#include "configuracao/recortar/recortar_imagem_controller.h"
#include "core/codigo_nao_encontrado_repository_local.h"
#include "core/customizacao_repository_local.h"
#include "core/imagem_repository_local.h"
#include "core/saude.h"
#include "core/vinculacao_repository_local.h"
#include "modular/dialogs.h"
#include "modular/navigator.h"
#include "produto/fonte_de_precos.h"
#include "ui/servidor_config_dialog.h"
#include "ui/voz.h"
#include "vinculacao/empresa_vinculada_module.h"

namespace {

// Page names are given bare and get the resource prefix here, so "ConfiguracaoPage.qml" becomes
// "qrc:/Tarvio/Configuracao/ConfiguracaoPage.qml". QLatin1String reads the name as Latin-1, so
// keep page file names in ASCII.
QString tela(const char* arquivo) {
    return QStringLiteral("qrc:/Tarvio/Configuracao/") + QLatin1String(arquivo);
}

// The store every screen paints with; none when the application controller is not bound
// (a test of the screen alone).
CustomizacaoStore* customizacaoDaAplicacao(Injector& i) {
    const QString nome = QStringLiteral("AppController");
    if (!i.canCreate(nome))
        return nullptr;
    // The store is read through the Qt property system, so the controller's own type is not needed
    // here. The property name must stay "customizacao": an unknown name, or a value of another
    // type, ends up as null instead of an error.
    QObject* app = i.create(nome);
    return app ? app->property("customizacao").value<CustomizacaoStore*>() : nullptr;
}

}  // namespace

void AutenticacaoModule::binds(Binds& b) const {
    b.factory<IAutenticacaoService>([](Injector& i) {
        return std::make_shared<AutenticacaoService>(i.get<FonteDePrecos>(),
                                                     i.get<IVinculacaoService>());
    });
    b.qobject<AutenticacaoController>([](Injector& i) {
        auto* c =
            new AutenticacaoController(i.get<IAutenticacaoService>(), i.get<IVinculacaoService>(),
                                       i.get<INavigator>(), i.get<IDialogs>());
        // The application binds the "Reconfigurar servidor" dialog; a screen tested alone
        // goes straight to the settings.
        std::shared_ptr<IServidorConfigDialog> dialog;
        // A lookup that throws is taken to mean there is no dialog. The controller is then
        // returned as built, without definirReconfiguracao having been called.
        try {
            dialog = i.get<IServidorConfigDialog>();
        } catch (const std::exception&) {
            return c;
        }
        // Reached only with a dialog in hand. The tester is built from the FonteDePrecos the
        // injector gives.
        c->definirReconfiguracao(testadorDaFonte(i.get<FonteDePrecos>()), std::move(dialog));
        return c;
    });
}

QList<Route> AutenticacaoModule::routes() const {
    return {Route::child<AutenticacaoController>(QStringLiteral("/"), tela("AutenticacaoPage.qml")),
            Route::moduleRoute<ConfiguracaoModule>(QStringLiteral("/configuracao"),
                                                   Transition::FadeIn)};
}

void ConfiguracaoModule::binds(Binds& b) const {
    b.qobject<ConfiguracaoController>([](Injector& i) {
        return new ConfiguracaoController(i.get<INavigator>(), i.get<IDialogs>());
    });
}

QList<Route> ConfiguracaoModule::routes() const {
    // std::nullopt fills the optional third argument so that the child list can be passed as the
    // fourth. The children belong to the menu's own route, which is how they open in the menu's
    // outlet and do not replace the page.
    return {Route::child<ConfiguracaoController>(
        QStringLiteral("/"), tela("ConfiguracaoPage.qml"), std::nullopt,
        {Route::moduleRoute<EmpresaVinculadaModule>(QStringLiteral("/vinculacaoConfig"),
                                                    Transition::FadeIn),
         Route::moduleRoute<CustomizacaoModule>(QStringLiteral("/customizacao"),
                                                Transition::FadeIn),
         Route::moduleRoute<CodigosNaoEncontradosModule>(QStringLiteral("/codigosNaoEncontrados"),
                                                         Transition::FadeIn),
         Route::moduleRoute<DiagnosticoModule>(QStringLiteral("/diagnostico"),
                                               Transition::FadeIn)})};
}

void DiagnosticoModule::binds(Binds& b) const {
    // Saude comes from its static instance() and not from the injector, so this module needs no
    // other binding.
    b.qobject<DiagnosticoController>(
        [](Injector&) { return new DiagnosticoController(Saude::instance()); });
}

QList<Route> DiagnosticoModule::routes() const {
    return {Route::child<DiagnosticoController>(QStringLiteral("/"), tela("DiagnosticoPage.qml"))};
}

void CodigosNaoEncontradosModule::binds(Binds& b) const {
    b.factory<ICodigoNaoEncontradoRepositoryLocal>(
        [](Injector&) { return std::make_shared<CodigoNaoEncontradoRepositoryLocal>(); });
    // Depends on the repository bound just above and on IDialogs, which this module does not bind
    // itself.
    b.qobject<CodigosNaoEncontradosController>([](Injector& i) {
        return new CodigosNaoEncontradosController(i.get<ICodigoNaoEncontradoRepositoryLocal>(),
                                                   i.get<IDialogs>());
    });
}

QList<Route> CodigosNaoEncontradosModule::routes() const {
    return {Route::child<CodigosNaoEncontradosController>(QStringLiteral("/"),
                                                          tela("CodigosNaoEncontradosPage.qml"))};
}

void CustomizacaoModule::binds(Binds& b) const {
    b.factory<ICustomizacaoRepositoryLocal>(
        [](Injector&) { return std::make_shared<CustomizacaoRepositoryLocal>(); });
    b.factory<ICustomizacaoService>([](Injector& i) {
        return std::make_shared<CustomizacaoService>(i.get<ICustomizacaoRepositoryLocal>());
    });
    // The application's store may be null here, in which case the controller edits and saves its
    // own copy alone.
    b.qobject<CustomizacaoController>([](Injector& i) {
        return new CustomizacaoController(i.get<ICustomizacaoService>(), customizacaoDaAplicacao(i),
                                          VozDoSistema::doProcesso());
    });
    // IImagemService is not bound in this module. It is found through imports(), which brings in
    // the bindings of RecortarImagemModule.
    b.qobject<ImagemWidgetController>([](Injector& i) {
        return new ImagemWidgetController(i.get<IImagemService>(), i.get<INavigator>(),
                                          i.get<IDialogs>());
    });
}

QList<Route> CustomizacaoModule::routes() const {
    // One page, two controllers: CustomizacaoController is the route's own, and
    // ImagemWidgetController is attached to it under the name "imagens". That name is a contract
    // with the QML page, so change both together.
    return {Route::child<CustomizacaoController>(QStringLiteral("/"), tela("CustomizacaoPage.qml"))
                .withController<ImagemWidgetController>(QStringLiteral("imagens")),
            Route::moduleRoute<RecortarImagemModule>(QStringLiteral("/crop"), Transition::FadeIn)};
}

QStringList CustomizacaoModule::imports() const {
    // Having the "/crop" route below is not enough: the banner list needs IImagemService before
    // the crop screen is ever opened, hence the import.
    return {moduleName<RecortarImagemModule>()};
}

void RecortarImagemModule::binds(Binds& b) const {
    b.factory<IImagemRepositoryLocal>(
        [](Injector&) { return std::make_shared<ImagemRepositoryLocal>(); });
    // Serves both the crop controller below and the banner list of CustomizacaoModule, so a change
    // to this binding reaches both screens.
    b.factory<IImagemService>([](Injector& i) {
        return std::make_shared<ImagemService>(i.get<IImagemRepositoryLocal>());
    });
    b.qobject<RecortarImagemController>([](Injector& i) {
        return new RecortarImagemController(i.get<IImagemService>(), i.get<INavigator>(),
                                            i.get<IDialogs>());
    });
}

QList<Route> RecortarImagemModule::routes() const {
    return {Route::child<RecortarImagemController>(QStringLiteral("/"),
                                                   tela("RecortarImagemPage.qml"))};
}
