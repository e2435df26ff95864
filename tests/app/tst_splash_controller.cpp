/*
 * Runs SplashController with a recording screen and navigator, while pairings go through the real
 * local service in a temporary folder, except where a read has to fail. Fixture::make() supplies
 * the function that chooses and tests the price source: each call counts in escolhas, and those
 * that get as far as FakeHub leave their address in testes. senhaDoErpRecusada() uses the real
 * function against a PostgreSQL server. Retries and the next screen come from timers, so the tests
 * poll for them.
 */
#include "app/platform/tela.h"
#include "app/splash_controller.h"
#include "await_task.h"
#include "core/exception.h"
#include "core/stores.h"
#include "core/vinculacao_repository_local.h"
#include "fake_navigator.h"
#include "produto/escolha_do_hub.h"
#include "produto/produto_hub.h"
#include "temp_data_dir.h"
#include "vinculacao_builder.h"

#include <QSignalSpy>
#include <QTest>

namespace {
// Notes the requests and touches no window, so the tests can pass nullptr for it.
class FakeTela : public ITela {
public:
    QList<bool> pedidos;
    int manterLigada = 0;
    void definirTelaCheia(QWindow*, bool telaCheia) override { pedidos.append(telaCheia); }
    // Finishes at once, so awaiting it never holds up the splash.
    QCoro::Task<> manterTelaLigada() override {
        ++manterLigada;
        co_return;
    }
};

// A price source whose connection test answers as the case says.
class FakeHub : public ProdutoHub {
public:
    // The order is part of the test data: servidorLocal_data() gives the answer as 0, 1 or 2 and
    // servidorLocal() casts it.
    enum class Resposta { Sim, Nao, Falha };
    Resposta resposta = Resposta::Sim;
    // Not owned. It points to the Fixture's list, since a new hub is made for each attempt and the
    // record has to outlast it. Must be set before testarConexao(), which writes through it
    // without a check.
    QList<std::pair<std::optional<QString>, std::optional<QString>>>* testes = nullptr;

    QCoro::Task<std::optional<ProdutoModel>> getProduto(QString) override {
        co_return std::nullopt;
    }
    QCoro::Task<> validarSenha(QString) override { co_return; }
    QCoro::Task<> monitorarVinculo(AcaoDesvinculado, VinculacaoModel) override { co_return; }
    QCoro::Task<bool> testarConexao(std::optional<QString> host,
                                    std::optional<QString> porta) override {
        // Recorded before the answer, so a test that ends in an exception counts too.
        testes->append({host, porta});
        // Thrown inside a coroutine, it reaches the caller where the task is awaited.
        if (resposta == Resposta::Falha)
            throw Exception(QStringLiteral("Conexão recusada"));
        co_return resposta == Resposta::Sim;
    }
};

// Reading the first pairing fails as a broken database would; the other calls succeed and store
// nothing.
class FailingVinculacaoService : public IVinculacaoService {
public:
    std::optional<VinculacaoModel> getFirst() override {
        throw DatabaseException(QStringLiteral("Falha ao ler a vinculação"));
    }
    QList<VinculacaoModel> getAll() override { return {}; }
    VinculacaoModel saveOrUpdate(VinculacaoModel r) override { return r; }
    void remove(VinculacaoModel) override {}
};
// Turns the expected exception into a value that awaitTask() can return. Any other exception type
// passes through and is not taken for the read failure.
QCoro::Task<bool> falhaDeLeitura(QCoro::Task<> carregar) {
    try {
        co_await std::move(carregar);
    } catch (const DatabaseException&) {
        co_return true;
    }
    co_return false;
}
}  // namespace

class TestSplashController : public QObject {
    Q_OBJECT

    struct Fixture {
        // The first member: created before the service that stores into it, destroyed after
        // everything else here.
        TempDataDir data;
        std::shared_ptr<IVinculacaoService> service =
            std::make_shared<VinculacaoService>(std::make_shared<VinculacaoRepositoryLocal>());
        std::shared_ptr<FakeTela> tela = std::make_shared<FakeTela>();
        std::shared_ptr<FakeNavigator> navigator = std::make_shared<FakeNavigator>();
        QList<std::pair<std::optional<QString>, std::optional<QString>>> testes;
        // Counts attempts, also those that fail before a hub exists. With escolhaFalha and one
        // retry it ends at 2, while testes holds 1 entry.
        int escolhas = 0;
        // From the second try on, the server answers this way (it came up late).
        std::optional<FakeHub::Resposta> respostaDepois;

        // The caller owns the returned controller. Its test function keeps this Fixture's address,
        // so the Fixture has to be declared first and outlive it. With outro given, the controller
        // reads that service and not the stored pairing.
        SplashController* make(FakeHub::Resposta resposta, bool escolhaFalha,
                               std::shared_ptr<IVinculacaoService> outro = {}) {
            return new SplashController(
                outro ? outro : service, navigator, tela,
                [this, resposta, escolhaFalha](std::optional<QString> host,
                                               std::optional<QString> porta) -> QCoro::Task<bool> {
                    ++escolhas;
                    // Only the first attempt fails to choose a source; the retry gets past this
                    // line and reaches the hub.
                    if (escolhaFalha && escolhas == 1)
                        throw Exception(QStringLiteral("Aplicativo não suportado."));
                    auto hub = std::make_shared<FakeHub>();
                    hub->resposta = resposta;
                    hub->testes = &testes;
                    // From the second attempt on this replaces the answer; left unset, all
                    // attempts answer alike.
                    if (respostaDepois && escolhas > 1)
                        hub->resposta = *respostaDepois;
                    // The hub is a local of this coroutine, so its frame keeps it alive until the
                    // awaited test has ended.
                    QCoro::Task<bool> teste = hub->testarConexao(std::move(host), std::move(porta));
                    const bool ok = co_await std::move(teste);
                    co_return ok;
                });
        }
    };

private Q_SLOTS:
    // Keeps the standard paths away from the folders of the user who runs the tests.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void servidorLocal_data() {
        QTest::addColumn<bool>("paired");
        QTest::addColumn<bool>("servidorLocal");
        QTest::addColumn<int>("resposta");
        QTest::addColumn<bool>("escolhaFalha");
        // What the waiting splash says went wrong; empty when it does not wait.
        QTest::addColumn<QString>("motivo");
        QTest::newRow("no pairing") << false << false << 0 << false << "";
        QTest::newRow("not a local server") << true << false << 0 << false << "";
        QTest::newRow("server answers") << true << true << 0 << false << "";
        // A plain "no" is an answer: the splash goes on without waiting. Only an exception, as in
        // the two rows below, makes it wait.
        QTest::newRow("server says no") << true << true << 1 << false << "";
        QTest::newRow("server unreachable") << true << true << 2 << false << "Conexão recusada";
        QTest::newRow("no price source")
            << true << true << 0 << true << "Aplicativo não suportado.";
    }
    // The splash tests a local server only for a local-server pairing. When choosing or
    // testing fails it says it is waiting for the stored address, tries it again on its own
    // and opens the price-check screen once it answers: no address is asked for, and only
    // the stored one is ever tested. Full screen and the wake lock come first in every case.
    void servidorLocal() {
        QFETCH(bool, paired);
        QFETCH(bool, servidorLocal);
        QFETCH(int, resposta);
        QFETCH(bool, escolhaFalha);
        QFETCH(QString, motivo);
        Fixture f;
        if (paired) {
            VinculacaoBuilder()
                .aplicativo(AplicativoEnum::dorsa)
                .nomeAplicativo(QStringLiteral("Dorsa"))
                .servidor(QStringLiteral("192.168.0.10"), QStringLiteral("5432"))
                .servidorLocal(servidorLocal)
                .saveTo(*f.service);
        }
        // Whatever the row's first answer, a second attempt succeeds, so a waiting row ends after
        // exactly two.
        f.respostaDepois = FakeHub::Resposta::Sim;
        QScopedPointer<SplashController> splash(f.make(FakeHub::Resposta(resposta), escolhaFalha));
        // Set before loading starts, so the first retry already uses this short wait.
        splash->definirEsperasMs({300});
        // Attached before loading, or the change to waiting could be missed.
        QSignalSpy aguardando(splash.data(), &SplashController::aguardandoServidorChanged);
        awaitTask(splash->carregarAsync(nullptr));

        QCOMPARE(f.tela->pedidos, QList<bool>{true});
        QCOMPARE(f.tela->manterLigada, 1);
        const bool espera = !motivo.isEmpty();
        // The attempts run on by themselves, a timer apart.
        QTRY_COMPARE(f.escolhas, !servidorLocal ? 0 : espera ? 2 : 1);
        // A waiting row changes twice, on with the failure and off with the success; the others
        // never change.
        QTRY_COMPARE(aguardando.size(), espera ? 2 : 0);
        for (const auto& teste : f.testes) {
            QCOMPARE(teste.first, std::optional<QString>(QStringLiteral("192.168.0.10")));
            QCOMPARE(teste.second, std::optional<QString>(QStringLiteral("5432")));
        }
        // By row: no local server gives 0 tests. An unreachable one gives 2, the failure and the
        // retry. With no price source the first attempt stops before the hub, so only the retry is
        // recorded: 1. A server that answers or says no is tested once.
        QCOMPARE(f.testes.size(), !servidorLocal ? 0 : escolhaFalha ? 1 : espera ? 2 : 1);
        // Shown while waiting, gone once the server answered.
        QCOMPARE(aguardando.size(), espera ? 2 : 0);
        QVERIFY(!splash->aguardandoServidor());
        // The cause can still be read after the wait has ended. An empty motivo is contained in
        // any text, so this decides only the waiting rows.
        QVERIFY(splash->causaServidor().contains(motivo));
        if (espera)
            QVERIFY(splash->mensagemServidor().contains(QStringLiteral("192.168.0.10:5432")));
        // Read again from storage: waiting and retrying must leave the paired address as it was.
        const auto stored = f.service->getFirst();
        if (paired)
            QCOMPARE(stored->dadosAplicativo.host,
                     std::optional<QString>(QStringLiteral("192.168.0.10")));
        // The price-check screen opens from a timer, not at once.
        QVERIFY(f.navigator->navigated().isEmpty());
        // The same end for all rows, also without a pairing and after a "no"; it is reached by
        // navigating, with nothing pushed on top.
        QTRY_COMPARE_WITH_TIMEOUT(f.navigator->navigated(), QStringList{QStringLiteral("Home")},
                                  5000);
        QVERIFY(f.navigator->pushed().isEmpty());
    }

    // While waiting, "Reconfigurar servidor" opens the settings password screen, never the
    // address dialog itself.
    void reconfigurarPedeASenha() {
        Fixture f;
        VinculacaoBuilder()
            .aplicativo(AplicativoEnum::dorsa)
            .servidor(QStringLiteral("192.168.0.10"), QStringLiteral("5432"))
            .servidorLocal()
            .saveTo(*f.service);
        // respostaDepois stays unset, so each attempt fails and the waiting does not end during
        // the test.
        QScopedPointer<SplashController> splash(f.make(FakeHub::Resposta::Falha, false));
        splash->definirEsperasMs({200});
        splash->carregar(nullptr);
        QTRY_VERIFY(splash->aguardandoServidor());
        splash->reconfigurar();
        QCOMPARE(f.navigator->pushed(), QStringList{QStringLiteral("Autenticacao")});
        // Three attempts need two waits, though only one was set: the last entry is used again,
        // and the retries go on behind the password screen.
        QTRY_VERIFY(f.testes.size() >= 3);
        QVERIFY(f.navigator->navigated().isEmpty());
    }

    // The store's ERP database refuses the kiosk's password: the waiting splash names that
    // cause, not only a missing server. Against the PostgreSQL of scripts/pg.sh.
    void senhaDoErpRecusada() {
        // Needs a real server, so the case is skipped, not failed, where none is configured.
        if (!qEnvironmentVariableIsSet("TARVIO_TEST_PG_PORT"))
            QSKIP(
                "PostgreSQL de teste ausente: rode scripts/test.sh, ou "
                "'source scripts/pg.sh && pg_start' antes deste teste.");
        Fixture f;
        VinculacaoBuilder()
            .aplicativo(AplicativoEnum::dorsa)
            .nomeAplicativo(QStringLiteral("Dorsa"))
            .servidor(qEnvironmentVariable("TARVIO_TEST_PG_HOST", "127.0.0.1"),
                      qEnvironmentVariable("TARVIO_TEST_PG_PORT"))
            .servidorLocal()
            .saveTo(*f.service);
        const QByteArray senha = qgetenv("TARVIO_ERP_DB_PASSWORD");
        // Must be in place before the connection is tried; the server then refuses the login
        // although it can be reached.
        qputenv("TARVIO_ERP_DB_PASSWORD", "nao-e-a-senha");
        // Built without Fixture::make(): testadorDaFonte() chooses the source from the stored
        // pairing, so the cause shown comes from a real refusal.
        QScopedPointer<SplashController> splash(
            new SplashController(f.service, f.navigator, f.tela,
                                 testadorDaFonte(std::make_shared<EscolhaDoHub>(f.service))));

        splash->carregar(nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(splash->aguardandoServidor(), 10000);
        // Put back before the text is checked, since a failed QVERIFY2 leaves the function at
        // once.
        qputenv("TARVIO_ERP_DB_PASSWORD", senha);
        QVERIFY2(splash->causaServidor().contains(QStringLiteral("usuário ou senha recusados")),
                 qPrintable(splash->causaServidor()));
    }

    // A pairing that cannot be read stops the splash where it is.
    void failedReadStays() {
        Fixture f;
        QScopedPointer<SplashController> splash(
            f.make(FakeHub::Resposta::Sim, false, std::make_shared<FailingVinculacaoService>()));
        // The exception comes out of carregarAsync() and is not turned into the waiting state.
        QVERIFY(awaitTask(falhaDeLeitura(splash->carregarAsync(nullptr))));
        // Full screen was already requested when the read failed.
        QCOMPARE(f.tela->pedidos, QList<bool>{true});
        // Waits beyond the delay of the price-check screen; checked at once, the list would be
        // empty even with its timer running.
        QTest::qWait(SplashController::esperaHomeMs + 200);
        QVERIFY(f.navigator->navigated().isEmpty());
    }

    // The opacity is still 0.0 right after the call because the animation needs the event loop,
    // which QTRY_COMPARE runs until it reaches 1.0.
    void fadeInLogo() {
        Fixture f;
        QScopedPointer<SplashController> splash(f.make(FakeHub::Resposta::Sim, false));
        QCOMPARE(splash->opacity(), 0.0);
        splash->fadeInLogo();
        QCOMPARE(splash->opacity(), 0.0);
        QTRY_COMPARE(splash->opacity(), 1.0);
    }
};

QTEST_MAIN(TestSplashController)
#include "tst_splash_controller.moc"
