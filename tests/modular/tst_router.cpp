/*
 * Navigates a real Router over a real Injector and checks the resulting path, the stack of open
 * entries, the registered modules and the controllers given to screens. The TestRouter fixture
 * builds the kiosk tree anew for each data row, with a fake pairing service that decides whether
 * the guard lets a route open. Tests that need actual QML use Screens instead, which has its own
 * injector, router and engine and writes its screens to a temporary directory. Navigation is
 * asynchronous: a plain move is awaited, but a push completes only when its route closes, so its
 * result is collected on the side and polled.
 */
#include "await_task.h"
#include "modular/injector.h"
#include "modular/modular.h"
#include "modular/router.h"
#include "modular/vinculacao_guard.h"
#include "temp_data_dir.h"
#include "test_modules.h"
#include "vinculacao_builder.h"

#include <QFile>
#include <QJSEngine>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {
// The record init() stores in the fake service; while it is there, the guard lets "/" and what
// lies under it open.
VinculacaoModel pairing() {
    BaseModel base;
    base.id = QStringLiteral("a0000000-0000-1000-8000-000000000001");
    base.setDataHoraCriado();
    return VinculacaoBuilder()
        .base(base)
        .aplicativo(AplicativoEnum::velto)
        .nomeAplicativo(QStringLiteral("Loja Demo"))
        .build();
}

// Runs beside the test and fills `out` when the task completes. The outer optional says whether
// that has happened, and an invalid QVariant inside it means completion without a result. The
// parameters are taken by value so that they live in the coroutine, and a QCoro coroutine runs on
// when its returned task is dropped, as the callers do.
QCoro::Task<> keepResult(QCoro::Task<QVariant> task, std::shared_ptr<std::optional<QVariant>> out) {
    *out = co_await std::move(task);
}

// A module named by its type where it is mounted: no injector is told about it.
class FolhaModule : public Module {
public:
    // Static because a module named by its type gets no constructor arguments here; it has to be
    // set before routes() is called.
    static inline QString screen;

    QString name() const override { return QStringLiteral("FolhaModule"); }
    void binds(Binds& b) const override {
        b.qobject<Probe>([](Injector&) { return new Probe; });
    }
    QList<Route> routes() const override {
        return {Route::child<Probe>(QStringLiteral("/"), screen)};
    }
};

// Screens built the way the route host builds them: small QML files, routes of a module
// by name, a factory-bound Probe and a singleton SharedProbe.
class Screens {
public:
    // The order matters: the files are written and the module is registered before the router
    // starts, since its root is "Telas". The host item comes last because it needs the engine
    // alone.
    Screens() {
        write(QStringLiteral("Comum.qml"), "Item { required property QtObject controller }");
        write(QStringLiteral("Dupla.qml"),
              "Item {\n required property QtObject controller\n"
              " required property QtObject imagens\n}");
        write(QStringLiteral("Livre.qml"), "Item {}");
        const auto tela = [this](const char* file) {
            return QUrl::fromLocalFile(m_dir.filePath(QLatin1String(file))).toString();
        };
        // The path exists only once the temporary directory does, so it is filled in here for each
        // Screens object.
        FolhaModule::screen = tela("Comum.qml");
        // Three of these disagree with their screen on purpose. /semControlador names no
        // controller for a required property, /semPropriedade offers one to a screen that declares
        // none, and /semLigacao asks for a QObject that no module binds. The others match.
        const QList<Route> routes{
            Route::child<Probe>(QStringLiteral("/fabrica"), tela("Comum.qml")),
            Route::child<SharedProbe>(QStringLiteral("/unico"), tela("Comum.qml")),
            Route::child<Probe>(QStringLiteral("/dupla"), tela("Dupla.qml"))
                .withController<SharedProbe>(QStringLiteral("imagens")),
            Route::child(QStringLiteral("/semControlador"), tela("Comum.qml")),
            Route::child<Probe>(QStringLiteral("/semPropriedade"), tela("Livre.qml")),
            Route::child<QObject>(QStringLiteral("/semLigacao"), tela("Comum.qml")),
            Route::moduleRoute<FolhaModule>(QStringLiteral("/folha")),
        };
        // The routes are captured by value, as the factory is kept by the injector after this
        // constructor has returned.
        m_injector.addModuleType(QStringLiteral("Telas"), [routes] {
            return std::make_unique<TestModule>(
                QStringLiteral("Telas"), QStringList{}, routes, [](Binds& b) {
                    b.qobject<Probe>([](Injector&) { return new Probe; });
                    b.qobjectSingleton<SharedProbe>([](Injector&) { return new SharedProbe; });
                });
        });
        m_router.start();
        // The instance is global; the destructor clears it so that it does not point to a
        // destroyed member.
        Modular::setInstance(&m_modular);
        // Makes the resource root a place to look for QML modules, such as the one that holds
        // RoutePage.
        m_engine.addImportPath(QStringLiteral("qrc:/"));
        // Only the created item is kept: it belongs to the caller of create() and outlives this
        // local component.
        QQmlComponent host(&m_engine);
        host.setData("import QtQuick\nItem { width: 800; height: 600 }", QUrl());
        m_host.reset(qobject_cast<QQuickItem*>(host.create()));
    }
    ~Screens() { Modular::setInstance(nullptr); }

    RouteEntry* open(const QString& path) { return awaitTask(m_router.go(path)); }

    Injector& injector() { return m_injector; }
    Modular& modular() { return m_modular; }
    QQmlEngine& engine() { return m_engine; }
    QQuickItem* host() const { return m_host.get(); }

private:
    void write(const QString& name, const QByteArray& body) {
        QFile f(m_dir.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The import is added here, so the bodies passed in hold nothing but the root item.
        f.write("import QtQuick\n" + body + "\n");
    }

    // Declared first and therefore removed last, after the engine that loads files from it.
    QTemporaryDir m_dir;
    // Outlives the framework, which keeps the screens' components.
    QQmlEngine m_engine;
    Injector m_injector;
    // Declared after the injector it points to, so it is destroyed before it. The same holds for
    // m_modular, which points to both.
    Router m_router{&m_injector, QStringLiteral("Telas")};
    Modular m_modular{&m_injector, &m_router};
    std::unique_ptr<QQuickItem> m_host;
};
}  // namespace

class TestRouter : public QObject {
    Q_OBJECT

private:
    TempDataDir* m_data = nullptr;
    Injector* m_injector = nullptr;
    Router* m_router = nullptr;
    std::shared_ptr<FakeVinculacaoService> m_vinculacao;

    // For moves that finish by themselves. A push must not be awaited this way, because it ends
    // only when its route closes.
    void go(const QString& path) {
        awaitTask(m_router->go(path));
        // Objects released with deleteLater() would otherwise wait for the event loop, and the
        // checks that follow would run while closed entries were still alive.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private Q_SLOTS:
    // QTest calls this before each data row, so each starts with no route opened, a pairing stored
    // and the root module registered.
    void init() {
        m_data = new TempDataDir;
        m_vinculacao = std::make_shared<FakeVinculacaoService>();
        m_vinculacao->record = pairing();
        m_injector = new Injector;
        addKioskModules(*m_injector, m_vinculacao);
        m_router = new Router(m_injector, QStringLiteral("AppModule"));
        // Routes name their guard by a string, so the router needs a factory to build it from. The
        // service is asked of the injector, which finds the fake through the VinculacaoModule that
        // the root imports.
        m_router->addGuardType(VinculacaoGuard::name, [](Injector& i) {
            return std::make_unique<VinculacaoGuard>(i.get<IVinculacaoService>());
        });
        m_router->start();
    }
    void cleanup() {
        // The router goes first, as it holds a pointer to the injector.
        delete m_router;
        delete m_injector;
        delete m_data;
        // Delivers the deletions still pending, so that none is left over to run in the middle of
        // the next row.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void relativePaths_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        const QString cfg = QStringLiteral("/home/autenticacao/configuracao/");
        QTest::newRow("password from home") << "/home/"
                                            << "autenticacao/"
                                            << "/home/autenticacao/";
        QTest::newRow("menu from password") << "/home/autenticacao/"
                                            << "configuracao/customizacao" << cfg + "customizacao/";
        // From an open child of the menu, "./x" and "../x" (used further down) both lead to a
        // sibling: "./customizacao" does not give customizacao/customizacao/.
        QTest::newRow("menu opening") << cfg + "customizacao"
                                      << "./customizacao" << cfg + "customizacao/";
        QTest::newRow("menu opening from the menu itself")
            << cfg << "./customizacao" << cfg + "customizacao/";
        QTest::newRow("company from customisation")
            << cfg + "customizacao"
            << "../vinculacaoConfig" << cfg + "vinculacaoConfig/";
        QTest::newRow("customisation from company") << cfg + "vinculacaoConfig"
                                                    << "../customizacao" << cfg + "customizacao/";
        QTest::newRow("company from the menu")
            << cfg << "./vinculacaoConfig" << cfg + "vinculacaoConfig/";
        QTest::newRow("back home") << cfg + "customizacao"
                                   << "/home"
                                   << "/home/";
        // One level is taken off the current path: /home/autenticacao/ becomes /home/.
        QTest::newRow("up one level") << "/home/autenticacao/"
                                      << "../"
                                      << "/home/";
    }
    void relativePaths() {
        QFETCH(QString, from);
        QFETCH(QString, path);
        QFETCH(QString, expected);
        // The start has to be opened first, since a relative path is resolved against the route
        // the router is on.
        go(from);
        go(path);
        // The current path ends in a slash even where the requested one did not, as "/home" and
        // "/home/" show.
        QCOMPARE(m_router->currentPath(), expected);
    }

    // Switching between the menu's child routes keeps the menu and changes only its
    // outlet; the child closed leaves with its modules.
    void outletKeepsMenu() {
        go(QStringLiteral("/home/autenticacao/configuracao/customizacao"));
        // Kept so that the check after the switch can tell the same entry from a new one with the
        // same path.
        RouteEntry* menu = m_router->top();
        // The menu and the open screen inside it make one stack entry; the screen hangs on
        // child().
        QCOMPARE(m_router->stack().size(), 1);
        QVERIFY(menu->child());
        QVERIFY(m_injector->isRegistered(QStringLiteral("ConfiguracaoModule")));
        QVERIFY(!m_injector->isRegistered(QStringLiteral("EmpresaVinculadaModule")));
        // Set up after the first child is open, so it counts the switch alone: one signal, not one
        // for closing and another for opening.
        QSignalSpy childChanged(menu, &RouteEntry::childChanged);
        go(QStringLiteral("../vinculacaoConfig"));
        QCOMPARE(m_router->top(), menu);
        QCOMPARE(childChanged.count(), 1);
        QCOMPARE(menu->child()->info().screen, screenUrl(QStringLiteral("EmpresaVinculadaPage")));
        QVERIFY(m_injector->isRegistered(QStringLiteral("EmpresaVinculadaModule")));
        go(QStringLiteral("/home"));
        // No module imports this one, so closing its route is enough to release it.
        // CustomizacaoModule would not do for this check, because the root imports it.
        QVERIFY(!m_injector->isRegistered(QStringLiteral("EmpresaVinculadaModule")));
        QVERIFY(!m_injector->isRegistered(QStringLiteral("ConfiguracaoModule")));
    }

    // push opens on top with its argument and completes with what pop hands back; a route
    // replaced by navigate completes with nothing.
    void pushAndPop_data() {
        QTest::addColumn<bool>("replaceInstead");
        QTest::newRow("popped with a result") << false;
        QTest::newRow("stack replaced") << true;
    }
    void pushAndPop() {
        QFETCH(bool, replaceInstead);
        go(QStringLiteral("/home/autenticacao/configuracao/customizacao"));
        // Shared with the coroutine, which may still write to it after an early return from this
        // test.
        auto result = std::make_shared<std::optional<QVariant>>();
        const QByteArray bytes("\x89PNG picture");
        // Not awaited: the push completes only when the crop route closes, and that happens
        // further down in this very function.
        keepResult(m_router->push(
                       QStringLiteral("/home/autenticacao/configuracao/customizacao/crop"), bytes),
                   result);
        QTRY_COMPARE(m_router->stack().size(), 2);
        QCOMPARE(m_router->currentPath(),
                 QStringLiteral("/home/autenticacao/configuracao/customizacao/crop/"));
        // The argument arrives byte for byte, including the first byte, which is not valid text.
        QCOMPARE(m_router->top()->args().toByteArray(), bytes);
        QVERIFY(m_injector->isRegistered(QStringLiteral("RecortarImagemModule")));
        // The route is open, yet the push has not completed.
        QVERIFY(!result->has_value());
        if (replaceInstead) {
            go(QStringLiteral("/home"));
            QTRY_VERIFY(result->has_value());
            // Completion with an invalid QVariant is how the pusher learns that its route was
            // replaced and gave no answer.
            QVERIFY(!result->value().isValid());
            QCOMPARE(m_router->stack().size(), 1);
        } else {
            m_router->pop(QStringLiteral("banner salvo"));
            QTRY_VERIFY(result->has_value());
            QCOMPARE(result->value().toString(), QStringLiteral("banner salvo"));
            QCOMPARE(m_router->stack().size(), 1);
            // The route underneath was never closed, so it is current again without a navigation.
            QCOMPARE(m_router->currentPath(),
                     QStringLiteral("/home/autenticacao/configuracao/customizacao/"));
        }
        // The root imports the customisation module, which imports the crop module: it
        // stays registered after the crop route closes.
        QVERIFY(m_injector->isRegistered(QStringLiteral("RecortarImagemModule")));
    }

    void popOnLastRouteKeepsIt() {
        go(QStringLiteral("/home/"));
        // Has to come before the call, and it is also a check: QTest fails the test if the message
        // never appears.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("Nenhuma rota para fechar")));
        m_router->pop();
        QCOMPARE(m_router->currentPath(), QStringLiteral("/home/"));
    }

    void guard_data() {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        // The guard is on "/" only; the longer paths show that it covers the modules mounted below
        // as well. A failed read must count as no pairing and not end in an unhandled exception.
        for (const char* p : {"/", "/home/", "/home/autenticacao/configuracao/customizacao"}) {
            QTest::addRow("no pairing %s", p) << "none" << p << "/vinculacao/";
            QTest::addRow("failed read %s", p) << "fail" << p << "/vinculacao/";
        }
        QTest::newRow("paired /") << "paired"
                                  << "/"
                                  << "/";
        QTest::newRow("paired /home") << "paired"
                                      << "/home"
                                      << "/home/";
        // This route has no guard; with one, the redirect would have nowhere to end.
        QTest::newRow("pairing screen needs no pairing") << "none"
                                                         << "/vinculacao"
                                                         << "/vinculacao/";
    }
    void guard() {
        QFETCH(QString, state);
        QFETCH(QString, path);
        QFETCH(QString, expected);
        // Applies to "none" and "fail" alike. In a "fail" row the read throws before the record is
        // looked at.
        if (state != QLatin1String("paired"))
            m_vinculacao->record.reset();
        m_vinculacao->failRead = state == QLatin1String("fail");
        if (m_vinculacao->failRead)
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression(QStringLiteral("disco ilegível")));
        // Created before the move so that a refused screen, opened and then replaced, would show
        // as a second signal.
        QSignalSpy opened(m_router, &Router::entryOpened);
        go(path);
        QCOMPARE(m_router->currentPath(), expected);
        // The refused route never appears, not even for a moment.
        QCOMPARE(opened.count(), 1);
        // A refused path must leave no module behind: HomeModule may be registered only where the
        // expected path is under /home.
        QVERIFY(!m_injector->isRegistered(QStringLiteral("HomeModule")) ||
                expected.startsWith(QLatin1String("/home")));
    }

    // After the pairing is deleted, "/" ends on the pairing screen.
    void unpairingSendsToPairing() {
        go(QStringLiteral("/home/"));
        // Changed while a guarded route is open, so the guard has to read the pairing again at the
        // next move and not rely on its earlier pass.
        m_vinculacao->record.reset();
        go(QStringLiteral("/"));
        QCOMPARE(m_router->currentPath(), QStringLiteral("/vinculacao/"));
    }

    // Modules are registered while their routes are open, imports once however many
    // modules import them, and a module's singleton is built once per registration.
    void moduleRegistration() {
        // No route has been opened yet: starting the router registers the root and what it
        // imports, and nothing that is merely mounted.
        QVERIFY(m_injector->isRegistered(QStringLiteral("AppModule")));
        QVERIFY(m_injector->isRegistered(QStringLiteral("VinculacaoModule")));
        QVERIFY(m_injector->isRegistered(QStringLiteral("CustomizacaoModule")));
        QVERIFY(!m_injector->isRegistered(QStringLiteral("SplashModule")));
        // The counter runs on from earlier tests, so only the difference counts. The root stays
        // registered throughout, and the moves below must not build another SharedProbe.
        const int singletons = SharedProbe::built;
        go(QStringLiteral("/"));
        QVERIFY(m_injector->isRegistered(QStringLiteral("SplashModule")));
        QVERIFY(m_injector->isRegistered(QStringLiteral("ProdutoModule")));
        // The home module is mounted in the splash module, but mounting alone does not register
        // it; its path has to be opened.
        QVERIFY(!m_injector->isRegistered(QStringLiteral("HomeModule")));
        go(QStringLiteral("/home/"));
        QVERIFY(m_injector->isRegistered(QStringLiteral("HomeModule")));
        // Probe can be created now because HomeModule binds it. A factory binding hands over a new
        // object, so the caller deletes it.
        QScopedPointer<QObject> probe(m_injector->create(QStringLiteral("Probe")));
        QVERIFY(probe);
        go(QStringLiteral("/vinculacao/"));
        // ProdutoModule is imported by both of the others and may go only when neither of them is
        // left.
        for (const char* gone : {"SplashModule", "HomeModule", "ProdutoModule"})
            QVERIFY2(!m_injector->isRegistered(QLatin1String(gone)), gone);
        QVERIFY(m_injector->isRegistered(QStringLiteral("VinculacaoModule")));
        QVERIFY(m_injector->isRegistered(QStringLiteral("AppModule")));
        // The binding has gone with HomeModule, and asking for it throws instead of returning
        // null.
        QVERIFY_THROWS_EXCEPTION(Exception, m_injector->create(QStringLiteral("Probe")));
        QCOMPARE(SharedProbe::built, singletons);
    }

    // A factory binding gives a new object owned by JavaScript (or its owner); the
    // singleton is the same object every time and stays with C++.
    void lookups() {
        QJSEngine engine;
        Modular modular(m_injector, m_router);
        go(QStringLiteral("/home/"));
        // Without an owner argument the new object has no C++ parent to delete it, so it is left
        // to JavaScript.
        QObject* a = modular.get(QStringLiteral("Probe"));
        QObject* b = modular.get(QStringLiteral("Probe"));
        QVERIFY(a && b);
        QVERIFY(a != b);
        QCOMPARE(QJSEngine::objectOwnership(a), QJSEngine::JavaScriptOwnership);
        QObject owner;
        QObject* owned = modular.get(QStringLiteral("Probe"), &owner);
        // With an owner, the object becomes its child and is deleted along with it.
        QCOMPARE(owned->parent(), &owner);
        QObject* s1 = modular.get(QStringLiteral("SharedProbe"));
        QObject* s2 = modular.get(QStringLiteral("SharedProbe"));
        QVERIFY(s1);
        QCOMPARE(s1, s2);
        QCOMPARE(QJSEngine::objectOwnership(s1), QJSEngine::CppOwnership);
        // No script holds these two, so they are deleted by hand. `owned` goes with its parent,
        // and the singleton is not the caller's to delete.
        delete a;
        delete b;
    }

    void unknownRoute_data() {
        QTest::addColumn<bool>("push");
        QTest::newRow("navigate") << false;
        QTest::newRow("push") << true;
    }
    // Both ways give an entry with an error instead of failing the call. They differ in the stack:
    // navigate replaces it, leaving one entry, while push adds a second and pop returns to /home/.
    void unknownRoute() {
        QFETCH(bool, push);
        go(QStringLiteral("/home/"));
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("Rota não encontrada: /nada")));
        if (push) {
            auto result = std::make_shared<std::optional<QVariant>>();
            keepResult(m_router->push(QStringLiteral("/nada")), result);
            // Unlike the push of a known route, this one completes without waiting for a pop.
            QTRY_VERIFY(result->has_value());
            QCOMPARE(m_router->stack().size(), 2);
            m_router->pop();
            QCOMPARE(m_router->currentPath(), QStringLiteral("/home/"));
        } else {
            go(QStringLiteral("/nada"));
            QCOMPARE(m_router->stack().size(), 1);
            QCOMPARE(m_router->top()->error(), QStringLiteral("Rota não encontrada: /nada"));
            QCOMPARE(m_router->top()->screen(), QUrl(Router::notFoundScreen));
        }
    }

    // A screen gets the controllers its route names in its required properties: a new one
    // it owns for a factory binding, the shared one for a singleton.
    void screenGetsItsControllers_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("properties");
        QTest::addColumn<QStringList>("classes");
        QTest::newRow("factory") << "/fabrica" << QStringList{"controller"} << QStringList{"Probe"};
        QTest::newRow("singleton")
            << "/unico" << QStringList{"controller"} << QStringList{"SharedProbe"};
        QTest::newRow("two controllers") << "/dupla" << QStringList{"controller", "imagens"}
                                         << QStringList{"Probe", "SharedProbe"};
        QTest::newRow("module named by its type")
            << "/folha" << QStringList{"controller"} << QStringList{"Probe"};
    }
    // Builds the screen through Modular, then reads each property back to compare class, parent
    // and ownership with the binding. At the end it deletes the screen to see which controllers go
    // with it.
    void screenGetsItsControllers() {
        QFETCH(QString, path);
        QFETCH(QStringList, properties);
        QFETCH(QStringList, classes);
        Screens screens;
        RouteEntry* entry = screens.open(path);
        QVERIFY(entry && entry->error().isEmpty());
        // A QPointer, as the screen has the host for a parent as well and is deleted by hand
        // below.
        QPointer<QQuickItem> screen(screens.modular().createScreen(entry, screens.host()));
        QVERIFY2(screen, qPrintable(screens.modular().lastScreenError()));
        // For a singleton, create() returns the existing object, so this is a reference to compare
        // with and not something to delete.
        QObject* shared = screens.injector().create(QStringLiteral("SharedProbe"));
        QList<QPointer<QObject>> owned;
        for (qsizetype i = 0; i < properties.size(); ++i) {
            QObject* controller = screen->property(qPrintable(properties.at(i))).value<QObject*>();
            QVERIFY(controller);
            QCOMPARE(QString::fromLatin1(controller->metaObject()->className()), classes.at(i));
            if (classes.at(i) == QLatin1String("SharedProbe")) {
                QCOMPARE(controller, shared);
                QCOMPARE(QJSEngine::objectOwnership(controller), QJSEngine::CppOwnership);
            } else {
                // Parent and ownership go together: the screen deletes the controller if no script
                // has done so before.
                QCOMPARE(controller->parent(), screen.data());
                QCOMPARE(QJSEngine::objectOwnership(controller), QJSEngine::JavaScriptOwnership);
                owned << controller;
            }
        }
        // The guarded pointers turn null when their objects die, which proves that the screen took
        // its own controllers with it.
        delete screen.data();
        for (const auto& controller : owned)
            QVERIFY(!controller);
        // Asking again must still give the shared object, as closing one screen may not end what
        // others use.
        QCOMPARE(screens.injector().create(QStringLiteral("SharedProbe")), shared);
    }

    // A screen and its route that do not agree on the controllers give no screen but a
    // reason, which the route's page shows instead of an empty window.
    void screenWithoutItsControllers_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("reason");
        QTest::newRow("route names no controller")
            << "/semControlador"
            << "A tela Comum.qml exige a propriedade \"controller\", que a rota /semControlador "
               "não lhe entrega";
        QTest::newRow("screen declares no controller")
            << "/semPropriedade"
            << "A tela Livre.qml não declara a propriedade \"controller\" que a rota "
               "/semPropriedade lhe entrega";
        QTest::newRow("controller not bound")
            << "/semLigacao"
            << "O controlador QObject da tela Comum.qml não pôde ser criado: Nenhuma "
               "dependência registrada para QObject";
    }
    // Checks the reason twice: first as createScreen() reports it, with no screen returned, and
    // then as RoutePage shows it in a screen of its own.
    void screenWithoutItsControllers() {
        QFETCH(QString, path);
        QFETCH(QString, reason);
        Screens screens;
        RouteEntry* entry = screens.open(path);
        // Routing itself succeeds; the disagreement comes out only when the screen is created.
        QVERIFY(entry && entry->error().isEmpty());
        // The reason holds dots and other characters with a meaning in a pattern, so it is escaped
        // to match as plain text.
        const QRegularExpression warning(QStringLiteral("não pôde ser criada: ") +
                                         QRegularExpression::escape(reason));
        QTest::ignoreMessage(QtWarningMsg, warning);
        QVERIFY(!screens.modular().createScreen(entry, screens.host()));
        QCOMPARE(screens.modular().lastScreenError(), reason);

        // Each ignoreMessage() covers one message, and the page tries to create the screen again,
        // which gives the same warning a second time.
        QTest::ignoreMessage(QtWarningMsg, warning);
        QQmlComponent pageComponent(&screens.engine());
        pageComponent.setData("import Tarvio.Modular\nRoutePage {}", QUrl());
        // The entry is passed at creation so that the page has it from the start.
        std::unique_ptr<QObject> page(pageComponent.createWithInitialProperties(
            {{QStringLiteral("routeEntry"), QVariant::fromValue<QObject*>(entry)}}));
        QVERIFY2(page, qPrintable(pageComponent.errorString()));
        // The page has an item to show even though the route's own screen could not be made.
        auto* shown = page->property("screen").value<QQuickItem*>();
        QVERIFY(shown);
        QCOMPARE(shown->property("message").toString(),
                 QStringLiteral("Não foi possível abrir a tela %1").arg(entry->path()));
        QCOMPARE(shown->property("details").toString(), reason);
    }

    // Of two route changes, the later wins even when the earlier is still at its guard.
    void laterNavigationWins() {
        go(QStringLiteral("/vinculacao/"));
        // Holds the guard's read for 30 ms, so the first navigation is not settled the moment it
        // is requested.
        m_vinculacao->delayMs = 30;
        QSignalSpy opened(m_router, &Router::entryOpened);
        // navigate() is not awaited, which lets the second request follow at once.
        m_router->navigate(QStringLiteral("/home/"));
        m_router->navigate(QStringLiteral("/vinculacao/"));
        // The pairing screen has no guard, so the one read belongs to the move to /home/. Checking
        // before it ends would prove nothing.
        QTRY_COMPARE(m_vinculacao->finishedReads, 1);
        // Gives the overtaken navigation its chance to go on after the read; it must then find
        // itself out of date and stop.
        QCoreApplication::processEvents();
        QCOMPARE(m_router->currentPath(), QStringLiteral("/vinculacao/"));
        // One opening for two requests: only the later one got as far as a screen.
        QCOMPARE(opened.count(), 1);
        // The overtaken move must not leave its modules registered either.
        QVERIFY(!m_injector->isRegistered(QStringLiteral("HomeModule")));
    }
};

QTEST_MAIN(TestRouter)
#include "tst_router.moc"
