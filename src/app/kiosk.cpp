/*
 * Builds the objects the whole kiosk shares, then makes from them a controller for each screen and
 * the QML screens themselves. The services and repositories are handed to the controllers as they
 * are, so screens opened one after another work on the same pairing, customisation and images. A
 * screen the navigator opens comes to criarTela, which picks the QML file, asks the matching
 * factory for a controller without an owner, creates the item and gives it that controller. The
 * settings sections come back to the same Kiosk factories through SecoesDoKiosk, and comDono ends
 * each of those factories by settling who deletes the controller.
 */
#include "app/kiosk.h"

#include "app/platform/tela.h"
#include "app/splash_controller.h"
#include "coleta/coleta_dados_utils.h"
#include "configuracao/autenticacao/autenticacao_controller.h"
#include "configuracao/autenticacao/autenticacao_service.h"
#include "configuracao/menu/configuracao_controller.h"
#include "configuracao/menu/secoes_de_configuracao.h"
#include "configuracao/recortar/recortar_imagem_controller.h"
#include "core/codigo_nao_encontrado_repository_local.h"
#include "core/customizacao_repository_local.h"
#include "core/exception.h"
#include "core/imagem_repository_local.h"
#include "core/saude.h"
#include "core/settings.h"
#include "core/vinculacao_repository_local.h"
#include "home/home_controller.h"
#include "home/home_service.h"
#include "home/leitor_de_preco.h"
#include "home/reachability_watcher.h"
#include "produto/escolha_do_hub.h"
#include "produto/produto_service.h"
#include "produto/produto_service_com_registro.h"
#include "produto/produto_service_com_saude.h"
#include "ui/app_controller.h"
#include "ui/dialogs.h"
#include "ui/servidor_config_dialog.h"
#include "ui/voz.h"
#include "vinculacao/api_vinculacao.h"
#include "vinculacao/vinculacao_controller.h"
#include "vinculacao/vinculacao_guard.h"
#include "vinculacao/vinculacao_recebida.h"

#include <QDebug>
#include <QJSEngine>
#include <QNetworkAccessManager>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <vector>

namespace {

// The settings menu's sections, made by the kiosk's factories.
class SecoesDoKiosk : public SecoesDeConfiguracao {
public:
    explicit SecoesDoKiosk(Kiosk* kiosk) : SecoesDeConfiguracao(kiosk), m_kiosk(kiosk) {}

    // `dono` goes straight through to the factory here and in the overrides below: an object given
    // becomes the controller's parent and deletes it, while null leaves the deleting to the
    // caller.
    CustomizacaoController* customizacao(QObject* dono) override {
        return m_kiosk->criarCustomizacaoController(dono);
    }
    ImagemWidgetController* imagens(QObject* dono) override {
        return m_kiosk->criarImagemWidgetController(dono);
    }
    EmpresaVinculadaController* empresaVinculada(QObject* dono) override {
        return m_kiosk->criarEmpresaVinculadaController(dono);
    }
    CodigosNaoEncontradosController* codigosNaoEncontrados(QObject* dono) override {
        return m_kiosk->criarCodigosNaoEncontradosController(dono);
    }
    DiagnosticoController* diagnostico(QObject* dono) override {
        return m_kiosk->criarDiagnosticoController(dono);
    }

private:
    Kiosk* m_kiosk;
};

// The label layout the staff saved last; a customisation that cannot be read leaves labels
// off rather than failing the shopper's lookup.
LayoutEtiquetaBalanca layoutLido(const std::shared_ptr<ICustomizacaoService>& servico) {
    // Two cases end in the default layout: nothing saved yet, where getFirst gives an empty
    // optional, and a read that throws, which also leaves a warning in the log.
    try {
        const std::optional<CustomizacaoModel> customizacao = servico->getFirst();
        return customizacao ? customizacao->etiqueta : LayoutEtiquetaBalanca{};
    } catch (const std::exception& e) {
        qWarning().noquote() << "Layout de etiqueta ilegível:" << exceptionText(e);
    }
    return LayoutEtiquetaBalanca{};
}

// The screen's pairing, banners and internet probe, for the health model.
void informarSaude(HomeController* controller, ReachabilityWatcher* watcher, Saude* saude) {
    // The three connections only pass on signals emitted from now on; whatever the controller or
    // the watcher emitted earlier is not repeated. Each ends when its sender or `saude` is
    // destroyed, so the lambdas never run with a dead controller.
    QObject::connect(watcher, &ReachabilityWatcher::probed, saude, &Saude::setInternet);
    QObject::connect(controller, &HomeController::imagensChanged, saude,
                     [controller, saude] { saude->setBanners(controller->quantidadeImagens()); });
    QObject::connect(controller, &HomeController::vinculacaoChanged, saude, [controller, saude] {
        const VinculacaoStore* v = controller->vinculacao();
        // The third argument is filled only for a local server: host "caixa" and port "8080" give
        // "caixa:8080", any other pairing gives an empty string.
        saude->setVinculacao(v->nomeEmpresa(), Aplicativo::displayName(v->aplicativo()),
                             v->servidorLocal() ? v->host() + u':' + v->porta() : QString());
    });
}

// Returns the same controller so that a factory can end in one expression. With a null `dono` it
// stays without a parent and the caller must delete it or find it one, as criarTela does.
template <typename C>
C* comDono(C* controller, QObject* dono) {
    if (dono)
        controller->setParent(dono);
    // Held by its screen, never by the garbage collector of the engine that shows it.
    QJSEngine::setObjectOwnership(controller, QJSEngine::CppOwnership);
    return controller;
}

}  // namespace

// Members are built in the order the header declares them, so an initialiser may use only those
// declared above its own: m_coleta needs m_vinculacao, m_app needs m_customizacao, m_navigator
// falls back to m_navegador. Moving a declaration in the header can hand on a pointer that is
// still unset. The lambdas capture shared pointers rather than `this`, so what they use lives as
// long as they do. The guard is made anew at each call, so every return to the start checks the
// pairing again.
Kiosk::Kiosk(Substitutos substitutos, QObject* parent)
    : QObject(parent),
      m_vinculacao(
          std::make_shared<VinculacaoService>(std::make_shared<VinculacaoRepositoryLocal>())),
      m_customizacao(
          std::make_shared<CustomizacaoService>(std::make_shared<CustomizacaoRepositoryLocal>())),
      m_imagens(std::make_shared<ImagemService>(std::make_shared<ImagemRepositoryLocal>())),
      m_codigosNaoEncontrados(std::make_shared<CodigoNaoEncontradoRepositoryLocal>()),
      m_coleta(std::make_shared<ColetaDadosUtils>(m_vinculacao)),
      m_rede(new QNetworkAccessManager(this)),
      m_dialogs(substitutos.dialogs ? substitutos.dialogs
                                    : std::make_shared<QmlDialogs>(Dialogs::instance())),
      m_voz(new VozDoSistema(VozDoSistema::motoresDoAmbiente(), this)),
      m_app(new AppController(m_customizacao, this)),
      m_navegador(std::make_shared<Navegador>(
          [vinculacao = m_vinculacao] { return VinculacaoGuard(vinculacao).telaInicial(); })),
      m_navigator(substitutos.navigator ? substitutos.navigator : m_navegador),
      m_vinculacaoRecebida(std::make_shared<VinculacaoRecebida>(
          m_vinculacao, m_navigator,
          [coleta = m_coleta](const VinculacaoModel& v) { coleta->vinculacao(v); })),
      m_secoes(new SecoesDoKiosk(this)) {
    // QML's AppController is this one: every screen paints with its customisation.
    AppController::setInstance(m_app);
    // Looked for once, now and in the background: the settings and the first product find
    // the answer ready.
    m_voz->verificar();
}

Kiosk::~Kiosk() {
    // Cleared only while it is still this kiosk's, so that an instance set later by another is
    // left alone. m_app itself is a child and goes afterwards, in QObject's destructor, when
    // nothing can reach it through instance() any more.
    if (AppController::instance() == m_app)
        AppController::setInstance(nullptr);
    // The components have no parent and a QPointer does not own what it points to, so they are
    // deleted by hand. One that is already gone reads as null, which delete ignores.
    for (const auto& c : std::as_const(m_componentes))
        delete c.data();
}

// Goes to the kiosk's own navigator even when a substitute was given for the controllers. The
// signal for the first screen is emitted inside this call, so whoever shows the screens must be
// connected before it.
void Kiosk::iniciar() {
    m_navegador->voltarAoInicio();
}

// A lookup enters by the outermost wrapper, the one that holds `naoEncontrados`, passes the one
// that reports to Saude and ends in ProdutoService, which asks the source and the layout provider.
std::shared_ptr<IProdutoService> criarProdutoService(
    std::shared_ptr<IVinculacaoService> vinculacao,
    std::shared_ptr<ICustomizacaoService> customizacao,
    std::shared_ptr<ICodigoNaoEncontradoRepositoryLocal> naoEncontrados, AppController* app) {
    // The customisation in memory, which the customisation screen edits as it saves, so a
    // scan never waits on the file.
    LayoutEtiquetaProvider layout = [app = QPointer<AppController>(app), customizacao] {
        // Decided at each call: the file is read until `app` has loaded, memory serves from then
        // on, and the file serves again if `app` is destroyed first, which the QPointer shows as
        // null. Both returns must keep the same type, since the lambda declares none.
        if (app && app->carregado())
            return app->customizacao()->etiqueta();
        return layoutLido(customizacao);
    };
    return std::make_shared<ProdutoServiceComRegistro>(
        std::make_shared<ProdutoServiceComSaude>(
            std::make_shared<ProdutoService>(std::make_shared<EscolhaDoHub>(vinculacao),
                                             std::move(layout)),
            Saude::instance()),
        std::move(naoEncontrados));
}

SplashController* Kiosk::criarSplashController(QObject* dono) {
    return comDono(
        new SplashController(m_vinculacao, m_navigator, std::make_shared<TelaDesktop>(),
                             testadorDaFonte(std::make_shared<EscolhaDoHub>(m_vinculacao))),
        dono);
}

// Each controller has an ApiVinculacao of its own, while m_vinculacaoRecebida is one object for
// the kiosk's whole life.
VinculacaoController* Kiosk::criarVinculacaoController(QObject* dono) {
    return comDono(new VinculacaoController(std::make_unique<ApiVinculacao>(), m_vinculacaoRecebida,
                                            m_dialogs, AplicativoVinculadoEnum::ombrel),
                   dono);
}

HomeController* Kiosk::criarHomeController(QObject* dono) {
    // The controller owns the watcher.
    auto* watcher = new ReachabilityWatcher(m_rede, Settings::reachabilityUrls());
    auto* controller = new HomeController(
        m_vinculacao, std::make_shared<HomeService>(std::make_shared<EscolhaDoHub>(m_vinculacao)),
        m_imagens,
        criarProdutoService(m_vinculacao, m_customizacao, m_codigosNaoEncontrados, m_app),
        m_navigator, m_dialogs, m_coleta, watcher);
    // This is the same customisation object that criarCustomizacaoController hands to the
    // settings, so what is edited there is what the reader holds, with no reload.
    new LeitorDePreco(controller, m_voz, m_app->customizacao());
    informarSaude(controller, watcher, Saude::instance());
    return comDono(controller, dono);
}

AutenticacaoController* Kiosk::criarAutenticacaoController(QObject* dono) {
    auto* c =
        new AutenticacaoController(std::make_shared<AutenticacaoService>(
                                       std::make_shared<EscolhaDoHub>(m_vinculacao), m_vinculacao),
                                   m_vinculacao, m_navigator, m_dialogs);
    // Set before the controller leaves the factory, so no screen gets one without it. The
    // controller and the dialog each test with an EscolhaDoHub of their own, all on the one
    // m_vinculacao.
    c->definirReconfiguracao(testadorDaFonte(std::make_shared<EscolhaDoHub>(m_vinculacao)),
                             std::make_shared<QmlServidorConfigDialog>(
                                 Dialogs::instance(), m_dialogs,
                                 testadorDaFonte(std::make_shared<EscolhaDoHub>(m_vinculacao))));
    return comDono(c, dono);
}

ConfiguracaoController* Kiosk::criarConfiguracaoController(QObject* dono) {
    return comDono(new ConfiguracaoController(m_navigator, m_dialogs), dono);
}

RecortarImagemController* Kiosk::criarRecortarImagemController(QObject* dono) {
    return comDono(new RecortarImagemController(m_imagens, m_navigator, m_dialogs), dono);
}

CustomizacaoController* Kiosk::criarCustomizacaoController(QObject* dono) {
    return comDono(new CustomizacaoController(m_customizacao, m_app->customizacao(), m_voz), dono);
}

ImagemWidgetController* Kiosk::criarImagemWidgetController(QObject* dono) {
    return comDono(new ImagemWidgetController(m_imagens, m_navigator, m_dialogs), dono);
}

// The callback holds m_coleta by shared pointer and reports the end of a pairing; the one given to
// VinculacaoRecebida in the constructor reports its beginning.
EmpresaVinculadaController* Kiosk::criarEmpresaVinculadaController(QObject* dono) {
    // The price source is chosen from the stored pairing at every test.
    return comDono(new EmpresaVinculadaController(
                       m_vinculacao, testadorDaFonte(std::make_shared<EscolhaDoHub>(m_vinculacao)),
                       [coleta = m_coleta](const VinculacaoModel& v) { coleta->desvinculacao(v); },
                       m_navigator, m_dialogs),
                   dono);
}

CodigosNaoEncontradosController* Kiosk::criarCodigosNaoEncontradosController(QObject* dono) {
    return comDono(new CodigosNaoEncontradosController(m_codigosNaoEncontrados, m_dialogs), dono);
}

DiagnosticoController* Kiosk::criarDiagnosticoController(QObject* dono) {
    return comDono(new DiagnosticoController(Saude::instance()), dono);
}

QQuickItem* Kiosk::criarTela(TelaAberta* aberta, QQuickItem* pagina) {
    QQmlEngine* engine = pagina ? qmlEngine(pagina) : nullptr;
    // A null screen, a null page or a page that belongs to no engine ends here, before any
    // controller exists.
    if (!aberta || !engine)
        return nullptr;
    QUrl url;
    QVariantMap iniciais;
    // The controllers go to the screen once it is built; until then they are kept here.
    std::vector<std::unique_ptr<QObject>> controladores;
    // Takes ownership at once, so every early return deletes the controllers. Pass it only objects
    // made for this screen and without a parent.
    const auto com = [&](const char* propriedade, QObject* controlador) {
        controladores.emplace_back(controlador);
        iniciais.insert(QString::fromLatin1(propriedade), QVariant::fromValue(controlador));
    };
    switch (aberta->tela()) {
        case Tela::Splash:
            url = QUrl(QStringLiteral("qrc:/Tarvio/App/SplashPage.qml"));
            com("controller", criarSplashController(nullptr));
            break;
        case Tela::Vinculacao:
            url = QUrl(QStringLiteral("qrc:/Tarvio/Vinculacao/VinculacaoPage.qml"));
            com("controller", criarVinculacaoController(nullptr));
            break;
        case Tela::Home:
            url = QUrl(QStringLiteral("qrc:/Tarvio/Home/HomePage.qml"));
            com("controller", criarHomeController(nullptr));
            break;
        case Tela::Autenticacao:
            url = QUrl(QStringLiteral("qrc:/Tarvio/Configuracao/AutenticacaoPage.qml"));
            com("controller", criarAutenticacaoController(nullptr));
            break;
        case Tela::Configuracao:
            url = QUrl(QStringLiteral("qrc:/Tarvio/Configuracao/ConfiguracaoPage.qml"));
            com("controller", criarConfiguracaoController(nullptr));
            // Inserted directly rather than through `com`: the sections belong to the kiosk and
            // serve every settings screen, so this one must not delete them.
            iniciais.insert(QStringLiteral("secoes"), QVariant::fromValue<QObject*>(m_secoes));
            break;
        case Tela::Recortar:
            url = QUrl(QStringLiteral("qrc:/Tarvio/Configuracao/RecortarImagemPage.qml"));
            com("controller", criarRecortarImagemController(nullptr));
            iniciais.insert(QStringLiteral("args"), aberta->argumentos());
            break;
    }

    // One component is kept per file, so opening a screen again skips the compiling. It is bound
    // to its engine, and a page from another engine gets a new one.
    QPointer<QQmlComponent>& componente = m_componentes[url];
    if (!componente || componente->engine() != engine) {
        delete componente.data();
        componente = new QQmlComponent(engine, url, QQmlComponent::PreferSynchronous);
    }
    QQmlContext* contexto = qmlContext(pagina);
    QObject* objeto = componente->isReady()
                          ? componente->beginCreate(contexto ? contexto : engine->rootContext())
                          : nullptr;
    auto* item = qobject_cast<QQuickItem*>(objeto);
    if (objeto) {
        // In the page before it completes: a screen sizes itself and finds its window as it
        // starts.
        componente->setInitialProperties(objeto, iniciais);
        // The visual parent puts the item in the scene; the QObject parent set next decides its
        // deletion. Qt keeps the two apart, so both are needed.
        if (item)
            item->setParentItem(pagina);
        objeto->setParent(pagina);
        // Runs the screen's completion handlers, which by now find the initial properties set.
        // Each beginCreate that gave an object needs this call, even when the root turned out not
        // to be an item.
        componente->completeCreate();
    }
    if (!item || componente->isError()) {
        qWarning().noquote() << "Tela" << url.toString()
                             << "não pôde ser criada:" << componente->errorString();
        // The object goes before the controllers, which are deleted on return, so its bindings
        // never see a dead one.
        delete objeto;
        // A component keeps the errors of its last creation: the next try starts anew.
        delete componente.data();
        // `componente` refers into this hash and is invalid from here on.
        m_componentes.remove(url);
        return nullptr;
    }
    // From here the chain is page, item, controllers: deleting the page deletes them all.
    for (auto& c : controladores)
        c.release()->setParent(item);
    QJSEngine::setObjectOwnership(item, QJSEngine::CppOwnership);
    return item;
}
