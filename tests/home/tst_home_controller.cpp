#include "await_task.h"
#include "coleta/coleta_dados_utils.h"
#include "core/codigo_nao_encontrado_repository_local.h"
#include "core/imagem_repository_local.h"
#include "core/vinculacao_repository_local.h"
#include "fake_http_server.h"
#include "home/home_controller.h"
#include "produto/produto_service_com_registro.h"
#include "spawned_tasks.h"
#include "support/home_fakes.h"
#include "temp_data_dir.h"
#include "vinculacao_builder.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>

namespace {

// Constant answers, so what the usage events learn about the device does not depend on the machine
// running the tests.
class NoDevice : public IDeviceInfo {
public:
    QString serial() const override { return QStringLiteral("S"); }
    QString manufacturer() const override { return QStringLiteral("M"); }
    QString systemName() const override { return QStringLiteral("Linux"); }
    QString systemVersion() const override { return QStringLiteral("V"); }
};

// Fails every listing, like a banner store that cannot be read.
class BrokenImagemService : public IImagemService {
public:
    std::optional<ImagemModel> getFirst() override { return std::nullopt; }
    QList<ImagemModel> getAll() override {
        throw DatabaseException(QStringLiteral("Imagem ilegível"));
    }
    ImagemModel saveOrUpdate(ImagemModel r) override { return r; }
    void remove(ImagemModel) override {}
};

// The stored pairing disappears after the first read.
class VanishingVinculacaoService : public IVinculacaoService {
public:
    explicit VanishingVinculacaoService(std::shared_ptr<IVinculacaoService> inner)
        : inner(std::move(inner)) {}
    std::optional<VinculacaoModel> getFirst() override {
        if (reads++ > 0)
            return std::nullopt;
        return inner->getFirst();
    }
    QList<VinculacaoModel> getAll() override { return inner->getAll(); }
    VinculacaoModel saveOrUpdate(VinculacaoModel r) override {
        return inner->saveOrUpdate(std::move(r));
    }
    void remove(VinculacaoModel r) override { inner->remove(std::move(r)); }
    std::shared_ptr<IVinculacaoService> inner;
    int reads = 0;
};

VinculacaoModel pairing(AplicativoEnum aplicativo, bool servidorLocal = false) {
    return VinculacaoBuilder()
        .aplicativo(aplicativo)
        .nomeEmpresa(QStringLiteral("Mercado Bom Preço"))
        .servidor(QStringLiteral("10.0.0.5"), QStringLiteral("5432"))
        .servidorLocal(servidorLocal)
        .build();
}

// Milliseconds, short enough that a product or a notice expires well inside the 3000 ms limit of
// the waits below. The tests compare measured times with these fields, not with literal numbers.
const HomeTimings kFast{400, 400, 300, 800};

}  // namespace

class TstHomeController : public QObject {
    Q_OBJECT

    std::unique_ptr<TempDataDir> m_dir;
    std::shared_ptr<VinculacaoService> m_vinculacao;
    std::shared_ptr<ImagemService> m_imagens;
    std::shared_ptr<FakeHomeService> m_home;
    std::shared_ptr<FakeProdutoService> m_produtos;
    std::shared_ptr<FakeNavigator> m_navigator;
    std::shared_ptr<FakeDialogs> m_dialogs;
    std::unique_ptr<FakeHttpServer> m_analytics;
    QNetworkAccessManager* m_network = nullptr;
    HomeController* make(std::shared_ptr<IVinculacaoService> vinculacao = {},
                         std::shared_ptr<IImagemService> imagens = {},
                         ReachabilityWatcher* watcher = nullptr,
                         std::shared_ptr<IProdutoService> produtos = {}) {
        auto network = std::make_shared<QNetworkAccessManager>();
        auto coleta = std::make_shared<ColetaDados>(network, std::make_shared<NoDevice>(),
                                                    ColetaDados::Envio::Always);
        return new HomeController(
            vinculacao ? vinculacao : m_vinculacao, m_home, imagens ? imagens : m_imagens,
            produtos ? produtos : m_produtos, m_navigator, m_dialogs,
            std::make_shared<ColetaDadosUtils>(m_vinculacao, coleta), watcher, kFast, this);
    }

    void store(const VinculacaoModel& v) { m_vinculacao->saveOrUpdate(v); }

private Q_SLOTS:
    void init() {
        m_dir = std::make_unique<TempDataDir>();
        m_vinculacao =
            std::make_shared<VinculacaoService>(std::make_shared<VinculacaoRepositoryLocal>());
        m_imagens = std::make_shared<ImagemService>(std::make_shared<ImagemRepositoryLocal>());
        m_home = std::make_shared<FakeHomeService>();
        m_produtos = std::make_shared<FakeProdutoService>();
        m_produtos->produtos.insert("1",
                                    FakeProdutoService::produto("1", "Arroz Branco Tipo 1", 18.9));
        m_produtos->produtos.insert("semcodigo",
                                    FakeProdutoService::produto("", "Sem código", 2.5));
        m_navigator = std::make_shared<FakeNavigator>();
        m_dialogs = std::make_shared<FakeDialogs>();
        m_analytics = std::make_unique<FakeHttpServer>();
        m_analytics->answerAll(200);
        qputenv("TARVIO_ANALYTICS_URL", m_analytics->url().toUtf8());
        qputenv("TARVIO_ANALYTICS_KEY", QByteArray(64, 'a'));
    }
    void cleanup() {
        qDeleteAll(findChildren<HomeController*>());
        m_dir.reset();
    }

    void loadReadsBannersAndPairingThenStartsMonitors() {
        QStringList ids;
        for (const char* id : {"b1", "b2"}) {
            ImagemModel img;
            img.base = BaseModel::novo();
            img.bytes = QByteArray("png-") + id;
            ids << m_imagens->saveOrUpdate(img).base.id;
        }
        store(pairing(AplicativoEnum::dorsa));
        HomeController* c = make();
        QSignalSpy loading(c, &HomeController::loadingChanged);
        awaitTask(c->carregarAsync());
        QCOMPARE(loading.count(), 2);  // true, then false
        QVERIFY(!c->loading());
        QCOMPARE(c->imagens().size(), 2);
        // The files, not their bytes: the carousel shows display copies made from them.
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(c->imagens().at(i)->base().id, ids.at(i));
            QCOMPARE(c->imagens().at(i)->arquivo(), ImagemRepositoryLocal::imagePathFor(ids.at(i)));
            QVERIFY(c->imagens().at(i)->bytes().isEmpty());
        }
        QCOMPARE(c->vinculacao()->idCliente(), 52591);
        QVERIFY(c->isConnected());
        QVERIFY(c->monitorandoProduto());
        QTRY_COMPARE(m_home->monitorarCalls, 1);
        QCOMPARE(m_home->monitorado->dadosAplicativo.idVinculacaoAplicativo,
                 QStringLiteral("vinc-1"));
    }

    // A failed load ends loading, starts neither the connection monitor nor the unpairing
    // watch, but still runs the product check so a later product does not stay for good.
    void loadFailures_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::newRow("no pairing") << "none"
                                    << "Aplicativo não está vinculado.";
        QTest::newRow("pairing gone on second read") << "vanishing"
                                                     << "Vinculação não realizada!";
        QTest::newRow("unreadable banners") << "banners"
                                            << "Imagem ilegível";
    }
    void loadFailures() {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        std::shared_ptr<IVinculacaoService> vinculacao = m_vinculacao;
        std::shared_ptr<IImagemService> imagens = m_imagens;
        if (kind != QLatin1String("none"))
            store(pairing(AplicativoEnum::lojaDemo));
        if (kind == QLatin1String("vanishing"))
            vinculacao = std::make_shared<VanishingVinculacaoService>(m_vinculacao);
        if (kind == QLatin1String("banners"))
            imagens = std::make_shared<BrokenImagemService>();
        HomeController* c = make(vinculacao, imagens);
        QString failure;
        try {
            awaitTask(c->carregarAsync());
        } catch (const std::exception& e) {
            failure = exceptionText(e);
        }
        QCOMPARE(failure, text);
        QVERIFY(!c->loading());
        QVERIFY(!c->isConnected());
        QVERIFY(!c->monitorandoConexao());
        QCOMPARE(m_home->monitorarCalls, 0);
        QVERIFY(c->monitorandoProduto());

        awaitTask(c->buscarProduto(QStringLiteral("1")));
        QVERIFY(c->mostrarProduto());
        QSignalSpy hidden(c, &HomeController::mostrarProdutoChanged);
        QVERIFY(hidden.wait(3000));
        QVERIFY(!c->mostrarProduto());
    }

    // Shown at once, hidden by the first check that finds it old enough: at least the
    // display time, and a repeated lookup restarts the count.
    void foundProductDisplayTime() {
        store(pairing(AplicativoEnum::lojaDemo));
        HomeController* c = make();
        awaitTask(c->carregarAsync());
        QSignalSpy changed(c, &HomeController::mostrarProdutoChanged);
        QElapsedTimer shown;
        awaitTask(c->buscarProduto(QStringLiteral("1")));
        shown.start();
        QVERIFY(c->mostrarProduto());
        QCOMPARE(c->produto()->descricao(), QStringLiteral("Arroz Branco Tipo 1"));
        QCOMPARE(changed.count(), 1);

        // The second lookup comes at half the display time. If it did not restart the count, the
        // product could be hidden after about another half, and the time measured from the second
        // lookup would fall short of produtoMs.
        QTest::qWait(kFast.produtoMs / 2);
        QElapsedTimer again;
        awaitTask(c->buscarProduto(QStringLiteral("1")));
        again.start();
        QVERIFY(changed.wait(3000));
        QVERIFY(!c->mostrarProduto());
        QVERIFY2(again.elapsed() >= kFast.produtoMs, qPrintable(QString::number(again.elapsed())));
        QVERIFY(c->produto());  // hidden, not forgotten
    }

    // Not found while a product is shown: hidden at once, notice for its own time; a
    // product found during the notice shows at once and the notice clears by itself.
    void notFoundAndNotice() {
        store(pairing(AplicativoEnum::lojaDemo));
        HomeController* c = make();
        awaitTask(c->carregarAsync());
        awaitTask(c->buscarProduto(QStringLiteral("1")));
        QVERIFY(c->mostrarProduto());

        QSignalSpy mensagem(c, &HomeController::mensagemChanged);
        QElapsedTimer notice;
        awaitTask(c->buscarProduto(QStringLiteral("999")));
        notice.start();
        QVERIFY(!c->mostrarProduto());
        // A not found clears the product itself, unlike the end of the display time, which hides
        // it and keeps the object.
        QVERIFY(!c->produto());
        QCOMPARE(c->mensagem(), QStringLiteral("PRODUTO NÃO ENCONTRADO"));
        QVERIFY(c->mostrarMensagem());

        awaitTask(c->buscarProduto(QStringLiteral("888")));  // a second one does not extend it
        awaitTask(c->buscarProduto(QStringLiteral("1")));
        QVERIFY(c->mostrarProduto());
        QVERIFY(c->mostrarMensagem());
        QVERIFY(mensagem.wait(3000));
        QVERIFY(notice.elapsed() >= kFast.mensagemMs);
        QCOMPARE(c->mensagem(), QString());
        // Waits one more full notice period, long enough for a clearing that belongs to the lookup
        // of 888 to fall due.
        QVERIFY(!mensagem.wait(kFast.mensagemMs));  // the second clearing finds nothing to do
    }

    // A failing lookup changes nothing: it is shown in the error dialog, with its message
    // as its text, which leaves the keyboard to the scanner and closes by itself.
    void lookupFailure() {
        store(pairing(AplicativoEnum::lojaDemo));
        HomeController* c = make();
        awaitTask(c->carregarAsync());
        awaitTask(c->buscarProduto(QStringLiteral("1")));
        ProdutoStore* before = c->produto();

        m_dialogs->holdErrors = true;
        QCoro::Task<> screen = c->buscarProduto(QStringLiteral("falha"));
        QTRY_COMPARE(m_dialogs->errors().size(), 1);
        QCOMPARE(m_dialogs->errors().at(0), QStringLiteral("Servidor fora do ar"));
        QCOMPARE(c->produto(), before);
        QVERIFY(c->mostrarProduto());
        QCOMPARE(c->mensagem(), QString());
        QVERIFY(c->erroAberto());
        QCOMPARE(m_dialogs->errorOptions().size(), 1);
        QCOMPARE(m_dialogs->errorOptions().at(0).closeAfterMs, kFast.erroMs);
        QVERIFY(!m_dialogs->errorOptions().at(0).takesKeyboard);
        m_dialogs->closeError();
        awaitTask(std::move(screen));
        QVERIFY(!c->erroAberto());
        QCOMPARE(c->produto(), before);
        QCOMPARE(HomeTimings().erroMs, 8000);
    }

    // Lookups that overlap, each answered late: every code is asked for once, and an
    // answer is shown unless the answer to a later scan is already out. A late one never
    // replaces the newer product (nor restarts its display time), never shows the notice
    // over it and never opens the error dialog over it; a product found is reported in the
    // usage events whether it was shown or not.
    void overlappingLookups_data() {
        QTest::addColumn<QString>("primeiro");
        QTest::addColumn<int>("atrasoPrimeiro");
        QTest::addColumn<int>("atrasoSegundo");
        QTest::addColumn<QStringList>("mostrados");  // products shown, in order
        QTest::addColumn<int>("avisos");             // not-found notices
        QTest::addColumn<int>("erros");              // error dialogs
        QTest::addColumn<int>("eventos");            // usage events
        QTest::newRow("in order: both shown in turn")
            << "1" << 300 << 500 << QStringList{"Arroz Branco Tipo 1", "Feijão 1 kg"} << 0 << 0
            << 2;
        QTest::newRow("crossed: the older product is dropped")
            << "1" << 300 << 0 << QStringList{"Feijão 1 kg"} << 0 << 0 << 2;
        QTest::newRow("crossed: the older not found is dropped")
            << "999" << 300 << 0 << QStringList{"Feijão 1 kg"} << 0 << 0 << 1;
        QTest::newRow("crossed: the older failure is dropped")
            << "falha" << 300 << 0 << QStringList{"Feijão 1 kg"} << 0 << 0 << 1;
        QTest::newRow("in order: a not found, then the product")
            << "999" << 300 << 500 << QStringList{"Feijão 1 kg"} << 1 << 0 << 1;
        QTest::newRow("in order: a failure, closed by the later product")
            << "falha" << 300 << 500 << QStringList{"Feijão 1 kg"} << 0 << 1 << 1;
    }
    void overlappingLookups() {
        QFETCH(QString, primeiro);
        QFETCH(int, atrasoPrimeiro);
        QFETCH(int, atrasoSegundo);
        QFETCH(QStringList, mostrados);
        QFETCH(int, avisos);
        QFETCH(int, erros);
        QFETCH(int, eventos);
        store(pairing(AplicativoEnum::lojaDemo));
        m_produtos->produtos.insert("2", FakeProdutoService::produto("2", "Feijão 1 kg", 8.49));
        m_produtos->atrasos.insert(primeiro, atrasoPrimeiro);
        m_produtos->atrasos.insert("2", atrasoSegundo);
        m_dialogs->holdErrors = true;
        HomeController* c = make();
        awaitTask(c->carregarAsync());
        QStringList shown;
        int notices = 0;
        QObject observador;
        connect(c, &HomeController::produtoChanged, &observador, [c, &shown] {
            if (c->produto())
                shown << c->produto()->descricao();
        });
        connect(c, &HomeController::mensagemChanged, &observador,
                [c, &notices] { notices += c->mostrarMensagem() ? 1 : 0; });

        QCoro::Task<> older = c->buscarProduto(primeiro);
        QCoro::Task<> newer = c->buscarProduto(QStringLiteral("2"));
        awaitTask(std::move(newer));
        awaitTask(std::move(older));
        QCOMPARE(m_produtos->asked, (QStringList{primeiro, "2"}));
        QCOMPARE(shown, mostrados);
        QVERIFY(c->produto());
        QCOMPARE(c->produto()->descricao(), QStringLiteral("Feijão 1 kg"));
        QVERIFY(c->mostrarProduto());
        QCOMPARE(notices, avisos);
        QCOMPARE(m_dialogs->errors().size(), erros);
        QVERIFY(!m_dialogs->isOpen());
        QVERIFY(!c->erroAberto());
        QTRY_COMPARE(m_analytics->requests().size(), eventos);
    }

    // The error dialog lets go: a scan closes it and is looked up; the failure of a long
    // press is not closed by the late answer to a scan made before it.
    void errorDialogGivesWay() {
        store(pairing(AplicativoEnum::lojaDemo, true));
        m_dialogs->holdErrors = true;
        m_home->conexaoFalha = true;
        m_produtos->atrasos.insert("1", 300);
        HomeController* c = make();
        awaitTask(c->carregarAsync());

        QCoro::Task<> falha = c->buscarProduto(QStringLiteral("falha"));
        QTRY_VERIFY(m_dialogs->isOpen());
        QCoro::Task<> scan = c->buscarProduto(QStringLiteral("1"));
        QVERIFY(!c->erroAberto());
        awaitTask(std::move(falha));
        QVERIFY(!m_dialogs->isOpen());
        awaitTask(std::move(scan));
        QCOMPARE(c->produto()->descricao(), QStringLiteral("Arroz Branco Tipo 1"));

        // A long press with the server down opens the password screen at once: the server
        // check and a new address come after a proven password, so no dialog opens here.
        awaitTask(c->abrirConfiguracoesAsync());
        QCOMPARE(m_navigator->pushed(), QStringList{"Autenticacao"});
        QCOMPARE(m_dialogs->errors().size(), 1);
        QVERIFY(!c->erroAberto());
    }

    // Each code overtaken by a later scan is still asked for once and, when the source did
    // not know it, still counted: it really was not found.
    void overtakenNotFoundIsCounted() {
        store(pairing(AplicativoEnum::lojaDemo));
        m_produtos->atrasos.insert("7891999000012", 300);
        auto registro = std::make_shared<CodigoNaoEncontradoRepositoryLocal>();
        auto comRegistro = std::make_shared<ProdutoServiceComRegistro>(m_produtos, registro, 0);
        HomeController* c = make({}, {}, nullptr, comRegistro);
        awaitTask(c->carregarAsync());
        QCoro::Task<> older = c->buscarProduto(QStringLiteral("7891999000012"));
        awaitTask(c->buscarProduto(QStringLiteral("1")));
        awaitTask(std::move(older));
        QVERIFY(c->produto());
        QCOMPARE(c->produto()->descricao(), QStringLiteral("Arroz Branco Tipo 1"));
        QCOMPARE(c->mensagem(), QString());
        test::waitForSpawnedTasks();
        const QList<CodigoNaoEncontradoModel> codigos = registro->listar();
        QCOMPARE(codigos.size(), 1);
        QCOMPARE(codigos.at(0).codigo, QStringLiteral("7891999000012"));
        QCOMPARE(codigos.at(0).quantidade, 1);
        QCOMPARE(m_produtos->asked, (QStringList{"7891999000012", "1"}));
    }

    // The event of a found product goes out with its barcode; one without a barcode is
    // shown but reported to nobody.
    void lookupEvent() {
        store(pairing(AplicativoEnum::lojaDemo));
        HomeController* c = make();
        awaitTask(c->carregarAsync());
        // Looked up before the product with a barcode, so an event wrongly sent for it would upset
        // the count or the body checked below.
        awaitTask(c->buscarProduto(QStringLiteral("semcodigo")));
        QVERIFY(c->mostrarProduto());
        awaitTask(c->buscarProduto(QStringLiteral("1")));
        QTRY_COMPARE(m_analytics->requests().size(), 1);
        const QJsonObject body =
            QJsonDocument::fromJson(m_analytics->requests().at(0).body).object();
        QCOMPARE(body.value("evento").toString(), QStringLiteral("Consultas"));
        QCOMPARE(body.value("detalhe").toObject().value("produto").toString(), QStringLiteral("1"));
        // Connected once the expected request has arrived; another one within 300 ms would be an
        // event too many.
        QSignalSpy more(m_analytics.get(), &FakeHttpServer::requestReceived);
        QVERIFY(!more.wait(300));
    }

    // Revocation: the pairing row is soft-deleted and the kiosk goes to "/".
    void unpairingAction() {
        store(pairing(AplicativoEnum::dorsa));
        HomeController* c = make();
        awaitTask(c->carregarAsync());
        QTRY_VERIFY(m_home->acao);
        awaitTask(m_home->acao());
        QCOMPARE(m_navigator->navigated(), QStringList{FakeNavigator::inicio});
        QVERIFY(!m_vinculacao->getFirst());
        QSqlQuery query(DatabaseLocal().open());
        QVERIFY(query.exec(QStringLiteral("SELECT data_hora_deletado FROM vinculacao")));
        QVERIFY(query.next());
        QVERIFY(!query.value(0).toString().isEmpty());
    }

    // When the screen goes away the watch, the timer and the connection monitor end, and
    // a revocation reported later does nothing.
    void disposeEndsMonitors() {
        store(pairing(AplicativoEnum::dorsa));
        auto* watcher = new ReachabilityWatcher(new QNetworkAccessManager(this),
                                                {QStringLiteral("http://127.0.0.1:9")}, 50, 200);
        HomeController* c = make({}, {}, watcher);
        awaitTask(c->carregarAsync());
        QTRY_VERIFY(m_home->acao);
        QVERIFY(c->monitorandoConexao());
        QVERIFY(c->monitorandoProduto());
        // Nothing listens at port 9 on loopback: the status turns to not connected.
        QTRY_VERIFY(!c->isConnected());

        c->dispose();
        QCOMPARE(m_home->disposeCalls, 1);
        QVERIFY(!c->monitorandoConexao());
        QVERIFY(!c->monitorandoProduto());
        awaitTask(m_home->acao());
        QVERIFY(m_navigator->navigated().isEmpty());
        QVERIFY(m_vinculacao->getFirst());

        delete c;
        QCOMPARE(m_home->disposeCalls, 1);
        awaitTask(m_home->acao());
        QVERIFY(m_navigator->navigated().isEmpty());
    }

    // The long press opens the settings password screen at once, whatever the pairing and
    // its server: nothing is tested, and no address is asked for, before a proven password.
    void longPress_data() {
        QTest::addColumn<bool>("servidorLocal");
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("falha");
        QTest::newRow("not local") << false << "10.0.0.5" << true;
        QTest::newRow("local answers") << true << "10.0.0.5" << false;
        QTest::newRow("local fails") << true << "10.0.0.5" << true;
        QTest::newRow("local without host") << true << "" << false;
    }
    void longPress() {
        QFETCH(bool, servidorLocal);
        QFETCH(QString, host);
        QFETCH(bool, falha);
        VinculacaoModel v = pairing(AplicativoEnum::dorsa, servidorLocal);
        v.dadosAplicativo.host = host;
        store(v);
        m_home->conexaoFalha = falha;
        HomeController* c = make();
        awaitTask(c->carregarAsync());
        awaitTask(c->abrirConfiguracoesAsync());

        QVERIFY(m_dialogs->progress().isEmpty());
        QCOMPARE(m_navigator->pushed(), QStringList{"Autenticacao"});
        QVERIFY(m_dialogs->errors().isEmpty());
        QCOMPARE(m_vinculacao->getFirst()->dadosAplicativo.host.value_or(""), host);
        QVERIFY(!c->erroAberto());
    }
};

// Runs the tests under a QCoreApplication, which provides the event loop that the timers, network
// and awaits need without requiring a display.
QTEST_GUILESS_MAIN(TstHomeController)
#include "tst_home_controller.moc"
