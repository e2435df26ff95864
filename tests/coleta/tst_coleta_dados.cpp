/*
 * Checks the usage events that ColetaDadosUtils sends, byte for byte, against an HTTP server
 * running in the test's own process. init() gives each test a new data directory, server and
 * pairing service, and points the analytics variables at that server. A test then fires an event
 * through utils() and reads what arrived with nextBody(), which turns the event loop so that the
 * server can work. The memory test sends its event from a child process instead, and the last test
 * reads device details from files laid out in a temporary root.
 */
#include "await_task.h"
#include "coleta/coleta_dados_utils.h"
#include "fake_http_server.h"
#include "temp_data_dir.h"
#include "vinculacao_builder.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Constant answers, so that the device part of a body can be compared as literal text. kDevice
// repeats these values: change both together.
class FixedDevice : public IDeviceInfo {
public:
    QString serial() const override { return QStringLiteral("4C4C4544-0042"); }
    QString manufacturer() const override { return QStringLiteral("Dell Inc."); }
    QString systemName() const override { return QStringLiteral("Linux"); }
    QString systemVersion() const override { return QStringLiteral("Debian GNU/Linux 12"); }
};

// The start of an expected body, ending in a comma because the event's own keys follow. The
// version comes from initTestCase(), and modeloDispositivo carries what manufacturer() returns.
const QByteArray kDevice =
    "{\"versaoProduto\":\"1.0.0\",\"serialDispositivo\":\"4C4C4544-0042\",\"modeloDispositivo\":"
    "\"Dell Inc.\","
    "\"sistemaOperacional\":\"Linux\",\"versaoSistemaOperacional\":\"Debian GNU/Linux 12\",";

// Makes the parent directories first, as opening a QFile does not create them. The content is
// flushed when f is destroyed on return, so a reader called afterwards sees it whole.
void writeFile(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
}

}  // namespace

class TstColetaDados : public QObject {
    Q_OBJECT

    std::unique_ptr<TempDataDir> m_dir;
    std::unique_ptr<FakeHttpServer> m_server;
    // Shared with the objects utils() builds, so a pairing a test saves here is the one its next
    // event reports.
    std::shared_ptr<VinculacaoService> m_vinculacao;

    // Builds the whole chain anew at each call. The tests use the result as a temporary that is
    // gone before nextBody() waits, so a send under way must not depend on it. Always is the
    // default because TARVIO_TESTING is set here, and FromEnvironment would then send nothing.
    ColetaDadosUtils utils(ColetaDados::Envio envio = ColetaDados::Envio::Always) {
        return ColetaDadosUtils(
            m_vinculacao, std::make_shared<ColetaDados>(std::make_shared<QNetworkAccessManager>(),
                                                        std::make_shared<FixedDevice>(), envio));
    }
    // Index of the first request not yet read by nextBody(). It counts within the current server's
    // list, so it has to go back to 0 whenever the server is replaced.
    qsizetype m_seen = 0;
    // The body of the next request the server receives.
    QByteArray nextBody() {
        QSignalSpy spy(m_server.get(), &FakeHttpServer::requestReceived);
        // The list is looked at before waiting, since a request that arrived earlier will not
        // signal again. After 5 s without one the result is an empty body and m_seen stays put, so
        // the caller's comparison fails.
        if (m_server->requests().size() <= m_seen && !spy.wait(5000))
            return {};
        return m_server->requests().at(m_seen++).body;
    }

private Q_SLOTS:
    void initTestCase() { QCoreApplication::setApplicationVersion(QStringLiteral("1.0.0")); }
    // Qt Test runs this before each test function and each data row. Setting the variables here
    // also undoes the tests that clear or replace the address. The server has to exist first,
    // because its address goes into the variable.
    void init() {
        m_dir = std::make_unique<TempDataDir>();
        m_server = std::make_unique<FakeHttpServer>();
        m_server->answerAll(200);
        m_seen = 0;
        qputenv("TARVIO_ANALYTICS_URL", (m_server->url() + "/").toUtf8());
        qputenv("TARVIO_ANALYTICS_KEY", QByteArray(64, 'f'));
        m_vinculacao =
            std::make_shared<VinculacaoService>(std::make_shared<VinculacaoRepositoryLocal>());
    }
    void cleanup() {
        m_server.reset();
        m_dir.reset();
    }

    // The body is written in the service's key order (device first, then the event), to
    // the events path with the access key.
    void lookupWithoutPairing() {
        utils().consultas(QStringLiteral("789"), QStringLiteral("Café \"Tradicional\" 500g"), 4.5);
        const QByteArray body = nextBody();
        // Comparing bytes rather than parsed JSON makes key order count. With no pairing stored,
        // idCliente is the text "0" and aplicativo is null. The description shows that quotes are
        // escaped while é goes out as plain UTF-8.
        QCOMPARE(
            body,
            kDevice +
                "\"evento\":\"Consultas\",\"idCliente\":\"0\",\"produto\":\"Tarvio\","
                "\"detalhe\":{\"produto\":\"789\",\"descricao\":\"Café \\\"Tradicional\\\" 500g\","
                "\"preco\":4.5,\"aplicativo\":null}}");
        const auto& request = m_server->requests().last();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.target, QByteArray("/Main/Inserir"));
        QCOMPARE(request.headers.value("chave"), QByteArray(64, 'f'));
        QCOMPARE(request.headers.value("content-type"), QByteArray("application/json"));
        QCOMPARE(request.headers.value("accept"), QByteArray("*"));
    }

    // The pairing is only saved, not passed to the call, so idCliente and aplicativo must come
    // from the service. The price must keep its short form, 18.9, with no binary rounding digits.
    void lookupWithPairing() {
        m_vinculacao->saveOrUpdate(VinculacaoBuilder().build());
        utils().consultas(QStringLiteral("1"), QStringLiteral("Arroz"), 18.9);
        QCOMPARE(nextBody(),
                 kDevice +
                     "\"evento\":\"Consultas\",\"idCliente\":\"52591\",\"produto\":\"Tarvio\","
                     "\"detalhe\":{\"produto\":\"1\",\"descricao\":\"Arroz\",\"preco\":18.9,"
                     "\"aplicativo\":\"Dorsa\"}}");
    }

    // Pairing: the stored record's values; unpairing: the unpaired record's, since no
    // pairing is stored any more.
    void pairingEvents() {
        VinculacaoModel v = m_vinculacao->saveOrUpdate(VinculacaoBuilder().build());
        // Saving fills in the creation time, so the expected text is taken from the returned
        // record. The client number appears twice in the body: as text at the top and as a number
        // inside detalhe.
        const QString criado = DateTimeUtils::toText(*v.base.dataHoraCriado);
        utils().vinculacao(v);
        QCOMPARE(nextBody(), kDevice +
                                 "\"evento\":\"Vinculou aplicativo\",\"idCliente\":\"52591\","
                                 "\"produto\":\"Tarvio\",\"detalhe\":{\"idCliente\":52591,"
                                 "\"aplicativo\":\"Dorsa\",\"nomeDispositivo\":\"Caixa 1\","
                                 "\"dataHoraVinculacao\":\"" +
                                 criado.toUtf8() + "\"}}");

        // Removed before the event is sent: a top-level idCliente read from the service would now
        // be "0", as in lookupWithoutPairing(), so 52591 proves that it comes from v.
        m_vinculacao->remove(v);
        utils().desvinculacao(v);
        QCOMPARE(nextBody(), kDevice +
                                 "\"evento\":\"Desvinculou aplicativo\",\"idCliente\":\"52591\","
                                 "\"produto\":\"Tarvio\",\"detalhe\":{\"idCliente\":52591,"
                                 "\"aplicativo\":\"Dorsa\",\"nomeDispositivo\":\"Caixa 1\","
                                 "\"dataHoraVinculacao\":\"" +
                                 criado.toUtf8() + "\"}}");

        // Built but never saved, so it has no creation time, and the key must still be present
        // with null.
        VinculacaoModel semData = VinculacaoBuilder().build();
        utils().desvinculacao(semData);
        QVERIFY(nextBody().contains("\"dataHoraVinculacao\":null}"));
    }

    // Under the test runner's variable nothing is sent; the next enabled event is the
    // only one the server sees.
    void offWhileTesting() {
        QVERIFY(qEnvironmentVariableIsSet("TARVIO_TESTING"));
        utils(ColetaDados::Envio::FromEnvironment)
            .consultas(QStringLiteral("1"), QStringLiteral("X"), 1.5);
        // An event that is not sent cannot be waited for, so a second one serves as a marker. Had
        // the first gone out, product "1" would be read first or the count would be 2.
        utils().consultas(QStringLiteral("2"), QStringLiteral("Y"), 2.5);
        QVERIFY(nextBody().contains("\"produto\":\"2\""));
        QCOMPARE(m_server->requests().size(), 1);
    }

    // A dead service is printed, never thrown at the caller. A kiosk without the analytics
    // settings skips its events quietly: no failure, no stack, one line in the log however
    // many lookups it makes.
    void failuresArePrinted() {
        // Static because a message handler is a plain function pointer: the lambda can capture
        // nothing, yet may use a static. It outlives the call, hence the clear.
        static QStringList printed;
        printed.clear();
        const auto previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& text) { printed << text; });
        m_server->close();
        utils().consultas(QStringLiteral("1"), QStringLiteral("X"), 1.5);
        QTRY_VERIFY_WITH_TIMEOUT(!printed.filter("Falha ao enviar evento de uso").isEmpty(), 20000);
        printed.clear();
        qunsetenv("TARVIO_ANALYTICS_URL");
        for (int i = 0; i < 3; ++i)
            utils().consultas(QStringLiteral("2"), QStringLiteral("Y"), 2.5);
        // Turns the event loop while the handler is still installed, so that messages printed late
        // by the three lookups are collected too.
        QTest::qWait(300);
        qInstallMessageHandler(previous);
        QVERIFY2(printed.filter("Configuração ausente").isEmpty(), qPrintable(printed.join('\n')));
        // One notice or none passes; a notice for each of the three lookups does not.
        QVERIFY(printed.filter("não configurado").size() <= 1);
    }

    // The analytics key crosses the network over TLS only: a plain address elsewhere than
    // this computer is refused, said in the log, and nothing is sent.
    void plainAddressElsewhereRefused() {
        static QStringList printed;
        printed.clear();
        const auto previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& text) { printed << text; });
        // Replaces init()'s address for this test. Names under .example are reserved and belong to
        // no real service.
        qputenv("TARVIO_ANALYTICS_URL", "http://analytics.example/");
        utils().consultas(QStringLiteral("1"), QStringLiteral("X"), 1.5);
        QTRY_VERIFY(!printed
                         .filter("Configuração inválida: endereço do serviço de análise de "
                                 "uso precisa começar com https://")
                         .isEmpty());
        qInstallMessageHandler(previous);
    }

    // However large the service's answer, the kiosk reads only its status: measured in a
    // child process that runs only the kiosk's post, next to a small answer.
    void largeAnswerKeepsMemoryBounded_data() {
        QTest::addColumn<bool>("announced");
        QTest::newRow("1.5 GB announced") << true;
        QTest::newRow("1.5 GB unannounced") << false;
    }
    void largeAnswerKeepsMemoryBounded() {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("the sanitizer's own memory hides the kiosk's");
#endif
        QFETCH(bool, announced);
        // Runs the child once against an answer of the given size and returns the numbers it
        // printed; size 0 selects the two-byte body. The handler copies its arguments because it
        // stays installed on the server after the probe returns.
        const auto probe = [this](qint64 size, bool withLength) {
            m_server->respond = [size, withLength](const HttpRequest&) {
                HttpResponse r;
                if (size > 0)
                    r.generated = size;
                else
                    r.body = "{}";
                r.noLength = !withLength;
                return r;
            };
            // The child inherits this process's environment, and with it the address and key set
            // by init().
            QProcess child;
            child.start(QStringLiteral(SONDA_COLETA), {});
            // The server runs here: the loop must turn while the child posts.
            QEventLoop loop;
            QObject::connect(&child, &QProcess::finished, &loop, &QEventLoop::quit);
            // Ends the wait if the child hangs, or never starts, in which case finished is not
            // emitted. The output then has no entregue, which reads as 0 and fails the caller's
            // check.
            QTimer::singleShot(120000, &loop, &QEventLoop::quit);
            loop.exec();
            const QByteArray out = child.readAllStandardOutput().trimmed();
            qInfo().noquote() << size << out;
            QHash<QByteArray, qint64> v;
            // "entregue=1 pico_kb=40000" becomes entregue → 1 and pico_kb → 40000. A piece without
            // "=" gets 0.
            for (const QByteArray& pair : out.split(' ')) {
                const QList<QByteArray> kv = pair.split('=');
                v.insert(kv.value(0), kv.value(1).toLongLong());
            }
            return v;
        };
        // The baseline comes from the same program, so the memory of its libraries counts on both
        // sides.
        const QHash<QByteArray, qint64> small = probe(0, true);
        QCOMPARE(small.value("entregue"), 1);
        const QHash<QByteArray, qint64> large = probe(1'500'000'000, announced);
        QCOMPARE(large.value("entregue"), 1);
        // The child prints -1 when it cannot read its peak, and that would pass the upper bound
        // below.
        QVERIFY(large.value("pico_kb") > 0);
        // The margin is 16 MiB: with a small run at 40000 kB, the large one must stay under 56384
        // kB. Holding the whole answer would add about 1,460,000 kB.
        QVERIFY2(large.value("pico_kb") < small.value("pico_kb") + 16 * 1024,
                 qPrintable(QStringLiteral("%1 kB against %2 kB")
                                .arg(large.value("pico_kb"))
                                .arg(small.value("pico_kb"))));
    }

    void linuxDevice_data() {
        QTest::addColumn<QByteArray>("uuid");
        QTest::addColumn<QByteArray>("serial");
        QTest::addColumn<QString>("expected");
        // The uuid wins over the serial number, and the file's trailing newline is dropped.
        QTest::newRow("uuid") << QByteArray("4c4c4544-0042\n") << QByteArray("ABC123\n")
                              << "4c4c4544-0042";
        QTest::newRow("empty uuid") << QByteArray("\n") << QByteArray("ABC123\n") << "ABC123";
        // A null array means that the file is not created, unlike the row above, where it exists
        // but holds only a newline. Both must fall back to the serial number.
        QTest::newRow("no uuid file") << QByteArray() << QByteArray("ABC123") << "ABC123";
        QTest::newRow("nothing") << QByteArray() << QByteArray() << "";
    }
    void linuxDevice() {
        QFETCH(QByteArray, uuid);
        QFETCH(QByteArray, serial);
        QFETCH(QString, expected);
        QTemporaryDir root;
        if (!uuid.isNull())
            writeFile(root.filePath("sys/class/dmi/id/product_uuid"), uuid);
        if (!serial.isNull())
            writeFile(root.filePath("sys/class/dmi/id/product_serial"), serial);
        writeFile(root.filePath("sys/class/dmi/id/sys_vendor"), "LENOVO\n");
        writeFile(root.filePath("etc/os-release"),
                  "NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n");
        // The paths are resolved under this root, so the test machine's own /sys and /etc do not
        // affect the result.
        LinuxDeviceInfo device(root.path());
        QCOMPARE(device.serial(), expected);
        QCOMPARE(device.manufacturer(), QStringLiteral("LENOVO"));
        QCOMPARE(device.systemName(), QStringLiteral("Linux"));
        // Taken from PRETTY_NAME without its quotes, not from the NAME line before it.
        QCOMPARE(device.systemVersion(), QStringLiteral("Debian GNU/Linux 12 (bookworm)"));
    }
};

// Creates a QCoreApplication, which gives the network code its event loop without needing a
// display.
QTEST_GUILESS_MAIN(TstColetaDados)
#include "tst_coleta_dados.moc"
