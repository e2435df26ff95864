/*
 * Sends picture addresses through the fetcher and then the decoder, against an HTTP server in this
 * same process, and checks whether a picture came out, what reason was given if not, and how many
 * requests reached the server. init() starts a new server for each data row, so the counts begin
 * at zero. Most fetches go through buscar(), which turns the event loop until the fetch ends; the
 * deadline and deletion tests drive the fetcher themselves because they need six fetches open at
 * once. Peak memory is read from a child process, as this one also holds the server. The last
 * tests call the decoder and the address check without a network.
 */
#include "fake_http_server.h"
#include "imagens_de_teste.h"
#include "produto/buscador_de_imagem.h"
#include "produto/imagem_segura.h"

#include <QEventLoop>
#include <QProcess>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

namespace {
#if defined(__SANITIZE_ADDRESS__)
// Follows the macro GCC defines under AddressSanitizer. memoriaLimitada() skips itself then, since
// shadow memory and held-back frees would count in the peak.
constexpr bool comSanitizador = true;
#else
constexpr bool comSanitizador = false;
#endif

// About sixty times the 24 MB of slack that memoriaLimitada() allows, so a fetch that kept the
// whole body could not stay under its limit.
constexpr qint64 umGigaEMeio = 1'500'000'000;

// What the fake answers, by path: pictures, huge bodies, and "/r/<address>" redirects to the
// percent-encoded address ("{base}" and "{port}" inside it stand for the fake's own).
HttpResponse responder(const HttpRequest& pedido, const QString& base) {
    const QByteArray alvo = pedido.target;
    HttpResponse r;
    if (alvo.startsWith("/r/")) {
        r.status = 302;
        r.reason = "Found";
        // Drops "/r/" and undoes the encoding done by redirecionar(): "/r/%2Fboa.png" gives
        // "/boa.png", a relative Location that the client has to resolve against this server.
        QString destino = QUrl::fromPercentEncoding(alvo.mid(3));
        // Inside a redirect the braces travel as %7B and %7D, so the replacement in
        // enderecosECorpos() passes over them and they are filled in here, after decoding.
        destino.replace(QStringLiteral("{base}"), base);
        // QUrl::port() is -1 when the address names no port; the placeholder then becomes empty.
        destino.replace(QStringLiteral("{port}"),
                        QUrl(base).port() > 0 ? QString::number(QUrl(base).port()) : QString());
        r.headers = "Location: " + destino.toUtf8() + "\r\n";
    } else if (alvo == "/boa.png") {
        r.body = ImagensDeTeste::png(640, 480);
    } else if (alvo == "/gigante.png") {
        r.body = ImagensDeTeste::pngGigante();
    } else if (alvo == "/local.svg") {
        r.body = ImagensDeTeste::svgComArquivoLocal();
    } else if (alvo == "/enorme-anunciada") {
        r.generated = umGigaEMeio;
    } else if (alvo == "/enorme") {
        r.generated = umGigaEMeio;
        // With no length given, a client can find the body too large only by counting what
        // arrives.
        r.noLength = true;
    } else if (alvo == "/calada") {
        return HttpResponse::silence();
    } else {
        r.status = 404;
        r.reason = "Not Found";
    }
    return r;
}

QString redirecionar(const QString& destino) {
    return QStringLiteral("/r/") + QString::fromLatin1(QUrl::toPercentEncoding(destino));
}
}  // namespace

// The server shares the thread with the tests, so whatever waits here must keep the event loop
// turning (QTRY macros, qWait, a nested loop); a blocking wait would stop the answers too.
class TstBuscadorDeImagem : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeHttpServer> m_servidor;

    // The fake answers as the pairing's own store server would: its host is allowed.
    PoliticaDeBusca politicaDoTeste() const {
        // Only the numeric address is listed. That is why a redirect to "localhost" on the same
        // port is still expected to be refused.
        PoliticaDeBusca p;
        p.hostsPermitidos << QStringLiteral("127.0.0.1");
        return p;
    }

    // What one fetch and decode came to. motivo comes from the fetcher when the fetch failed, and
    // from the decoder when bytes did arrive.
    struct Saida {
        bool carregou = false;
        QImage imagem;
        QString motivo;
    };
    // Runs one fetch to its end and decodes what it brought. The fetcher and the fetch's owner are
    // locals, so nothing of it outlives the call.
    Saida buscar(const QString& endereco, const PoliticaDeBusca& politica) {
        BuscadorDeImagem buscador(politica);
        QObject dono;
        BuscaDeImagem* busca = buscador.buscar(QUrl(endereco), &dono);
        // The spies are connected after the fetch has started, so even an address refused at once
        // must be reported later, from the event loop. A signal sent inside buscar() would be
        // missed and the wait below would run out.
        QSignalSpy ok(busca, &BuscaDeImagem::concluida);
        QSignalSpy erro(busca, &BuscaDeImagem::falhou);
        // On failure the QTRY macros leave the enclosing function with a plain return, which does
        // not compile in one that returns a Saida. The lambda gives them a void function to leave.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(ok.size() + erro.size() > 0, 30000); }();
        Saida s;
        if (!ok.isEmpty()) {
            // The 640x480 test picture fits this box and must come back at its own size, which
            // enderecosECorpos() compares.
            const ImagemSegura::Resultado r =
                ImagemSegura::decodificar(ok.first().first().toByteArray(), QSize(800, 600));
            s.carregou = !r.imagem.isNull();
            s.imagem = r.imagem;
            s.motivo = r.motivo;
        } else {
            s.motivo = erro.first().first().toString();
        }
        // Ended exactly once.
        QTest::qWait(50);
        // The short wait above gives a second signal time to show up. QVERIFY cannot be used here,
        // since it returns without a value, so a wrong count stops the whole run.
        if (ok.size() + erro.size() != 1)
            qFatal("a fetch ended more than once");
        return s;
    }

private Q_SLOTS:
    void init() {
        m_servidor = std::make_unique<FakeHttpServer>();
        const QString base = m_servidor->url();
        m_servidor->respond = [base](const HttpRequest& p) { return responder(p, base); };
    }
    void cleanup() { m_servidor.reset(); }

    // Every address and body a peer may send: only a plain raster picture, from the allowed
    // server or the open internet, is shown; nothing else is even asked for where it points.
    void enderecosECorpos_data() {
        QTest::addColumn<QString>("endereco");  // "{base}", "{port}": the fake's
        QTest::addColumn<bool>("carrega");
        QTest::addColumn<int>("pedidos");  // requests the fake saw

        // The request count tells where a fetch stopped: 0 means refused before anything was sent,
        // 1 that it ended with the first answer, 2 that one redirect was followed.
        QTest::newRow("boa PNG") << "{base}/boa.png" << true << 1;
        QTest::newRow("redirect on the same server")
            << "{base}" + redirecionar("/boa.png") << true << 2;
        QTest::newRow("file:") << "file:///etc/hostname" << false << 0;
        QTest::newRow("qrc:") << "qrc:/assets/logo.png" << false << 0;
        QTest::newRow("data:") << "data:image/png;base64,iVBORw0KGgo=" << false << 0;
        QTest::newRow("ftp:") << "ftp://127.0.0.1/boa.png" << false << 0;
        QTest::newRow("no host") << "http:///boa.png" << false << 0;
        QTest::newRow("redirect to file:")
            << "{base}" + redirecionar("file:///etc/hostname") << false << 1;
        QTest::newRow("redirect to qrc:")
            << "{base}" + redirecionar("qrc:/assets/logo.png") << false << 1;
        QTest::newRow("redirect to loopback by name")
            << "{base}" + redirecionar("http://localhost:{port}/boa.png") << false << 1;
        QTest::newRow("redirect to another loopback address")
            << "{base}" + redirecionar("http://127.0.0.2:{port}/boa.png") << false << 1;
        QTest::newRow("redirect to IPv6 loopback")
            << "{base}" + redirecionar("http://[::1]:{port}/boa.png") << false << 1;
        QTest::newRow("redirect to IPv4-mapped loopback")
            << "{base}" + redirecionar("http://[::ffff:127.0.0.1]:{port}/boa.png") << false << 1;
        QTest::newRow("redirect to a private address")
            << "{base}" + redirecionar("http://192.168.0.10/boa.png") << false << 1;
        QTest::newRow("redirect to link-local metadata")
            << "{base}" + redirecionar("http://169.254.169.254/latest/meta-data") << false << 1;
        QTest::newRow("redirect to unspecified")
            << "{base}" + redirecionar("http://0.0.0.0:{port}/boa.png") << false << 1;
        // The first answer leads to "{base}/r/x"; that one answers with Location "x", which
        // resolves to "/r/x" again, without end. Six requests are the first one and five followed
        // redirects.
        QTest::newRow("redirect loop") << "{base}" + redirecionar("{base}/r/x") << false << 6;
        QTest::newRow("1.5 GB announced") << "{base}/enorme-anunciada" << false << 1;
        QTest::newRow("1.5 GB unannounced") << "{base}/enorme" << false << 1;
        QTest::newRow("7000x4500 PNG") << "{base}/gigante.png" << false << 1;
        QTest::newRow("SVG with a local image") << "{base}/local.svg" << false << 1;
        QTest::newRow("404") << "{base}/nada.png" << false << 1;
    }
    void enderecosECorpos() {
        QFETCH(QString, endereco);
        QFETCH(bool, carrega);
        QFETCH(int, pedidos);
        endereco.replace(QStringLiteral("{base}"), m_servidor->url());
        endereco.replace(QStringLiteral("{port}"), QString::number(m_servidor->port()));
        const Saida s = buscar(endereco, politicaDoTeste());
        // Prints the reason with a mismatch; comparing two bools alone would lose it.
        QVERIFY2(s.carregou == carrega, qPrintable(s.motivo));
        QCOMPARE(m_servidor->requests().size(), pedidos);
        if (carrega) {
            // Scaled down to the room it gets, in proportion.
            QCOMPARE(s.imagem.size(), QSize(640, 480));
        } else {
            // Whichever stage refuses, it must say why.
            QVERIFY(!s.motivo.isEmpty());
        }
    }

    // The test server is reached only because the policy names it: without that, loopback
    // is refused before anything is sent, by address or by name.
    void servidorInternoSoQuandoPermitido_data() {
        QTest::addColumn<QString>("host");
        QTest::newRow("by address") << "127.0.0.1";
        QTest::newRow("by name") << "localhost";
    }
    void servidorInternoSoQuandoPermitido() {
        QFETCH(QString, host);
        const QString endereco =
            QStringLiteral("http://%1:%2/boa.png").arg(host).arg(m_servidor->port());
        // A default policy names no host, so the address that loads in the "boa PNG" row is
        // refused here.
        const Saida s = buscar(endereco, PoliticaDeBusca{});
        QVERIFY(!s.carregou);
        // Ties the failure to the internal-address rule; a plain connection error would leave
        // carregou false as well.
        QVERIFY2(s.motivo.contains(QStringLiteral("interno")), qPrintable(s.motivo));
        QCOMPARE(m_servidor->requests().size(), 0);
    }

    // A server that never answers gives up at the deadline, and the connection goes with it:
    // the next picture from the same server still comes (the manager keeps six per host).
    void prazoLiberaAConexao() {
        PoliticaDeBusca p = politicaDoTeste();
        // The last fetch of this test runs under the same policy, so the good picture has to
        // arrive within these 300 ms too.
        p.prazo = std::chrono::milliseconds(300);
        BuscadorDeImagem buscador(p);
        QObject dono;
        QList<QSignalSpy*> falhas;
        // These take up every connection the manager opens to one host. With five, the last fetch
        // would find a free one and prove nothing.
        for (int i = 0; i < 6; ++i)
            falhas << new QSignalSpy(buscador.buscar(QUrl(m_servidor->url() + "/calada"), &dono),
                                     &BuscaDeImagem::falhou);
        for (QSignalSpy* f : falhas)
            QTRY_COMPARE(f->size(), 1);
        // Only the spies are deleted. The ended fetches still belong to dono, so their connections
        // must have been freed by the deadline and not by deletion.
        qDeleteAll(falhas);
        BuscaDeImagem* boa = buscador.buscar(QUrl(m_servidor->url() + "/boa.png"), &dono);
        QSignalSpy ok(boa, &BuscaDeImagem::concluida);
        QTRY_COMPARE(ok.size(), 1);
    }

    // Deleting a fetch midway aborts it: nothing is emitted, and its connection is free at
    // once for the next picture from that server (six waiting ones would block it).
    void apagarInterrompe() {
        BuscadorDeImagem buscador(politicaDoTeste());
        // Owns the six fetches and lives on the heap, so that one delete in mid-flight takes all
        // of them.
        auto* donos = new QObject;
        QList<QSignalSpy*> sinais;
        for (int i = 0; i < 6; ++i) {
            BuscaDeImagem* b = buscador.buscar(QUrl(m_servidor->url() + "/calada"), donos);
            sinais << new QSignalSpy(b, &BuscaDeImagem::concluida)
                   << new QSignalSpy(b, &BuscaDeImagem::falhou);
        }
        // All six must have reached the server before they are deleted; otherwise the test would
        // not show that connections in use are given back.
        QTRY_COMPARE(m_servidor->requests().size(), 6);
        delete donos;
        QObject dono;
        BuscaDeImagem* boa = buscador.buscar(QUrl(m_servidor->url() + "/boa.png"), &dono);
        QSignalSpy ok(boa, &BuscaDeImagem::concluida);
        QTRY_COMPARE(ok.size(), 1);
        // Checked last, because the good fetch kept the event loop turning and so gave a late
        // signal time to arrive.
        for (QSignalSpy* s : sinais)
            QCOMPARE(s->size(), 0);
        qDeleteAll(sinais);
    }

    // Memory, measured in a child process that runs only the kiosk's fetch and decode: the
    // large bodies cost no more than a small picture does, give or take the body cap.
    void memoriaLimitada_data() {
        QTest::addColumn<QString>("caminho");
        QTest::newRow("1.5 GB announced") << "/enorme-anunciada";
        QTest::newRow("1.5 GB unannounced") << "/enorme";
        QTest::newRow("7000x4500 PNG") << "/gigante.png";
    }
    void memoriaLimitada() {
        if (comSanitizador)
            QSKIP("the sanitizer's own memory hides the kiosk's");
        QFETCH(QString, caminho);
        // Runs the probe on one path and returns the pairs it prints: "carregou=1 pico_kb=51200"
        // becomes carregou 1 and pico_kb 51200. A key that was not printed reads as 0.
        const auto sondar = [this](const QString& c) {
            QProcess sonda;
            sonda.start(QStringLiteral(SONDA_BUSCA_IMAGEM),
                        {m_servidor->url() + c, QStringLiteral("127.0.0.1")});
            // The server runs here: the loop must turn while the child fetches.
            QEventLoop loop;
            QObject::connect(&sonda, &QProcess::finished, &loop, &QEventLoop::quit);
            // A child that cannot be started never emits finished, so this timer ends the wait.
            // One still running after two minutes is killed when sonda is destroyed.
            QTimer::singleShot(120000, &loop, &QEventLoop::quit);
            loop.exec();
            const QByteArray saida = sonda.readAllStandardOutput();
            qInfo().noquote() << c << saida.trimmed();
            QHash<QByteArray, qint64> v;
            for (const QByteArray& par : saida.trimmed().split(' ')) {
                const QList<QByteArray> kv = par.split('=');
                v.insert(kv.value(0), kv.value(1).toLongLong());
            }
            return v;
        };
        // The small picture gives the cost of the process, Qt and one ordinary decode; the large
        // body is held against that, not against a fixed figure.
        const QHash<QByteArray, qint64> base = sondar(QStringLiteral("/boa.png"));
        QCOMPARE(base.value("carregou"), 1);
        const QHash<QByteArray, qint64> grande = sondar(caminho);
        QCOMPARE(grande.value("carregou"), 0);
        // A child that printed nothing also reads as carregou 0, which would pass for a refusal. A
        // real peak shows that it ran to its end.
        QVERIFY(grande.value("pico_kb") > 0);
        // The slack is 24 * 1024 kB, or 24 MB. The 7000x4500 picture would take 126 MB at four
        // bytes a pixel, so decoding it first and refusing it afterwards fails here.
        QVERIFY2(grande.value("pico_kb") < base.value("pico_kb") + 24 * 1024,
                 qPrintable(QStringLiteral("%1 kB against %2 kB")
                                .arg(grande.value("pico_kb"))
                                .arg(base.value("pico_kb"))));
    }

    // The same decode bounds for bytes that come inside an answer (the ERP's row, the
    // cloud's Base64).
    void decodificacao_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QSize>("esperado");  // invalid: refused
        QTest::newRow("PNG within the box") << ImagensDeTeste::png(150, 150) << QSize(150, 150);
        QTest::newRow("PNG larger than the box")
            << ImagensDeTeste::png(1600, 1200) << QSize(800, 600);
        QTest::newRow("7000x4500 PNG") << ImagensDeTeste::pngGigante() << QSize();
        // Ten rows at one bit a pixel keep both the file and the pixel count tiny, so only the
        // width can be the cause of the refusal.
        QTest::newRow("4097 wide") << ImagensDeTeste::png(4097, 10, QImage::Format_Mono) << QSize();
        QTest::newRow("SVG") << ImagensDeTeste::svgComArquivoLocal() << QSize();
        QTest::newRow("garbage") << QByteArray("not a picture") << QSize();
        // A PNG's signature and header chunk take 33 bytes, so these 40 still announce 150x150;
        // the picture breaks off where its data should follow.
        QTest::newRow("truncated PNG") << ImagensDeTeste::png(150, 150).left(40) << QSize();
        QTest::newRow("empty") << QByteArray() << QSize();
        // The picture in front is the one accepted in the first row, so the refusal has to come
        // from the number of bytes.
        QTest::newRow("PNG of 17 MB")
            << ImagensDeTeste::png(150, 150) + QByteArray(17 * 1024 * 1024, '\0') << QSize();
    }
    void decodificacao() {
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, esperado);
        const ImagemSegura::Resultado r = ImagemSegura::decodificar(bytes, QSize(800, 600));
        QCOMPARE(r.imagem.isNull(), !esperado.isValid());
        if (esperado.isValid())
            QCOMPARE(r.imagem.size(), esperado);
        // A reason is given exactly when there is no picture.
        QCOMPARE(r.motivo.isEmpty(), esperado.isValid());
    }

    void enderecosInternos_data() {
        QTest::addColumn<QString>("endereco");
        QTest::addColumn<bool>("interno");
        const std::pair<const char*, bool> casos[] = {{"127.0.0.1", true},
                                                      {"127.9.9.9", true},
                                                      {"0.0.0.0", true},
                                                      {"10.1.2.3", true},
                                                      {"172.16.0.1", true},
                                                      {"172.31.255.255", true},
                                                      {"192.168.1.1", true},
                                                      {"169.254.169.254", true},
                                                      {"100.64.0.1", true},
                                                      {"224.0.0.1", true},
                                                      {"255.255.255.255", true},
                                                      {"::1", true},
                                                      {"::", true},
                                                      {"fe80::1", true},
                                                      {"fd00::1", true},
                                                      {"ff02::1", true},
                                                      {"::ffff:10.0.0.1", true},
                                                      {"8.8.8.8", false},
                                                      {"172.32.0.1", false},
                                                      {"200.160.2.3", false},
                                                      {"2001:4860::8888", false},
                                                      {"::ffff:8.8.8.8", false}};
        for (const auto& [e, i] : casos)
            QTest::newRow(e) << QString::fromLatin1(e) << i;
    }
    void enderecosInternos() {
        QFETCH(QString, endereco);
        QFETCH(bool, interno);
        QCOMPARE(ImagemSegura::enderecoInterno(QHostAddress(endereco)), interno);
    }
};

// Runs under a QCoreApplication, without a display; decoding into a QImage needs no more.
QTEST_GUILESS_MAIN(TstBuscadorDeImagem)
#include "tst_buscador_de_imagem.moc"
