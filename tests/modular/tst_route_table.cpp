/*
 * Checks how a tree of modules is flattened into one table of full paths, and how a path finds its
 * entry there. RouteTable::read starts at a root module and asks a callback for the routes of each
 * module it meets; the callback here is backed either by an injector with the kiosk's modules or
 * by a plain hash written in the test. The kiosk's table is read once in initTestCase, before the
 * tests that match against it, while inheritance, repeated paths and broken trees use small trees
 * of their own.
 */
#include "core/exception.h"
#include "modular/injector.h"
#include "modular/route_table.h"
#include "test_modules.h"

#include <QHash>
#include <QRegularExpression>
#include <QTest>

namespace {
// A module tree as plain data, no injector: module name -> its routes.
RouteTable readTree(const QHash<QString, QList<Route>>& tree, const QString& root) {
    return RouteTable::read(root, [&tree](const QString& module) {
        const auto it = tree.constFind(module);
        // Throws instead of returning no routes, so a mount that names a missing module does not
        // pass for an empty one.
        if (it == tree.constEnd())
            throw Exception(QStringLiteral("Módulo desconhecido: %1").arg(module));
        return *it;
    });
}
}  // namespace

class TestRouteTable : public QObject {
    Q_OBJECT

    Injector m_injector;
    // Filled by initTestCase and used by routeTable and matching; the other tests do not depend on
    // it.
    RouteTable m_kiosk;

private Q_SLOTS:
    void initTestCase() {
        addKioskModules(m_injector, std::make_shared<FakeVinculacaoService>());
        // routes() returns its list by value, so the result does not hang on the module made for
        // this one call.
        m_kiosk = RouteTable::read(QStringLiteral("AppModule"), [this](const QString& module) {
            return m_injector.makeModule(module)->routes();
        });
    }

    // Every route of the kiosk's table: screen, transition, guards and whether it shows
    // inside the settings menu's outlet.
    void routeTable_data() {
        // The screen column holds the bare page name, which screenUrl turns into the full address.
        // The parent column is the path of the screen whose outlet shows this one, empty for a
        // page of its own.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<bool>("fadeIn");
        QTest::addColumn<bool>("guarded");
        QTest::addColumn<QString>("parent");
        const QString menu = QStringLiteral("/home/autenticacao/configuracao/");
        QTest::newRow("splash") << "/"
                                << "SplashPage" << false << true << "";
        QTest::newRow("home") << "/home/"
                              << "HomePage" << false << true << "";
        QTest::newRow("home without slash") << "/home"
                                            << "HomePage" << false << true << "";
        // Neither the fade nor the guard is set on this screen: the fade comes from its mount in
        // the home module, the guard from the "/" mount at the root.
        QTest::newRow("password") << "/home/autenticacao/"
                                  << "AutenticacaoPage" << true << true << "";
        QTest::newRow("menu") << menu << "ConfiguracaoPage" << true << true << "";
        QTest::newRow("company") << "/home/autenticacao/configuracao/vinculacaoConfig/"
                                 << "EmpresaVinculadaPage" << true << true << menu;
        QTest::newRow("customisation") << "/home/autenticacao/configuracao/customizacao/"
                                       << "CustomizacaoPage" << true << true << menu;
        // Its path lies below the menu's, yet it has no parent: only the "/" of a module mounted
        // among the menu's children goes into the outlet, and crop is a further route of that
        // module.
        QTest::newRow("crop") << "/home/autenticacao/configuracao/customizacao/crop/"
                              << "RecortarImagemPage" << true << true << "";
        QTest::newRow("crop without slash") << "/home/autenticacao/configuracao/customizacao/crop"
                                            << "RecortarImagemPage" << true << true << "";
        // The only row without a guard, since its mount stands beside the guarded one instead of
        // below it.
        QTest::newRow("pairing") << "/vinculacao/"
                                 << "VinculacaoPage" << true << false << "";
    }
    void routeTable() {
        QFETCH(QString, path);
        QFETCH(QString, screen);
        QFETCH(bool, fadeIn);
        QFETCH(bool, guarded);
        QFETCH(QString, parent);
        const auto route = m_kiosk.match(path);
        QVERIFY2(route, qPrintable(path));
        QCOMPARE(route->screen, screenUrl(screen));
        QCOMPARE(route->transition == Transition::FadeIn, fadeIn);
        // No kiosk route sets a duration, so the default holds throughout.
        QCOMPARE(route->durationMs, 300);
        // The whole list is compared, so a guard inherited through several mounts must still
        // appear just once.
        QCOMPARE(route->guards,
                 guarded ? QStringList{QStringLiteral("VinculacaoGuard")} : QStringList{});
        QCOMPARE(route->parentPath, parent);
        // Ten rows but eight routes, because /home/ and the crop page are each looked up with and
        // without the closing slash. Modules that are only imported, such as ProdutoModule, add
        // nothing.
        QCOMPARE(m_kiosk.routes().size(), 8);
    }

    // A path as typed by a screen or a person still finds its route; anything else finds
    // none (an empty expected route).
    void matching_data() {
        // The route column is the path as the table stores it, closing slash included, whatever
        // spelling was looked up.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("route");
        const QString crop = QStringLiteral("/home/autenticacao/configuracao/customizacao/crop/");
        QTest::newRow("empty is the root") << ""
                                           << "/";
        QTest::newRow("doubled slash at the root") << "//"
                                                   << "/";
        QTest::newRow("no leading slash") << "home"
                                          << "/home/";
        QTest::newRow("query") << "/home/?origem=teste"
                               << "/home/";
        QTest::newRow("fragment") << "/home/autenticacao/configuracao/customizacao/crop#topo"
                                  << crop;
        QTest::newRow("doubled slashes inside") << "/home//autenticacao///"
                                                << "/home/autenticacao/";
        QTest::newRow("unknown") << "/nada"
                                 << "";
        QTest::newRow("case matters") << "/HOME/"
                                      << "";
        // Paths match whole: one segment too many finds nothing, not the nearest route above.
        QTest::newRow("no prefix match") << "/home/autenticacao/configuracao/customizacao/crop/x"
                                         << "";
        // The query is cut off before matching, so the /home in it does not count; what is left is
        // empty, which means the root.
        QTest::newRow("query alone is the root") << "?x=/home"
                                                 << "/";
    }
    void matching() {
        QFETCH(QString, path);
        QFETCH(QString, route);
        const auto found = m_kiosk.match(path);
        // No match turns into an empty string, so the rows for unknown paths can expect "".
        QCOMPARE(found ? found->path : QString(), route);
    }

    void resolveAgainst_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("expected");
        const QString cfg = QStringLiteral("/home/autenticacao/configuracao/");
        QTest::newRow("absolute stays") << "/home" << cfg << "/home";
        QTest::newRow("below the base") << "autenticacao/"
                                        << "/home/"
                                        << "/home/autenticacao/";
        // The result keeps the ending it was given: no closing slash is added here, as match finds
        // the route either way.
        QTest::newRow("dot below the base") << "./customizacao" << cfg << cfg + "customizacao";
        // The base loses its last segment, customizacao, and the new name is put in its place:
        // /home/autenticacao/configuracao/vinculacaoConfig.
        QTest::newRow("sibling of a child")
            << "../vinculacaoConfig" << cfg + "customizacao/" << cfg + "vinculacaoConfig";
        QTest::newRow("up one level") << "../"
                                      << "/home/autenticacao/"
                                      << "/home/";
        // From /home/ the first step up reaches the root; the second has nothing left to remove
        // and is dropped, which leaves /x.
        QTest::newRow("never above the root") << "../../x"
                                              << "/home/"
                                              << "/x";
        // The result starts with a slash even when the base has none.
        QTest::newRow("empty base") << "home"
                                    << ""
                                    << "/home";
        QTest::newRow("base without leading slash") << "autenticacao/"
                                                    << "home/"
                                                    << "/home/autenticacao/";
    }
    void resolveAgainst() {
        QFETCH(QString, path);
        QFETCH(QString, base);
        QFETCH(QString, expected);
        QCOMPARE(RouteTable::resolveAgainst(path, base), expected);
    }

    // What a route inherits from the module routes above it: their guards added to its
    // own, their transition unless it has its own, the modules between it and the root.
    void inheritance() {
        const auto fade = Transition::FadeIn;
        Route admin = Route::moduleRouteByName(QStringLiteral("/admin"), QStringLiteral("Admin"),
                                               fade, {QStringLiteral("A")});
        // Differs from the default of 300, so an inherited duration can be told from an unset one.
        admin.durationMs = 500;
        // States Standard outright, although that is also the default: a transition set on the
        // route itself must win over the mount's fade, which leaving it out would not show.
        Route lista = Route::child(QStringLiteral("/lista"), QStringLiteral("qrc:/Lista.qml"),
                                   Transition::Standard);
        lista.guards = {QStringLiteral("B")};
        // Two controllers on one screen: the first goes by the default name "controller", the
        // second by the name given here.
        Route painel = Route::child<Probe>(QStringLiteral("/"), QStringLiteral("qrc:/Painel.qml"))
                           .withController<SharedProbe>(QStringLiteral("painel"));
        // One child is a plain screen, written without a leading slash, the other a mounted
        // module, so both ways into an outlet are covered.
        painel.children = {
            Route::child<SharedProbe>(QStringLiteral("detalhe"),
                                      QStringLiteral("qrc:/Detalhe.qml")),
            Route::moduleRouteByName(QStringLiteral("/extra"), QStringLiteral("Extra"))};
        const QHash<QString, QList<Route>> tree{
            {QStringLiteral("Raiz"),
             {Route::child(QStringLiteral("/"), QStringLiteral("qrc:/Inicio.qml")), admin}},
            {QStringLiteral("Admin"), {painel, lista}},
            {QStringLiteral("Extra"),
             {Route::child(QStringLiteral("/"), QStringLiteral("qrc:/Extra.qml")),
              Route::child(QStringLiteral("/outra"), QStringLiteral("qrc:/Outra.qml"))}},
        };
        const RouteTable table = readTree(tree, QStringLiteral("Raiz"));
        QStringList paths;
        for (const RouteInfo& r : table.routes())
            paths << r.path;
        // The order is that of the declarations, each screen followed by its children, so all of
        // painel's come before lista. A module's "/" takes the mount's path with a closing slash,
        // as in /admin/, while a named route such as /admin/lista has none.
        QCOMPARE(paths, (QStringList{"/", "/admin/", "/admin/detalhe", "/admin/extra/",
                                     "/admin/extra/outra", "/admin/lista"}));

        const auto inicio = table.match(QStringLiteral("/"));
        // Declared in the root module with no mount above it, so nothing is inherited and the
        // defaults show.
        QVERIFY(inicio->transition == Transition::Standard);
        QCOMPARE(inicio->durationMs, 300);
        QVERIFY(inicio->guards.isEmpty() && inicio->modules.isEmpty());
        QVERIFY(inicio->controllers.isEmpty());

        const auto painelInfo = table.match(QStringLiteral("/admin"));
        QVERIFY(painelInfo->transition == fade);
        // The duration comes down from the mount along with its fade.
        QCOMPARE(painelInfo->durationMs, 500);
        QCOMPARE(painelInfo->guards, QStringList{QStringLiteral("A")});
        // The root module is not listed, only those mounted on the way down.
        QCOMPARE(painelInfo->modules, QStringList{QStringLiteral("Admin")});
        QVERIFY(painelInfo->parentPath.isEmpty());
        // The screen's controllers travel with its route, named as the injector knows them.
        QCOMPARE(
            painelInfo->controllers,
            (QList<ScreenController>{{QStringLiteral("controller"), QStringLiteral("Probe")},
                                     {QStringLiteral("painel"), QStringLiteral("SharedProbe")}}));

        const auto detalhe = table.match(QStringLiteral("/admin/detalhe"));
        // The parent is given by its stored path, with the closing slash, though /admin was enough
        // to look it up.
        QCOMPARE(detalhe->parentPath, QStringLiteral("/admin/"));
        QVERIFY(detalhe->transition == fade);
        // Controllers are not inherited: the two of the parent screen are missing here.
        QCOMPARE(detalhe->controllers, (QList<ScreenController>{{QStringLiteral("controller"),
                                                                 QStringLiteral("SharedProbe")}}));

        // Only the mounted module's "/" goes into the outlet; its other routes are pages.
        const auto extra = table.match(QStringLiteral("/admin/extra"));
        QCOMPARE(extra->parentPath, QStringLiteral("/admin/"));
        // Outermost module first.
        QCOMPARE(extra->modules, (QStringList{"Admin", "Extra"}));
        QVERIFY(table.match(QStringLiteral("/admin/extra/outra"))->parentPath.isEmpty());

        const auto listaInfo = table.match(QStringLiteral("/admin/lista"));
        QVERIFY(listaInfo->transition == Transition::Standard);
        // Having its own transition, the route does not take the mount's 500 ms either.
        QCOMPARE(listaInfo->durationMs, 300);
        // The mount's guard comes before the route's own.
        QCOMPARE(listaInfo->guards, (QStringList{"A", "B"}));
    }

    // The first of two routes with one path wins; the second is left out, with a warning.
    void repeatedPathKeepsTheFirst() {
        // "/a" and "a/" differ only in their slashes and so count as one path.
        const QHash<QString, QList<Route>> tree{
            {QStringLiteral("Raiz"),
             {Route::child(QStringLiteral("/a"), QStringLiteral("qrc:/Primeira.qml")),
              Route::child(QStringLiteral("a/"), QStringLiteral("qrc:/Segunda.qml"))}}};
        // Must be announced before the table is read. The test also fails if the warning does not
        // come.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("Rota repetida ignorada: /a/")));
        const RouteTable table = readTree(tree, QStringLiteral("Raiz"));
        QCOMPARE(table.routes().size(), 1);
        QCOMPARE(table.match(QStringLiteral("/a"))->screen, QStringLiteral("qrc:/Primeira.qml"));
    }

    // A module that mounts itself (here through another) fails with its name instead of
    // recursing until the stack runs out; so does a module nobody declared.
    void brokenTreeFails_data() {
        QTest::addColumn<QString>("root");
        QTest::addColumn<QString>("message");
        // Ciclo mounts Outro, which mounts Ciclo again; neither module is wrong on its own, so the
        // loop shows only when the tree is followed.
        QTest::newRow("mounts itself") << "Ciclo"
                                       << "montado dentro de si mesmo";
        // Orfao itself is declared, but it mounts Nenhum, which is not. The message is the one
        // thrown by the callback in readTree, so this also checks that read lets it through.
        QTest::newRow("unknown module") << "Orfao"
                                        << "Módulo desconhecido: Nenhum";
    }
    void brokenTreeFails() {
        QFETCH(QString, root);
        QFETCH(QString, message);
        const QHash<QString, QList<Route>> tree{
            {QStringLiteral("Ciclo"),
             {Route::moduleRouteByName(QStringLiteral("/volta"), QStringLiteral("Outro"))}},
            {QStringLiteral("Outro"),
             {Route::moduleRouteByName(QStringLiteral("/ida"), QStringLiteral("Ciclo"))}},
            {QStringLiteral("Orfao"),
             {Route::moduleRouteByName(QStringLiteral("/x"), QStringLiteral("Nenhum"))}}};
        try {
            // The table is dropped, as only the exception matters; getting past this line is the
            // failure.
            readTree(tree, root);
            QFAIL("a broken tree was read");
        } catch (const Exception& e) {
            // Looks for a part of the message, which leaves room for the module's name around it.
            QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        }
    }
};

QTEST_MAIN(TestRouteTable)
#include "tst_route_table.moc"
