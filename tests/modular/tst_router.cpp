#include "modular/injector.h"
#include "modular/modular.h"
#include "modular/router.h"
#include "modular/vinculacao_guard.h"
#include "temp_data_dir.h"
#include "test_modules.h"

#include <QJSEngine>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

namespace {
VinculacaoModel pairing() {
    VinculacaoModel v;
    v.base.id = QStringLiteral("a0000000-0000-1000-8000-000000000001");
    v.base.setDataHoraCriado();
    v.nomeAplicativo = QStringLiteral("Loja Demo");
    return v;
}

QCoro::Task<> keepResult(QCoro::Task<QVariant> task, std::shared_ptr<std::optional<QVariant>> out) {
    *out = co_await std::move(task);
}
}  // namespace

class TestRouter : public QObject {
    Q_OBJECT

private:
    TempDataDir* m_data = nullptr;
    Injector* m_injector = nullptr;
    Router* m_router = nullptr;
    std::shared_ptr<FakeVinculacaoService> m_vinculacao;

    void go(const QString& path) {
        QCoro::waitFor(m_router->go(path));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private Q_SLOTS:
    void init() {
        m_data = new TempDataDir;
        m_vinculacao = std::make_shared<FakeVinculacaoService>();
        m_vinculacao->record = pairing();
        m_injector = new Injector;
        addKioskModules(*m_injector, m_vinculacao);
        m_router = new Router(m_injector, QStringLiteral("AppModule"));
        m_router->addGuardType(VinculacaoGuard::name, [](Injector& i) {
            return std::make_unique<VinculacaoGuard>(i.get<IVinculacaoService>());
        });
        m_router->start();
    }
    void cleanup() {
        delete m_router;
        delete m_injector;
        delete m_data;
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
        QTest::newRow("up one level") << "/home/autenticacao/"
                                      << "../"
                                      << "/home/";
    }
    void relativePaths() {
        QFETCH(QString, from);
        QFETCH(QString, path);
        QFETCH(QString, expected);
        go(from);
        go(path);
        QCOMPARE(m_router->currentPath(), expected);
    }

    // Switching between the menu's child routes keeps the menu and changes only its
    // outlet; the child closed leaves with its modules.
    void outletKeepsMenu() {
        go(QStringLiteral("/home/autenticacao/configuracao/customizacao"));
        RouteEntry* menu = m_router->top();
        QCOMPARE(m_router->stack().size(), 1);
        QVERIFY(menu->child());
        QVERIFY(m_injector->isRegistered(QStringLiteral("ConfiguracaoModule")));
        QVERIFY(!m_injector->isRegistered(QStringLiteral("EmpresaVinculadaModule")));
        QSignalSpy childChanged(menu, &RouteEntry::childChanged);
        go(QStringLiteral("../vinculacaoConfig"));
        QCOMPARE(m_router->top(), menu);
        QCOMPARE(childChanged.count(), 1);
        QCOMPARE(menu->child()->info().screen, screenUrl(QStringLiteral("EmpresaVinculadaPage")));
        QVERIFY(m_injector->isRegistered(QStringLiteral("EmpresaVinculadaModule")));
        go(QStringLiteral("/home"));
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
        auto result = std::make_shared<std::optional<QVariant>>();
        const QByteArray bytes("\x89PNG picture");
        keepResult(m_router->push(
                       QStringLiteral("/home/autenticacao/configuracao/customizacao/crop"), bytes),
                   result);
        QTRY_COMPARE(m_router->stack().size(), 2);
        QCOMPARE(m_router->currentPath(),
                 QStringLiteral("/home/autenticacao/configuracao/customizacao/crop/"));
        QCOMPARE(m_router->top()->args().toByteArray(), bytes);
        QVERIFY(m_injector->isRegistered(QStringLiteral("RecortarImagemModule")));
        QVERIFY(!result->has_value());
        if (replaceInstead) {
            go(QStringLiteral("/home"));
            QTRY_VERIFY(result->has_value());
            QVERIFY(!result->value().isValid());
            QCOMPARE(m_router->stack().size(), 1);
        } else {
            m_router->pop(QStringLiteral("banner salvo"));
            QTRY_VERIFY(result->has_value());
            QCOMPARE(result->value().toString(), QStringLiteral("banner salvo"));
            QCOMPARE(m_router->stack().size(), 1);
            QCOMPARE(m_router->currentPath(),
                     QStringLiteral("/home/autenticacao/configuracao/customizacao/"));
        }
        // The root imports the customisation module, which imports the crop module: it
        // stays registered after the crop route closes.
        QVERIFY(m_injector->isRegistered(QStringLiteral("RecortarImagemModule")));
    }

    void popOnLastRouteKeepsIt() {
        go(QStringLiteral("/home/"));
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("Nenhuma rota para fechar")));
        m_router->pop();
        QCOMPARE(m_router->currentPath(), QStringLiteral("/home/"));
    }

    void guard_data() {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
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
        QTest::newRow("pairing screen needs no pairing") << "none"
                                                         << "/vinculacao"
                                                         << "/vinculacao/";
    }
    void guard() {
        QFETCH(QString, state);
        QFETCH(QString, path);
        QFETCH(QString, expected);
        if (state != QLatin1String("paired"))
            m_vinculacao->record.reset();
        m_vinculacao->failRead = state == QLatin1String("fail");
        if (m_vinculacao->failRead)
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression(QStringLiteral("disco ilegível")));
        QSignalSpy opened(m_router, &Router::entryOpened);
        go(path);
        QCOMPARE(m_router->currentPath(), expected);
        // The refused route never appears, not even for a moment.
        QCOMPARE(opened.count(), 1);
        QVERIFY(!m_injector->isRegistered(QStringLiteral("HomeModule")) ||
                expected.startsWith(QLatin1String("/home")));
    }

    // After the pairing is deleted, "/" ends on the pairing screen.
    void unpairingSendsToPairing() {
        go(QStringLiteral("/home/"));
        m_vinculacao->record.reset();
        go(QStringLiteral("/"));
        QCOMPARE(m_router->currentPath(), QStringLiteral("/vinculacao/"));
    }

    // Modules are registered while their routes are open, imports once however many
    // modules import them, and a module's singleton is built once per registration.
    void moduleRegistration() {
        QVERIFY(m_injector->isRegistered(QStringLiteral("AppModule")));
        QVERIFY(m_injector->isRegistered(QStringLiteral("VinculacaoModule")));
        QVERIFY(m_injector->isRegistered(QStringLiteral("CustomizacaoModule")));
        QVERIFY(!m_injector->isRegistered(QStringLiteral("SplashModule")));
        const int singletons = SharedProbe::built;
        go(QStringLiteral("/"));
        QVERIFY(m_injector->isRegistered(QStringLiteral("SplashModule")));
        QVERIFY(m_injector->isRegistered(QStringLiteral("ProdutoModule")));
        QVERIFY(!m_injector->isRegistered(QStringLiteral("HomeModule")));
        go(QStringLiteral("/home/"));
        QVERIFY(m_injector->isRegistered(QStringLiteral("HomeModule")));
        QScopedPointer<QObject> probe(m_injector->create(QStringLiteral("Probe")));
        QVERIFY(probe);
        go(QStringLiteral("/vinculacao/"));
        for (const char* gone : {"SplashModule", "HomeModule", "ProdutoModule"})
            QVERIFY2(!m_injector->isRegistered(QLatin1String(gone)), gone);
        QVERIFY(m_injector->isRegistered(QStringLiteral("VinculacaoModule")));
        QVERIFY(m_injector->isRegistered(QStringLiteral("AppModule")));
        QVERIFY_THROWS_EXCEPTION(Exception, m_injector->create(QStringLiteral("Probe")));
        QCOMPARE(SharedProbe::built, singletons);
    }

    // A factory binding gives a new object owned by JavaScript (or its owner); the
    // singleton is the same object every time and stays with C++.
    void lookups() {
        QJSEngine engine;
        Modular modular(m_injector, m_router);
        go(QStringLiteral("/home/"));
        QObject* a = modular.get(QStringLiteral("Probe"));
        QObject* b = modular.get(QStringLiteral("Probe"));
        QVERIFY(a && b);
        QVERIFY(a != b);
        QCOMPARE(QJSEngine::objectOwnership(a), QJSEngine::JavaScriptOwnership);
        QObject owner;
        QObject* owned = modular.get(QStringLiteral("Probe"), &owner);
        QCOMPARE(owned->parent(), &owner);
        QObject* s1 = modular.get(QStringLiteral("SharedProbe"));
        QObject* s2 = modular.get(QStringLiteral("SharedProbe"));
        QVERIFY(s1);
        QCOMPARE(s1, s2);
        QCOMPARE(QJSEngine::objectOwnership(s1), QJSEngine::CppOwnership);
        delete a;
        delete b;
    }

    void unknownRoute_data() {
        QTest::addColumn<bool>("push");
        QTest::newRow("navigate") << false;
        QTest::newRow("push") << true;
    }
    void unknownRoute() {
        QFETCH(bool, push);
        go(QStringLiteral("/home/"));
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("Rota não encontrada: /nada")));
        if (push) {
            auto result = std::make_shared<std::optional<QVariant>>();
            keepResult(m_router->push(QStringLiteral("/nada")), result);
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

    // Of two route changes, the later wins even when the earlier is still at its guard.
    void laterNavigationWins() {
        go(QStringLiteral("/vinculacao/"));
        m_vinculacao->delayMs = 30;
        QSignalSpy opened(m_router, &Router::entryOpened);
        m_router->navigate(QStringLiteral("/home/"));
        m_router->navigate(QStringLiteral("/vinculacao/"));
        QTRY_COMPARE(m_vinculacao->finishedReads, 1);
        QCoreApplication::processEvents();
        QCOMPARE(m_router->currentPath(), QStringLiteral("/vinculacao/"));
        QCOMPARE(opened.count(), 1);
        QVERIFY(!m_injector->isRegistered(QStringLiteral("HomeModule")));
    }
};

QTEST_MAIN(TestRouter)
#include "tst_router.moc"
