/*
 * Drives the Velto product client against a fake HTTP server on the loopback address and checks
 * both sides: the request that arrives and the product or failure message that comes back. Each
 * test sets the server's respond function, builds a hub through novoHub() or directly, awaits a
 * call and then reads the recorded requests. The hub reads its pairing from the fixture, and the
 * keys and the cloud address from environment variables, so these must be in place before a
 * lookup. init() rebuilds fixture, server and network manager for every test, while the AES
 * variables are set once for the whole run.
 */
#include "fake_http_server.h"
#include "produto/connectivity_utils.h"
#include "produto/encrypter_aes.h"
#include "produto/produto_exceptions.h"
#include "produto/produto_hub_velto.h"
#include "produto/velto_cloud_api.h"
#include "produto_fixture.h"

#include <QJsonDocument>
#include <QtTest>

namespace {
// Sent as the "chave" header; the lookup test expects it to arrive unchanged.
const QByteArray chave = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
// The two raw literals join into one JSON object. The image comes as base64 text and its URL as
// null, so one answer covers a field that is present and one that is absent.
const QByteArray produtoJson =
    R"({"descricao":"Feijão Carioca","preco":8.99,"codigoBarra":"7891","unidade":"UN",)"
    R"("bytesImagemPrincipal":"iVBORw0KGgo=","urlImagemPrincipal":null})";
}  // namespace

class TstVeltoCloudApi : public QObject {
    Q_OBJECT

    std::unique_ptr<ProdutoFixture> m_fixture;
    // Declared after the fixture and rebuilt for every test, so the recorded requests start empty
    // each time.
    std::unique_ptr<FakeHttpServer> m_servidor;
    std::shared_ptr<QNetworkAccessManager> m_rede;

    // Replaces the pairing instead of adding one: the old entries are removed first, so that the
    // new one is the only one a hub can find. The port is text because an empty port is a case of
    // its own in baseAddress().
    void vincularLocal(const QString& porta, bool servidorLocal = true) {
        for (const auto& v : m_fixture->vinculacaoService()->getAll())
            m_fixture->vinculacaoService()->remove(v);
        m_fixture->vincular(AplicativoEnum::velto, QStringLiteral("127.0.0.1"), porta,
                            servidorLocal);
    }
    // Every call gives a new hub and client, but all of them share m_rede and so its pool of
    // connections. The timeout here is the transfer time-out; the overall deadline is set
    // separately with setPrazo().
    std::shared_ptr<ProdutoHubVelto> novoHub(
        std::chrono::milliseconds timeout = VeltoCloudApi::timeoutDefault) {
        return std::make_shared<ProdutoHubVelto>(
            std::make_shared<VeltoCloudApi>(m_fixture->vinculacaoService(), m_rede, timeout));
    }
    // The raw target of the latest request, still percent-encoded. At least one request must have
    // arrived, since last() must not be called on an empty list.
    QByteArray alvo() const { return m_servidor->requests().last().target; }
    // After a hostile answer the next lookup, answered properly, finds its product.
    void seguinteEncontrado() {
        m_servidor->respond = [](const HttpRequest&) {
            return HttpResponse{200, "OK", produtoJson};
        };
        // A new hub on the same network manager, so a connection left in a bad state by the
        // earlier answer would show here.
        const auto produto = awaitTask(novoHub()->getProduto(QStringLiteral("7891")));
        QVERIFY(produto);
        QCOMPARE(produto->descricao, QStringLiteral("Feijão Carioca"));
    }

private Q_SLOTS:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        // Environment variables belong to the process and outlive a test. A test that changes an
        // AES value has to put it back, whereas the cloud address is set again by init().
        qputenv("TARVIO_CLOUD_API_KEY", chave);
        qputenv("TARVIO_AES_KEY", "0123456789abcdef0123456789abcdef");
        qputenv("TARVIO_AES_IV", "abcdef9876543210");
    }
    void init() {
        m_fixture = std::make_unique<ProdutoFixture>();
        // The server must exist before the lines below can ask for its address and port, and the
        // fixture before vincularLocal() can store a pairing.
        m_servidor = std::make_unique<FakeHttpServer>();
        m_rede = std::make_shared<QNetworkAccessManager>();
        // The cloud address is a second path on the same loopback server.
        qputenv("TARVIO_CLOUD_API_URL",
                (m_servidor->url() + QStringLiteral("/nuvem/api")).toUtf8());
        vincularLocal(QString::number(m_servidor->port()));
    }
    void cleanup() {
        // The network manager goes first, so the client's connections are closed while the server
        // still exists.
        m_rede.reset();
        m_servidor.reset();
        m_fixture.reset();
    }

    void lookupThroughLocalServer() {
        m_servidor->respond = [](const HttpRequest&) {
            return HttpResponse{200, "OK", produtoJson};
        };
        const auto produto = awaitTask(novoHub()->getProduto(QStringLiteral("7891")));
        QVERIFY(produto);
        QCOMPARE(produto->descricao, QStringLiteral("Feijão Carioca"));
        QCOMPARE(produto->preco, 8.99);
        // The expected value is the decoded bytes, not the base64 text that was in the JSON.
        QCOMPARE(produto->imagem.bytesImagemPrincipal, QByteArray::fromBase64("iVBORw0KGgo="));
        QVERIFY(!produto->imagem.urlImagemPrincipal);
        // A reference into the server's list: it is used only while no further request is made.
        const HttpRequest& p = m_servidor->requests().last();
        QCOMPARE(p.method, QByteArray("GET"));
        QCOMPARE(p.target, QByteArray("/api/v1/Ombrel/7891"));
        QCOMPARE(p.headers.value("chave"), chave);
        QCOMPARE(p.headers.value("cpfcnpj"), QByteArray("11222333000181"));
        QCOMPARE(p.headers.value("isombrel"), QByteArray("true"));
    }

    // The header carries the document without its mask; an alphanumeric CNPJ keeps its
    // letters, in upper case.
    void documentoNoCabecalho_data() {
        QTest::addColumn<QString>("cpfCnpj");
        QTest::addColumn<QByteArray>("cabecalho");
        QTest::newRow("cnpj") << "11.222.333/0001-81" << QByteArray("11222333000181");
        QTest::newRow("cpf") << "529.982.247-25" << QByteArray("52998224725");
        // Dots, slash and dash go and the letters are raised: 12.abc.345/01de-35 becomes
        // 12ABC34501DE35, still fourteen characters.
        QTest::newRow("alphanumeric cnpj") << "12.abc.345/01de-35" << QByteArray("12ABC34501DE35");
    }
    void documentoNoCabecalho() {
        QFETCH(QString, cpfCnpj);
        QFETCH(QByteArray, cabecalho);
        for (const auto& v : m_fixture->vinculacaoService()->getAll())
            m_fixture->vinculacaoService()->remove(v);
        // Paired by hand instead of through vincularLocal(), which has no parameter for the
        // document.
        m_fixture->vincular(AplicativoEnum::velto, QStringLiteral("127.0.0.1"),
                            QString::number(m_servidor->port()), true, cpfCnpj);
        m_servidor->respond = [](const HttpRequest&) {
            // A 204 means "no product" and is no failure, so the lookup ends normally and only the
            // header matters here.
            return HttpResponse{204, "No Content", {}};
        };
        QVERIFY(!awaitTask(novoHub()->getProduto(QStringLiteral("7891"))));
        QCOMPARE(m_servidor->requests().last().headers.value("cpfcnpj"), cabecalho);
    }

    // Whatever the scanner typed stays one path segment that decodes to the same text.
    void barcodeIsOneSegment_data() {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QByteArray>("segmento");
        // Unescaped, this code would climb out of the product route and reach the password route.
        // With each slash sent as %2F it stays a single segment; the dots need no escape because
        // they do not stand alone.
        QTest::newRow("slash") << "../OmbrelConfig/senha"
                               << QByteArray("..%2FOmbrelConfig%2Fsenha");
        QTest::newRow("query") << "1?senha=1" << QByteArray("1%3Fsenha%3D1");
        QTest::newRow("fragment") << "1#x" << QByteArray("1%23x");
        QTest::newRow("space") << "78 91" << QByteArray("78%2091");
        // Letters outside ASCII are escaped byte by byte in UTF-8: ç is C3 A7 and ã is C3 A3,
        // while the o stays as it is.
        QTest::newRow("accent") << "ção" << QByteArray("%C3%A7%C3%A3o");
        // The percent sign must itself be escaped, or the server would read it as the start of an
        // escape.
        QTest::newRow("percent") << "50%" << QByteArray("50%25");
    }
    void barcodeIsOneSegment() {
        QFETCH(QString, codigo);
        QFETCH(QByteArray, segmento);
        m_servidor->respond = [](const HttpRequest&) {
            return HttpResponse{204, "No Content", {}};
        };
        QVERIFY(!awaitTask(novoHub()->getProduto(codigo)));
        QCOMPARE(alvo(), QByteArray("/api/v1/Ombrel/") + segmento);
        // Checks the table against itself: the expected segment must decode to the code that was
        // scanned.
        QCOMPARE(QString::fromUtf8(QByteArray::fromPercentEncoding(segmento)), codigo);
    }

    // "." and ".." would be read as steps up the path: no request, no product.
    void dotSegmentsAreNotSent() {
        // Escaping cannot help here, since %2E is equivalent to a plain dot in a URL. The client
        // therefore has to answer without the network.
        QVERIFY(!awaitTask(novoHub()->getProduto(QStringLiteral(".."))));
        QVERIFY(!awaitTask(novoHub()->getProduto(QStringLiteral("."))));
        QVERIFY(m_servidor->requests().isEmpty());
    }

    // An empty "falha" means the lookup must succeed. For an error status the body is the message
    // if there is one, and a fixed text otherwise; the unexpected 202 without a body reports its
    // reason phrase.
    void getStatuses_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("frase");
        QTest::addColumn<QByteArray>("corpo");
        QTest::addColumn<QString>("falha");
        QTest::newRow("204 no product") << 204 << QByteArray("No Content") << QByteArray() << "";
        QTest::newRow("202 unexpected")
            << 202 << QByteArray("Accepted") << QByteArray() << "Accepted";
        QTest::newRow("404 with body")
            << 404 << QByteArray("Not Found") << QByteArray(R"({"mensagem":"rota"})")
            << R"({"mensagem":"rota"})";
        QTest::newRow("500 without body") << 500 << QByteArray("Internal Server Error")
                                          << QByteArray() << "Erro ao buscar dados.";
        QTest::newRow("401 on GET")
            << 401 << QByteArray("Unauthorized") << QByteArray("negado") << "negado";
        // Valid JSON is not enough: the top level must be an object, and the message quotes what
        // came instead.
        QTest::newRow("200 not an object")
            << 200 << QByteArray("OK") << QByteArray("[1]") << "Resposta inválida do servidor: [1]";
        // A number inside quotes is refused, not converted, and the message names the field.
        QTest::newRow("200 price as text")
            << 200 << QByteArray("OK")
            << QByteArray(R"({"descricao":"X","preco":"10","codigoBarra":"1","unidade":"UN"})")
            << "Campo \"preco\" do produto não é um número real.";
    }
    void getStatuses() {
        QFETCH(int, status);
        QFETCH(QByteArray, frase);
        QFETCH(QByteArray, corpo);
        QFETCH(QString, falha);
        // Captured by value because the server keeps this function after the test's own variables
        // are gone.
        m_servidor->respond = [=](const HttpRequest&) {
            return HttpResponse{status, frase, corpo};
        };
        QCOMPARE(falhaDe(novoHub()->getProduto(QStringLiteral("1"))), falha);
    }

    // Any of the listed 2xx answers accepts the password, whatever the body. A 401 has a fixed
    // message here, unlike the product lookup, which shows the body; other errors show the body or
    // a default text.
    void validarSenha_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("corpo");
        QTest::addColumn<QString>("falha");
        QTest::newRow("200") << 200 << QByteArray(R"({"ok":true})") << "";
        QTest::newRow("204") << 204 << QByteArray() << "";
        QTest::newRow("401") << 401 << QByteArray() << "Senha inválida";
        QTest::newRow("500") << 500 << QByteArray("falhou") << "falhou";
        QTest::newRow("503 empty") << 503 << QByteArray() << "Erro ao enviar os dados.";
    }
    void validarSenha() {
        QFETCH(int, status);
        QFETCH(QByteArray, corpo);
        QFETCH(QString, falha);
        m_servidor->respond = [=](const HttpRequest&) { return HttpResponse{status, "X", corpo}; };
        // The failure is compared first, which also waits for the call to end; only then is the
        // request there to be read.
        QCOMPARE(falhaDe(novoHub()->validarSenha(QStringLiteral("1234"))), falha);
        const HttpRequest& p = m_servidor->requests().last();
        QCOMPARE(p.method, QByteArray("POST"));
        QCOMPARE(p.target, QByteArray("/api/v1/OmbrelConfig/senha"));
        QCOMPARE(p.headers.value("content-type"), QByteArray("application/json"));
        // The password travels encrypted, exactly as the command-line tool encrypts it.
        QCOMPARE(QJsonDocument::fromJson(p.body).toVariant().toMap(),
                 (QVariantMap{{"senha", "dqODs1Pkh/9CqGXQx6gUIw=="}}));
    }

    // A pairing is checked with the server at most once in three minutes, counted from the last
    // check that succeeded. The test moves a clock of its own, so it needs no real waiting.
    void monitorarVinculoThrottle() {
        int validacoes = 0;
        int status = 200;
        // Captured by reference on purpose: the test changes the status between calls and reads
        // the count. Only requests to the validation route are counted.
        m_servidor->respond = [&](const HttpRequest& p) {
            if (p.target == "/api/v1/OmbrelVinculacao/validar")
                ++validacoes;
            return HttpResponse{status, "X", {}};
        };
        const auto hub = novoHub();
        QDateTime agora = QDateTime::currentDateTime();
        // The hub asks this function for the time, so each later change to agora is a step of its
        // clock.
        hub->setRelogio([&agora] { return agora; });
        int desvinculado = 0;
        // The action is a coroutine that uses its captures through the lambda object, so acao must
        // stay alive until every started run has ended.
        auto acao = [&desvinculado]() -> QCoro::Task<> {
            ++desvinculado;
            co_return;
        };
        const VinculacaoModel v = *m_fixture->vinculacaoService()->getFirst();

        awaitTask(hub->monitorarVinculo(acao, v));
        QCOMPARE(validacoes, 1);
        QCOMPARE(QJsonDocument::fromJson(m_servidor->requests().last().body).toVariant().toMap(),
                 (QVariantMap{{"idVinculacao", "vinc-42"}}));
        // 179 seconds after the first check, one short of the limit, so the count stays at 1. The
        // added second below makes exactly 180, which is already enough for the second check.
        agora = agora.addSecs(2 * 60 + 59);
        awaitTask(hub->monitorarVinculo(acao, v));
        QCOMPARE(validacoes, 1);
        agora = agora.addSecs(1);
        awaitTask(hub->monitorarVinculo(acao, v));
        QCOMPARE(validacoes, 2);

        // Revoked: the action runs, nothing is recorded, and the next call checks again.
        status = 401;
        // Three minutes after the second check the third is due and is refused. Had the refusal
        // been recorded as a check, the call right after it, with the clock unmoved, would be
        // skipped and the count would stop at 3 instead of 4.
        agora = agora.addSecs(3 * 60);
        awaitTask(hub->monitorarVinculo(acao, v));
        // Waited for, not compared at once, so the test does not depend on the action having
        // finished when monitorarVinculo() returns.
        QTRY_COMPARE(desvinculado, 1);
        awaitTask(hub->monitorarVinculo(acao, v));
        QCOMPARE(validacoes, 4);
        QTRY_COMPARE(desvinculado, 2);

        // A server error is no revocation: it comes out as a failure of the call, where a 401 ran
        // the action.
        status = 500;
        agora = agora.addSecs(3 * 60);
        QCOMPARE(falhaDe(hub->monitorarVinculo(acao, v)),
                 QStringLiteral("Erro ao enviar os dados."));
        QCOMPARE(falhaDe(hub->validarVinculacao(QStringLiteral("x"))),
                 QStringLiteral("Erro ao enviar os dados."));
        // Called directly, the validation has no action to run, so the same 401 is reported as a
        // failure message.
        status = 401;
        QCOMPARE(falhaDe(hub->validarVinculacao(QStringLiteral("x"))),
                 QStringLiteral("Vinculação não realizada!"));
    }

    // Which base address a client uses depends on its own pairing only.
    void baseAddress() {
        m_servidor->respond = [](const HttpRequest&) {
            return HttpResponse{204, "No Content", {}};
        };
        const QString porta = QString::number(m_servidor->port());

        // The path tells the two bases apart: the store's server is asked at /api, the cloud at
        // the /nuvem/api prefix that init() put in the environment. Both arrive at the same fake
        // server.
        QVERIFY(!awaitTask(novoHub()->getProduto(QStringLiteral("1"))));
        QCOMPARE(alvo(), QByteArray("/api/v1/Ombrel/1"));

        // Host and port are still filled in; only the flag is off, and that alone sends the lookup
        // to the cloud.
        vincularLocal(porta, false);
        QVERIFY(!awaitTask(novoHub()->getProduto(QStringLiteral("1"))));
        QCOMPARE(alvo(), QByteArray("/nuvem/api/v1/Ombrel/1"));

        vincularLocal(QString(), true);  // a local server without a port: the cloud
        QVERIFY(!awaitTask(novoHub()->getProduto(QStringLiteral("1"))));
        QCOMPARE(alvo(), QByteArray("/nuvem/api/v1/Ombrel/1"));

        // The pairing still has no port, so the cloud address is needed, and now it is empty. The
        // lookup must name the missing setting.
        qputenv("TARVIO_CLOUD_API_URL", "");
        const QString falha = falhaDe(novoHub()->getProduto(QStringLiteral("1")));
        QVERIFY2(falha.startsWith(QStringLiteral("Configuração ausente: endereço da API do Velto")),
                 qPrintable(falha));

        // The key goes to the cloud over TLS only: a plain address elsewhere than this
        // computer is refused before anything is sent. The store's server above keeps http.
        const qsizetype pedidos = m_servidor->requests().size();
        qputenv("TARVIO_CLOUD_API_URL", "http://api.velto.example/nuvem/api");
        const QString inseguro = falhaDe(novoHub()->getProduto(QStringLiteral("1")));
        QVERIFY2(inseguro.startsWith(QStringLiteral("Configuração inválida: endereço da API do "
                                                    "Velto precisa começar com https://")),
                 qPrintable(inseguro));
        QCOMPARE(m_servidor->requests().size(), pedidos);
    }

    // Without a pairing there is neither a document to send nor a server to choose, so the lookup
    // fails before any request.
    void noPairing() {
        for (const auto& v : m_fixture->vinculacaoService()->getAll())
            m_fixture->vinculacaoService()->remove(v);
        QCOMPARE(falhaDe(novoHub()->getProduto(QStringLiteral("1"))),
                 QStringLiteral("Dispositivo não vinculado"));
        QVERIFY(m_servidor->requests().isEmpty());
    }

    void deadServers() {
        m_servidor->respond = [](const HttpRequest&) {
            HttpResponse r;
            // The server takes the request and stays silent, so it is the 300 ms transfer time-out
            // that ends the lookup. The single recorded request shows that the client does not try
            // again.
            r.answer = false;
            return r;
        };
        QCOMPARE(falhaDe(novoHub(std::chrono::milliseconds(300))->getProduto(QStringLiteral("1"))),
                 QStringLiteral("Tempo limite de conexão excedido."));
        QCOMPARE(m_servidor->requests().size(), 1);

        // Listening without a port number lets the system pick a free one. It is read before
        // close(), after which serverPort() gives 0, and then nothing listens there and the
        // connection is refused.
        QTcpServer livre;
        QVERIFY(livre.listen(QHostAddress::LocalHost));
        const QString porta = QString::number(livre.serverPort());
        livre.close();
        vincularLocal(porta);
        QCOMPARE(falhaDe(novoHub()->getProduto(QStringLiteral("1"))),
                 QStringLiteral("Não foi possível se conectar com o servidor"));
    }

    // Hostile answers end in a short, clear failure.
    void hostileAnswers_data() {
        QTest::addColumn<int>("status");
        // In units of 1024 * 1024 bytes. The size limit has to hold when the length is announced,
        // when it is not, and for an error page as much as for a product.
        QTest::addColumn<qint64>("gerado");
        QTest::addColumn<bool>("semTamanho");
        QTest::addColumn<QString>("falha");
        const QString grande =
            QStringLiteral("Resposta do servidor grande demais (mais de 16 MB).");
        QTest::newRow("100 MB product, announced") << 200 << qint64(100) << false << grande;
        QTest::newRow("100 MB product, unannounced") << 200 << qint64(100) << true << grande;
        QTest::newRow("20 MB error page") << 500 << qint64(20) << true << grande;
    }
    void hostileAnswers() {
        QFETCH(int, status);
        QFETCH(qint64, gerado);
        QFETCH(bool, semTamanho);
        QFETCH(QString, falha);
        m_servidor->respond = [=](const HttpRequest&) {
            HttpResponse r{status, "X", {}};
            // The multiplication is done in qint64, as gerado is one: 100 gives 104,857,600 bytes.
            // The server generates them, so the test holds no such body.
            r.generated = gerado * 1024 * 1024;
            r.noLength = semTamanho;
            return r;
        };
        // What the kiosk's process keeps meanwhile is a figure of the benchmark, where the
        // server runs in a process of its own.
        QCOMPARE(falhaDe(novoHub()->getProduto(QStringLiteral("1"))), falha);
        seguinteEncontrado();
    }

    // A stalled or hostile answer gives its connection back: after fifty of them the kiosk
    // holds at most two connections to the server, and the next lookup is answered (with
    // the connections kept, it would wait for a free one until its deadline).
    void stalledLookupsFreeTheirConnections_data() {
        // Zero selects silence; any other number is the count of header lines sent before a proper
        // product.
        QTest::addColumn<int>("cabecalhos");
        QTest::addColumn<QString>("falha");
        const QString demorou = QStringLiteral("O servidor demorou demais para responder.");
        QTest::newRow("never answered") << 0 << demorou;
        // Qt's client drops a header block past its limits without a word, so this answer
        // looks like silence until the deadline.
        QTest::newRow("100,000 header lines") << 100'000 << demorou;
    }
    void stalledLookupsFreeTheirConnections() {
        QFETCH(int, cabecalhos);
        QFETCH(QString, falha);
        QByteArray linhas;
        // Built once, before the server is set up, so that making 100,000 lines does not use up
        // the deadline of a lookup. With zero lines the text stays empty, which the handler takes
        // as the sign to keep silent.
        for (int i = 0; i < cabecalhos; ++i)
            linhas += "X-" + QByteArray::number(i) + ": x\r\n";
        m_servidor->respond = [linhas](const HttpRequest&) {
            if (linhas.isEmpty())
                return HttpResponse::silence();
            HttpResponse r{200, "OK", produtoJson};
            r.headers = linhas;
            // The answer asks to keep the connection, so giving it back is left to the client.
            r.keepAlive = true;
            return r;
        };
        // One client serves all fifty lookups and the final one, so connections that were kept
        // would add up. Only the overall deadline is shortened; the transfer time-out keeps its
        // default, which is why the message is the deadline's.
        auto api = std::make_shared<VeltoCloudApi>(m_fixture->vinculacaoService(), m_rede);
        api->setPrazo(std::chrono::milliseconds(300));
        ProdutoHubVelto hub(api);
        constexpr int vezes = 50;
        for (int i = 0; i < vezes; ++i)
            QCOMPARE(falhaDe(hub.getProduto(QString::number(i))), falha);
        // The server notices a closed connection only when its events are handled, so the count is
        // polled until it falls.
        QTRY_VERIFY2(m_servidor->openConnections() <= 2,
                     qPrintable(QString::number(m_servidor->openConnections())));
        m_servidor->respond = [](const HttpRequest&) {
            return HttpResponse{200, "OK", produtoJson};
        };
        // The normal deadline comes back before the real lookup: 300 ms was meant for answers that
        // never come and could fail a good one on a slow machine.
        api->setPrazo(VeltoCloudApi::prazoDefault);
        const auto produto = awaitTask(hub.getProduto(QStringLiteral("7891")));
        QVERIFY(produto);
        QCOMPARE(produto->descricao, QStringLiteral("Feijão Carioca"));
    }

    // A price of nothing or less in the answer is a failure of the server, not a price.
    void nonPositivePrice() {
        m_servidor->respond = [](const HttpRequest&) {
            return HttpResponse{200, "OK",
                                R"({"descricao":"Feijão","preco":-5.0,"codigoBarra":"7891",)"
                                R"("unidade":"UN"})"};
        };
        // Only part of the message is compared, so the text around it may change.
        const QString falha = falhaDe(novoHub()->getProduto(QStringLiteral("7891")));
        QVERIFY2(falha.contains(QStringLiteral("Preço inválido recebido do servidor")),
                 qPrintable(falha));
        seguinteEncontrado();
    }

    // A long error body reaches people cut, not whole.
    void longErrorBodyIsCut() {
        m_servidor->respond = [](const HttpRequest&) {
            return HttpResponse{500, "Internal Server Error", QByteArray(5000, 'e')};
        };
        const QString falha = falhaDe(novoHub()->getProduto(QStringLiteral("1")));
        // 5000 characters must come down to fewer than 400, and the ellipsis shows the reader that
        // something was cut. The test's own failure output is limited to 80 for the same reason.
        QVERIFY2(falha.size() < 400, qPrintable(falha.left(80)));
        QVERIFY(falha.endsWith(QStringLiteral("…")));
    }

    // A server that drips its answer cannot hold a lookup beyond the overall deadline,
    // although each byte restarts the transfer time-out.
    void drippingServer() {
        m_servidor->respond = [](const HttpRequest&) {
            HttpResponse r{200, "OK", produtoJson};
            // The body comes in small pieces, so the 300 ms transfer time-out keeps starting
            // again. The 800 ms deadline does not, and its message differs from that of the
            // transfer time-out, which proves which of the two ended the lookup.
            r.drip = true;
            return r;
        };
        auto api = std::make_shared<VeltoCloudApi>(m_fixture->vinculacaoService(), m_rede,
                                                   std::chrono::milliseconds(300));
        api->setPrazo(std::chrono::milliseconds(800));
        QCOMPARE(falhaDe(ProdutoHubVelto(api).getProduto(QStringLiteral("1"))),
                 QStringLiteral("O servidor demorou demais para responder."));
        seguinteEncontrado();
    }

    // The key and the document never follow a redirect to another server.
    void redirectToAnotherOrigin() {
        // The same host on another port is already another origin.
        FakeHttpServer outro;
        outro.respond = [](const HttpRequest&) { return HttpResponse{200, "OK", produtoJson}; };
        m_servidor->respond = [&outro](const HttpRequest&) {
            HttpResponse r{302, "Found", {}};
            // Headers are given as raw text, so the line needs its own CRLF.
            r.headers = "Location: " + outro.url().toUtf8() + "/api/v1/Ombrel/1\r\n";
            return r;
        };
        // Any failure will do; what counts is that the second server was not asked at all.
        QVERIFY(!falhaDe(novoHub()->getProduto(QStringLiteral("1"))).isEmpty());
        QVERIFY(outro.requests().isEmpty());
        seguinteEncontrado();
    }

    // Key and initialisation vector are fixed, so equal text gives equal output. The server relies
    // on that form: the value for "1234" is the one validarSenha() expects in the request body.
    void aes() {
        const EncryterAes aes;
        QCOMPARE(aes.encrypt(QStringLiteral("1234")), QStringLiteral("dqODs1Pkh/9CqGXQx6gUIw=="));
        QCOMPARE(aes.encrypt(QStringLiteral("1234")), aes.encrypt(QStringLiteral("1234")));
        QCOMPARE(aes.encrypt(QStringLiteral("Senha com acentuação: ção!")),
                 QStringLiteral("dJbSXWjqSwykskj/Vk9brxk4qdOVbpRgD3snCeZY7g4="));
        QCOMPARE(aes.encrypt(QString()), QStringLiteral("eMLMKwWRGewiFRmnqG3ddw=="));
        // The object was made before this change and still fails, so the key is read on each
        // encrypt() and not kept from construction. A key of the wrong length must throw, not be
        // padded or cut.
        qputenv("TARVIO_AES_KEY", "curta");
        QVERIFY_THROWS_EXCEPTION(Exception, aes.encrypt(QStringLiteral("1234")));
        // Put back because initTestCase() sets it only once, and the tests after this one encrypt
        // as well.
        qputenv("TARVIO_AES_KEY", "0123456789abcdef0123456789abcdef");
    }

    // Goes through the ways a connection test can end: success, an HTTP error reported by its
    // reason phrase, a refused connection, silence, and text that is no address.
    void testarConexaoIp() {
        m_servidor->respond = [](const HttpRequest& p) {
            return p.target == "/" ? HttpResponse{200, "OK", {}}
                                   : HttpResponse{404, "Not Found", {}};
        };
        awaitTask(ConnectivityUtils::testarConexaoIp(m_servidor->url()));
        QCOMPARE(m_servidor->requests().last().target, QByteArray("/"));
        QCOMPARE(falhaDe(ConnectivityUtils::testarConexaoIp(m_servidor->url() + "/nada")),
                 QStringLiteral("Not Found"));

        QTcpServer livre;
        QVERIFY(livre.listen(QHostAddress::LocalHost));
        // The port is read while the socket still listens; closing it afterwards leaves an address
        // that refuses connections.
        const QString fechado = QStringLiteral("http://127.0.0.1:%1").arg(livre.serverPort());
        livre.close();
        QCOMPARE(falhaDe(ConnectivityUtils::testarConexaoIp(fechado)),
                 QStringLiteral("Não foi possível se conectar com o servidor"));

        m_servidor->respond = [](const HttpRequest&) {
            HttpResponse r;
            r.answer = false;
            return r;
        };
        QCOMPARE(falhaDe(ConnectivityUtils::testarConexaoIp(m_servidor->url(),
                                                            std::chrono::milliseconds(300))),
                 QStringLiteral("Tempo limite de conexão excedido."));
        // Refused as text, with the address quoted in the message, so the person sees what was
        // typed.
        QCOMPARE(falhaDe(ConnectivityUtils::testarConexaoIp(QStringLiteral("não é endereço"))),
                 QStringLiteral("Endereço inválido: não é endereço"));
    }

    // Refused and unknown hosts share one message, as the remedy is the same for the person at the
    // kiosk. Of these rows only the certificate failure adds the detail passed in.
    void socketFailureMessages_data() {
        QTest::addColumn<QAbstractSocket::SocketError>("erro");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("ENETUNREACH")
            << QAbstractSocket::NetworkError << "Conexão com a internet indisponível.";
        QTest::newRow("refused") << QAbstractSocket::ConnectionRefusedError
                                 << "Não foi possível se conectar com o servidor";
        QTest::newRow("host not found")
            << QAbstractSocket::HostNotFoundError << "Não foi possível se conectar com o servidor";
        QTest::newRow("timeout") << QAbstractSocket::SocketTimeoutError
                                 << "Tempo limite de conexão excedido.";
        QTest::newRow("certificate") << QAbstractSocket::SslHandshakeFailedError
                                     << "Não foi possível se conectar com o servidor: detalhe";
    }
    void socketFailureMessages() {
        QFETCH(QAbstractSocket::SocketError, erro);
        QFETCH(QString, mensagem);
        QCOMPARE(ConnectivityUtils::mensagemFalhaSocket(erro, QStringLiteral("detalhe")), mensagem);
    }

    // The hub hides the cause of a failed connection behind one general message, here for a port
    // that is no number. A missing host is told apart, because then there is nothing to connect
    // to.
    void hubTestarConexao() {
        m_servidor->respond = [](const HttpRequest&) { return HttpResponse{200, "OK", {}}; };
        const auto hub = novoHub();
        const QString porta = QString::number(m_servidor->port());
        QVERIFY(awaitTask(hub->testarConexao(QStringLiteral("127.0.0.1"), porta)));
        QCOMPARE(m_servidor->requests().last().target, QByteArray("/"));
        const QString falha = QStringLiteral(
            "Falha ao realizar conexão com o servidor, verifique a configuração e "
            "tente novamente.");
        QCOMPARE(falhaDe(hub->testarConexao(QStringLiteral("127.0.0.1"), QStringLiteral("abc"))),
                 falha);
        QCOMPARE(falhaDe(hub->testarConexao(std::nullopt, porta)),
                 QStringLiteral("Host ou Porta não definidos"));
    }
};

QTEST_MAIN(TstVeltoCloudApi)
#include "tst_velto_cloud_api.moc"
