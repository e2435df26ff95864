/*
 * Starts the application shell once and compares its router with a table of ten paths. For each
 * row, table() matches the path, checks the fields of the route it gets back and looks for the
 * screen file in the Qt resources. noOtherRoutes() covers what the rows cannot: a route registered
 * without a row here changes the count. The cases share the one started shell, which is built
 * after the data folder and torn down before it.
 */
#include "app/app_shell.h"
#include "modular/injector.h"
#include "modular/router.h"
#include "temp_data_dir.h"

#include <QFile>
#include <QTest>

// The kiosk's real module tree: every path of its route table reaches its screen with
// its transition, guard and controllers, and every screen file is in the executable.
class TestAppRoutes : public QObject {
    Q_OBJECT

    std::unique_ptr<TempDataDir> m_data;
    // Declared after m_data so that plain destruction keeps the order of cleanupTestCase() too:
    // members go in reverse, the shell first.
    std::unique_ptr<AppShell> m_shell;

private Q_SLOTS:
    // The data folder has to be in place before the shell is built and started.
    void initTestCase() {
        m_data = std::make_unique<TempDataDir>();
        m_shell = std::make_unique<AppShell>();
        m_shell->start();
    }
    void cleanupTestCase() {
        m_shell.reset();
        m_data.reset();
    }

    void table_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<bool>("fadeIn");
        QTest::addColumn<bool>("guarded");
        QTest::addColumn<bool>("inMenu");
        // What the screen is handed, "property=Class" apart by spaces.
        QTest::addColumn<QString>("controllers");
        QTest::newRow("/") << "/"
                           << "SplashPage.qml" << false << true << false
                           << "controller=SplashController";
        QTest::newRow("/home/") << "/home/"
                                << "HomePage.qml" << false << true << false
                                << "controller=HomeController";
        QTest::newRow("/home/autenticacao/") << "/home/autenticacao/"
                                             << "AutenticacaoPage.qml" << true << true << false
                                             << "controller=AutenticacaoController";
        QTest::newRow("menu") << "/home/autenticacao/configuracao/"
                              << "ConfiguracaoPage.qml" << true << true << false
                              << "controller=ConfiguracaoController";
        QTest::newRow("company") << "/home/autenticacao/configuracao/vinculacaoConfig/"
                                 << "EmpresaVinculadaPage.qml" << true << true << true
                                 << "controller=EmpresaVinculadaController";
        QTest::newRow("customisation")
            << "/home/autenticacao/configuracao/customizacao/"
            << "CustomizacaoPage.qml" << true << true << true
            << "controller=CustomizacaoController imagens=ImagemWidgetController";
        QTest::newRow("not found codes") << "/home/autenticacao/configuracao/codigosNaoEncontrados/"
                                         << "CodigosNaoEncontradosPage.qml" << true << true << true
                                         << "controller=CodigosNaoEncontradosController";
        QTest::newRow("diagnostics")
            << "/home/autenticacao/configuracao/diagnostico/"
            << "DiagnosticoPage.qml" << true << true << true << "controller=DiagnosticoController";
        // Its path lies below the customisation screen, yet it has no parent path: nesting alone
        // does not make a menu entry.
        QTest::newRow("crop") << "/home/autenticacao/configuracao/customizacao/crop/"
                              << "RecortarImagemPage.qml" << true << true << false
                              << "controller=RecortarImagemController";
        // The one row without VinculacaoGuard.
        QTest::newRow("/vinculacao/")
            << "/vinculacao/"
            << "VinculacaoPage.qml" << true << false << false << "controller=VinculacaoController";
    }
    void table() {
        QFETCH(QString, path);
        QFETCH(QString, screen);
        QFETCH(bool, fadeIn);
        QFETCH(bool, guarded);
        QFETCH(bool, inMenu);
        QFETCH(QString, controllers);
        const auto route = m_shell->router()->match(path);
        // Leaves the row here when nothing matched, as the lines below dereference route.
        QVERIFY2(route, qPrintable(path));
        // The slash ties the comparison to the whole file name: "/OtherHomePage.qml" does not pass
        // for "HomePage.qml".
        QVERIFY2(route->screen.endsWith(QLatin1Char('/') + screen), qPrintable(route->screen));
        QCOMPARE(route->transition == Transition::FadeIn, fadeIn);
        QCOMPARE(route->durationMs, 300);
        QCOMPARE(route->guards.contains(QStringLiteral("VinculacaoGuard")), guarded);
        // A menu entry is a route with a parent path, and that parent is the configuration screen.
        QCOMPARE(route->parentPath.isEmpty(), !inMenu);
        if (inMenu)
            QCOMPARE(route->parentPath, QStringLiteral("/home/autenticacao/configuracao/"));
        QStringList handed;
        // The order counts as well: the customisation row needs "controller=…" before "imagens=…".
        for (const ScreenController& c : route->controllers)
            handed << c.property + QLatin1Char('=') + c.className;
        QCOMPARE(handed.join(QLatin1Char(' ')), controllers);
        // The path of the screen's URL behind a colon is its resource name: qrc:/a/B.qml is looked
        // up as :/a/B.qml.
        QVERIFY2(QFile::exists(QLatin1Char(':') + QUrl(route->screen).path()),
                 qPrintable(route->screen));
    }

    // Equals the rows of table_data(); adding or dropping a route means changing both.
    void noOtherRoutes() { QCOMPARE(m_shell->router()->routes().size(), 10); }
};

QTEST_MAIN(TestAppRoutes)
#include "tst_app_routes.moc"
