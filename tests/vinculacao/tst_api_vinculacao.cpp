/*
 * Runs ApiVinculacao against real loopback sockets and checks both ends of the exchange.
 * ServidorVinculacao plays a well-behaved service, while ServidorCru writes raw frames for the
 * oversized message and the flood. A test puts the server's address in TARVIO_PAIRING_URL before
 * it builds the client, calls vincular with the three callbacks of a Registro, then compares what
 * the server received with what the callbacks recorded. The task from vincular completes with the
 * first code, so a failure before that is thrown to the awaiting test and a later one arrives
 * through onEncerrada. Client and server share one thread, so effects that cross the socket are
 * polled with the QTRY macros.
 */
#include "await_task.h"
#include "core/exception.h"
#include "inundacao.h"
#include "servidor_cru.h"
#include "vinculacao/api_vinculacao.h"

#include <unistd.h>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>
#include <QWebSocket>
#include <QWebSocketServer>
#include <functional>

using namespace std::chrono_literals;

namespace {
// QJsonObject keeps its keys sorted, so "data" goes out ahead of "evento" in messages built here.
// The client therefore has to parse the whole object before it knows which event it holds.
QString json(const QJsonObject& o) {
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// The code expires 120 seconds from now. Qt::ISODate on a local time writes whole seconds and no
// UTC offset, so the receiver has to read the value as local time.
QString mensagemCodigo(const QString& codigo) {
    return json(
        {{"evento", "codigo"},
         {"data", QJsonObject{{"codigo", codigo},
                              {"dataExpiracao",
                               QDateTime::currentDateTime().addSecs(120).toString(Qt::ISODate)}}}});
}

// The valid baseline: Aplicativo 2 is read back as AplicativoEnum::velto, and CpfCnpj holds bare
// digits even when the request was typed with a mask. Refusal tests change one field of a copy, so
// a change here reaches each of them.
QJsonObject dadosVinculacao() {
    return {{"IdVinculacaoAplicativo", "abc-123"},
            {"CpfCnpj", "11444777000161"},
            {"NomeEmpresa", "Mercado Bom Preço"},
            {"IdCliente", 4321},
            {"Aplicativo", 2},
            {"Host", "192.168.0.10"},
            {"Porta", "8080"},
            {"Detalhes", QJsonObject{{"NomeAplicativo", "Velto"}, {"ServidorLocal", true}}}};
}

// Resident memory of this process, in bytes.
qint64 memoriaResidente() {
    // An unreadable file gives -1 and a missing second field gives 0, so a caller that requires a
    // value above zero catches both.
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    // The second field of statm counts resident pages, not bytes. With 4096-byte pages, "9000 3000
    // ..." gives 3000 * 4096 = 12,288,000 bytes.
    return statm.readAll().split(' ').value(1).toLongLong() * sysconf(_SC_PAGESIZE);
}

// What the client writes to its diagnostic category.
struct RegistroDiagnostico {
    // Static because qInstallMessageHandler takes a plain function pointer, so the lambda below
    // can capture nothing. The lines and the previous handler are thus shared by all instances,
    // and only one may be alive at a time.
    static inline QStringList linhas;
    static inline QtMessageHandler anterior = nullptr;
    RegistroDiagnostico() {
        linhas.clear();
        // The call returns the handler it replaces, which is kept both for forwarding and for
        // restoring in the destructor.
        anterior = qInstallMessageHandler(
            [](QtMsgType tipo, const QMessageLogContext& ctx, const QString& msg) {
                // Only this category is collected, but every message is still forwarded below, so
                // warnings and test output keep appearing while the recorder is installed.
                if (qstrcmp(ctx.category, "tarvio.pairing") == 0)
                    linhas << msg;
                anterior(tipo, ctx, msg);
            });
    }
    // Puts the earlier handler back at the end of the scope, so the next test starts without this
    // one in the chain.
    ~RegistroDiagnostico() { qInstallMessageHandler(anterior); }
};
}  // namespace

// The pairing service as its wire contract describes it: a code on connecting, a new code
// for every "codigo-expirado", and whatever the test pushes.
class ServidorVinculacao : public QObject {
    Q_OBJECT
public:
    ServidorVinculacao() : m_server(QStringLiteral("vinculacao"), QWebSocketServer::NonSecureMode) {
        connect(&m_server, &QWebSocketServer::newConnection, this, [this] {
            // Drains the queue, so connections that are already waiting together are all taken on
            // one signal.
            while (QWebSocket* s = m_server.nextPendingConnection()) {
                // The server hands its sockets over; they go with this fake.
                s->setParent(this);
                // The three lists grow together: entry i of clientes, urls and chaves belongs to
                // the i-th connection accepted. Sockets stay listed after they disconnect, so the
                // size counts connections made, not connections open.
                clientes << s;
                urls << s->requestUrl();
                chaves << s->request().rawHeader("Chave");
                // Every text message is recorded before it is answered, pings included, so the
                // tests can count events and compare exact text.
                connect(s, &QWebSocket::textMessageReceived, this, [this, s](const QString& m) {
                    recebidas << m;
                    // The counter is incremented before use and shared by all connections, so
                    // renewals are answered R1, R2 and so on. These differ from the ABC123 sent on
                    // connecting, which lets a test tell a renewed code from a first one.
                    if (m.contains(QLatin1String("codigo-expirado")))
                        s->sendTextMessage(mensagemCodigo(QStringLiteral("R%1").arg(++m_seq)));
                });
                connect(s, &QWebSocket::disconnected, this, [this] { ++desconexoes; });
                // Read at the moment a client connects, so a test has to change the flag before it
                // calls vincular.
                if (codigoAoConectar)
                    s->sendTextMessage(mensagemCodigo(QStringLiteral("ABC123")));
            }
        });
        // Port 0 lets the system pick a free port, so runs in parallel do not collide. url() is
        // meaningful only after this succeeds.
        QVERIFY(m_server.listen(QHostAddress::LocalHost, 0));
    }

    // Only the base address: the client appends "/gerar-codigo/" and the digits of the document,
    // plus the query.
    QString url() const {
        return QStringLiteral("ws://127.0.0.1:%1/api/v1").arg(m_server.serverPort());
    }
    int contar(const QString& evento) const {
        int n = 0;
        // The comparison adds 0 or 1 per message. Text that is not a JSON object yields an empty
        // event name, so it is not counted under a real one.
        for (const QString& m : recebidas)
            n += QJsonDocument::fromJson(m.toUtf8()).object().value("evento").toString() == evento;
        return n;
    }

    bool codigoAoConectar = true;
    QList<QWebSocket*> clientes;
    QList<QUrl> urls;
    QList<QByteArray> chaves;
    QStringList recebidas;
    int desconexoes = 0;

private:
    QWebSocketServer m_server;
    int m_seq = 0;
};

// What the client handed to the callbacks.
struct Registro {
    QList<Vinculacao> codigos;
    QList<DadosAplicativo> vinculacoes;
    QStringList encerramentos;
    // One entry per callback in the order they ran. The separate lists cannot show whether a code
    // came before a pairing; this one can, and it also reveals callbacks that were not expected.
    QStringList ordem;

    IApiVinculacao::OnCodigo onCodigo() {
        return [this](const Vinculacao& v) {
            codigos << v;
            ordem << QStringLiteral("codigo");
        };
    }
    IApiVinculacao::OnVinculacao onVinculacao() {
        // The co_return makes this a coroutine, as the callback type requires. It never suspends,
        // so the reference d is read while the caller still holds the data.
        return [this](const DadosAplicativo& d) -> QCoro::Task<> {
            vinculacoes << d;
            ordem << QStringLiteral("vinculacao");
            co_return;
        };
    }
    IApiVinculacao::OnEncerrada onEncerrada() {
        return [this](const Exception& e) {
            encerramentos << e.message();
            ordem << QStringLiteral("encerrada");
        };
    }
};

// Qt Test runs each private slot as a test, once per row when a slot of the same name ending in
// _data exists. init and cleanup run around every row, so no row inherits the address set by the
// one before.
class TstApiVinculacao : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        // Test mode moves the QStandardPaths locations away from the real user's settings and
        // data.
        QStandardPaths::setTestModeEnabled(true);
        // Set once for the whole run, since no test changes it. urlEChave expects the same bytes,
        // unaltered, in the "Chave" header.
        qputenv("TARVIO_PAIRING_KEY", "Q2hhdmUgZGUgdGVzdGUgZG8gcGFyZWFtZW50bw==");
    }
    // Several tests set the address, and the row for a missing address in falhasDeConexao relies
    // on it being absent at the start.
    void init() { qunsetenv("TARVIO_PAIRING_URL"); }
    // Sockets closed during a test are released with deleteLater; no event loop of the
    // test's own level ever runs those, so they go here, before the next test.
    void cleanup() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    void urlEChave_data() {
        QTest::addColumn<QString>("documento");
        QTest::addColumn<QString>("digitos");
        QTest::newRow("cpf com máscara") << "529.982.247-25"
                                         << "52998224725";
        QTest::newRow("cpf só dígitos") << "52998224725"
                                        << "52998224725";
        // The surrounding spaces are part of the case: the client has to drop them as well as the
        // punctuation.
        QTest::newRow("cnpj com máscara") << " 11.444.777/0001-61 "
                                          << "11444777000161";
        // An alphanumeric CNPJ keeps its letters, in upper case: "12.abc.345/01De-35" loses two
        // dots, the slash and the hyphen and becomes the 14 characters 12ABC34501DE35. Stripping
        // everything but digits would break this row.
        QTest::newRow("cnpj alfanumérico, minúsculas e máscara") << "12.abc.345/01De-35"
                                                                 << "12ABC34501DE35";
    }
    void urlEChave() {
        QFETCH(QString, documento);
        QFETCH(QString, digitos);
        ServidorVinculacao servidor;
        qputenv("TARVIO_PAIRING_URL", servidor.url().toUtf8());
        ApiVinculacao api;
        Registro r;

        // Returns once the first code has arrived, so the request address and header have already
        // reached the server by then.
        awaitTask(api.vincular(r.onCodigo(), r.onVinculacao(), r.onEncerrada(), documento,
                               AplicativoVinculadoEnum::ombrel));

        QTRY_COMPARE(servidor.urls.size(), 1);
        QCOMPARE(servidor.urls[0].path(), "/api/v1/gerar-codigo/" + digitos);
        // AplicativoVinculadoEnum::ombrel travels as the number 3. The whole query is compared, so
        // an extra parameter would fail here too.
        QCOMPARE(QUrlQuery(servidor.urls[0]).toString(), QStringLiteral("aplicativo=3"));
        QCOMPARE(servidor.chaves[0], QByteArray("Q2hhdmUgZGUgdGVzdGUgZG8gcGFyZWFtZW50bw=="));
        QTRY_COMPARE(r.codigos.size(), 1);
        QCOMPARE(r.codigos[0].codigo, QStringLiteral("ABC123"));
        // Receiving a code does not end the exchange: the connection and its pings have to stay
        // up, because the pairing is pushed later on the same socket.
        QVERIFY(api.isConnected());
        QVERIFY(api.isKeepAliveRunning());
    }

    // A second request on an open connection asks for a new code there.
    void renovacaoNaMesmaConexao() {
        ServidorVinculacao servidor;
        qputenv("TARVIO_PAIRING_URL", servidor.url().toUtf8());
        ApiVinculacao api;
        Registro r;
        awaitTask(api.vincular(r.onCodigo(), r.onVinculacao(), r.onEncerrada(), "52998224725",
                               AplicativoVinculadoEnum::ombrel));
        QTRY_COMPARE(r.codigos.size(), 1);

        // Same client, connection still open: this call has to send "codigo-expirado" and wait for
        // the answer instead of dialling again.
        awaitTask(api.vincular(r.onCodigo(), r.onVinculacao(), r.onEncerrada(), "52998224725",
                               AplicativoVinculadoEnum::ombrel));

        QTRY_COMPARE(r.codigos.size(), 2);
        QCOMPARE(r.codigos[1].codigo, QStringLiteral("R1"));
        // Exactly one, from the second call. The first needed none, because the service sends a
        // code by itself on connecting.
        QCOMPARE(servidor.contar("codigo-expirado"), 1);
        // Compared as exact text: compact, and without a "data" key.
        QCOMPARE(servidor.recebidas.filter("codigo-expirado").first(),
                 QStringLiteral("{\"evento\":\"codigo-expirado\"}"));
        // Still one address recorded, which proves the renewal did not open a second connection.
        QCOMPARE(servidor.urls.size(), 1);
    }

    // Pings keep the connection alive until the pairing arrives; the pairing closes it.
    void vinculacaoFechaConexao() {
        ServidorVinculacao servidor;
        qputenv("TARVIO_PAIRING_URL", servidor.url().toUtf8());
        // The first argument limits how long a request may wait; the second is the interval
        // between pings, shortened to 50 ms so that one arrives well within the polling time of
        // QTRY_VERIFY.
        ApiVinculacao api(5s, 50ms);
        Registro r;
        // The document as typed, mask included: the pairing names it without one.
        awaitTask(api.vincular(r.onCodigo(), r.onVinculacao(), r.onEncerrada(),
                               "11.444.777/0001-61", AplicativoVinculadoEnum::ombrel));
        QTRY_VERIFY(servidor.contar("ping") >= 1);
        QVERIFY(servidor.recebidas.contains(QStringLiteral("{\"evento\":\"ping\"}")));

        servidor.clientes[0]->sendTextMessage(
            json({{"evento", "vinculacao"}, {"data", dadosVinculacao()}}));

        QTRY_COMPARE(r.vinculacoes.size(), 1);
        const DadosAplicativo& d = r.vinculacoes[0];
        QCOMPARE(d.nomeEmpresa, QStringLiteral("Mercado Bom Preço"));
        QCOMPARE(d.aplicativo, AplicativoEnum::velto);
        QCOMPARE(d.host, std::optional<QString>("192.168.0.10"));
        // Checked without polling: once the callback has been seen, the client must already have
        // let go of the connection and stopped the pings.
        QVERIFY(!api.isConnected());
        QVERIFY(!api.isKeepAliveRunning());
        // The server learns of the close only through its own socket events, so this side has to
        // be polled.
        QTRY_COMPARE(servidor.desconexoes, 1);
        // A later request connects anew.
        awaitTask(api.vincular(r.onCodigo(), r.onVinculacao(), r.onEncerrada(), "52998224725",
                               AplicativoVinculadoEnum::ombrel));
        // Two connections and, below, no "codigo-expirado": a fresh connection brings its own
        // code, so asking for another would waste the first.
        QCOMPARE(servidor.urls.size(), 2);
        QCOMPARE(servidor.contar("codigo-expirado"), 0);
    }

    // When the service drops the connection, the next request connects again instead of
    // talking into a dead one.
    void conexaoEncerradaPeloServidor() {
        ServidorVinculacao servidor;
        qputenv("TARVIO_PAIRING_URL", servidor.url().toUtf8());
        ApiVinculacao api;
        Registro r;
        awaitTask(api.vincular(r.onCodigo(), r.onVinculacao(), r.onEncerrada(), "52998224725",
                               AplicativoVinculadoEnum::ombrel));
        QTRY_COMPARE(r.codigos.size(), 1);

        // The service hangs up while a code is waiting to be used, so no request is pending that
        // could throw. The news can only come through onEncerrada.
        servidor.clientes[0]->close();
        QTRY_VERIFY(!api.isConnected());
        QVERIFY(!api.isKeepAliveRunning());
        // The caller learns that the code on screen is dead.
        QCOMPARE(
            r.encerramentos,
            QStringList{"Erro ao buscar código: a conexão foi encerrada antes da vinculação."});

        awaitTask(api.vincular(r.onCodigo(), r.onVinculacao(), r.onEncerrada(), "52998224725",
                               AplicativoVinculadoEnum::ombrel));
        QCOMPARE(servidor.urls.size(), 2);
        // The second code comes from the new connection. The callbacks passed to the second call
        // are in use here, and they write to the same Registro.
        QTRY_COMPARE(r.codigos.size(), 2);
    }

    // Each row must be ignored without closing the connection. They go from text that is not JSON,
    // through valid JSON of the wrong shape and a date that does not parse, to well-formed events
    // the client has no use for.
    void mensagensMalformadas_data() {
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("não é JSON") << "isto não é json";
        QTest::newRow("lista") << "[1, 2]";
        QTest::newRow("codigo sem data") << R"({"evento":"codigo"})";
        QTest::newRow("codigo sem expiração") << R"({"evento":"codigo","data":{"codigo":"X"}})";
        QTest::newRow("data inválida")
            << R"({"evento":"codigo","data":{"codigo":"X","dataExpiracao":"ontem"}})";
        QTest::newRow("ping do servidor") << R"({"evento":"ping"})";
        QTest::newRow("evento desconhecido") << R"({"evento":"outro","data":{}})";
    }
    void mensagensMalformadas() {
        QFETCH(QString, mensagem);
        ServidorVinculacao servidor;
        // Without this the server's own ABC123 would complete the request before the bad message
        // was sent.
        servidor.codigoAoConectar = false;
        qputenv("TARVIO_PAIRING_URL", servidor.url().toUtf8());
        ApiVinculacao api;
        Registro r;
        // The request completes with the first code, which comes after the bad message.
        QCoro::Task<> pedido = api.vincular(r.onCodigo(), r.onVinculacao(), r.onEncerrada(),
                                            "52998224725", AplicativoVinculadoEnum::ombrel);
        // The task is already running but waits for a code, so it is held and not awaited yet. The
        // test may only use clientes[0] once the server has accepted the connection.
        QTRY_COMPARE(servidor.clientes.size(), 1);

        servidor.clientes[0]->sendTextMessage(mensagem);
        // A valid code sent after it still arrives: the connection stayed open, and it is
        // the only callback.
        servidor.clientes[0]->sendTextMessage(mensagemCodigo(QStringLiteral("OK1")));
        // QCoro tasks can be moved but not copied, hence the std::move.
        awaitTask(std::move(pedido));

        QTRY_COMPARE(r.codigos.size(), 1);
        QCOMPARE(r.codigos[0].codigo, QStringLiteral("OK1"));
        // A single entry shows that the bad message triggered no callback of any kind, not even a
        // code with empty fields.
        QCOMPARE(r.ordem, QStringList{"codigo"});
        QVERIFY(api.isConnected());
        QCOMPARE(servidor.desconexoes, 0);
    }

    // A service gone wrong sends 100 MB: the client refuses the message as soon as it
    // outgrows any pairing message, and never holds it.
    void mensagemGigante_data() {
        // In one frame the header announces the full size at once. In fragments each frame is a
        // modest 32 KiB and only their sum is too large, so a limit on the frame size alone would
        // pass the first row and fail the second.
        QTest::addColumn<bool>("fragmentada");
        QTest::newRow("um quadro") << false;
        QTest::newRow("em quadros de 32 KiB") << true;
    }
    void mensagemGigante() {
        QFETCH(bool, fragmentada);
        // 104,857,600 bytes, an exact multiple of the 32,768-byte piece: 3200 pieces. Keep it so,
        // or the bytes sent would not match the length announced for the single frame.
        constexpr qint64 total = 100 * 1024 * 1024;
        const QByteArray pedaco(32 * 1024, 'a');
        struct Envio {
            qint64 enviado = 0;
            qint64 picoResidente = 0;
            bool terminou = false;
        };
        // Shared by the socket handlers and the test body, which reads the peak and the end flag
        // after the handlers have run.
        auto envio = std::make_shared<Envio>();
        ServidorCru servidor;
        // Written as the socket drains, so that the server itself holds little of it; the
        // process's resident size is read at every step.
        servidor.aoConectar = [envio, pedaco, fragmentada](QTcpSocket* s, int) {
            auto continuar = [s, envio, pedaco, fragmentada] {
                // Sampled before each batch of writes. Client and server live in this one process,
                // so a client that piled up the message would show in this figure.
                envio->picoResidente = std::max(envio->picoResidente, memoriaResidente());
                // Stops while 128 KiB (4 pieces) or more wait in the socket. Without that bound
                // the server would queue the whole message itself, and the memory check would
                // measure the wrong side.
                while (s->state() == QAbstractSocket::ConnectedState && envio->enviado < total &&
                       s->bytesToWrite() < 4 * pedaco.size()) {
                    // Has to be taken before the counter moves, just as the test for the last
                    // piece has to come after it.
                    const bool primeiro = envio->enviado == 0;
                    envio->enviado += pedaco.size();
                    const bool ultimo = envio->enviado >= total;
                    // WebSocket fragments start with opcode 0x1 for text and go on with 0x0, and
                    // only the last one is marked final. The unfragmented case writes one header
                    // for the full length, and the later pieces are bare payload.
                    if (fragmentada)
                        s->write(ServidorCru::cabecalho(primeiro ? 0x1 : 0x0,
                                                        quint64(pedaco.size()), ultimo));
                    else if (primeiro)
                        s->write(ServidorCru::cabecalho(0x1, quint64(total)));
                    s->write(pedaco);
                }
                // The flag also goes up on disconnection, below, so the wait in the test ends
                // whether the client swallows everything or hangs up early.
                if (envio->enviado >= total)
                    envio->terminou = true;
            };
            QObject::connect(s, &QTcpSocket::bytesWritten, s, continuar);
            QObject::connect(s, &QTcpSocket::disconnected, s, [envio] { envio->terminou = true; });
            // The first batch has to be started by hand: bytesWritten fires only after something
            // has been written.
            continuar();
        };
        qputenv("TARVIO_PAIRING_URL", servidor.url().toUtf8());
        // Time enough for the whole message to arrive, had it been accepted.
        ApiVinculacao api(30s);
        Registro r;
        // Baseline taken with client and server already built, so only what the exchange itself
        // adds is counted.
        const qint64 antes = memoriaResidente();
        QVERIFY(antes > 0);

        QString erro;
        try {
            // Must throw. If the request succeeded, erro would stay empty and the prefix check
            // below would fail.
            awaitTask(api.vincular(r.onCodigo(), r.onVinculacao(), r.onEncerrada(), "52998224725",
                                   AplicativoVinculadoEnum::ombrel));
        } catch (const Exception& e) {
            erro = e.message();
        }
        QTRY_VERIFY(envio->terminou);

        QVERIFY2(erro.startsWith(QStringLiteral("Erro ao buscar código: a conexão foi encerrada "
                                                "antes de o serviço enviar o código")),
                 qPrintable(erro));
        // The limit is a quarter of the message, 26,214,400 bytes. This leaves room for socket
        // buffers and allocator noise, yet holding the message even once would exceed it fourfold.
        // The shift by 20 turns bytes into MiB for the failure text.
        const qint64 crescimento = envio->picoResidente - antes;
        QVERIFY2(crescimento < total / 4,
                 qPrintable(QStringLiteral("cresceu %1 MB").arg(crescimento >> 20)));
        QVERIFY(r.codigos.isEmpty());
        QVERIFY(!api.isConnected());
    }

    // Every message reaches the diagnostic output, a long one only by its start.
    // The log names each message's event, never its content, and writes documents masked.
    void registroSemConteudo() {
        ServidorVinculacao servidor;
        // Credentials in the address stay out of the log too.
        qputenv("TARVIO_PAIRING_URL",
                servidor.url().replace("ws://", "ws://conta:segredo@").toUtf8());
        // Installed before the client exists, so the lines written while connecting, when the
        // address and document are at hand, are examined too.
        RegistroDiagnostico diagnostico;
        ApiVinculacao api;
        Registro r;
        awaitTask(api.vincular(r.onCodigo(), r.onVinculacao(), r.onEncerrada(),
                               "11.444.777/0001-61", AplicativoVinculadoEnum::ombrel));
        // A long message that is not JSON. The pairing sent right after it must still be accepted,
        // which shows the connection survived.
        servidor.clientes[0]->sendTextMessage(QString(60000, 'x'));
        servidor.clientes[0]->sendTextMessage(
            json({{"evento", "vinculacao"}, {"data", dadosVinculacao()}}));
        QTRY_COMPARE(r.vinculacoes.size(), 1);

        const QString registro = diagnostico.linhas.join('\n');
        // Both the whole document and its middle digits are searched for, so a mask that hid only
        // the ends would be caught. Ten x's in a row would mean that part of the long message was
        // copied into the log.
        for (const char* segredo : {"11444777000161", "444777", "Mercado Bom Preço", "abc-123",
                                    "192.168.0.10", "ABC123", "xxxxxxxxxx", "segredo"})
            QVERIFY2(!registro.contains(QLatin1String(segredo)), segredo);
        QVERIFY2(registro.contains("11.444.***/****-61"), qPrintable(registro));
        // The event name must be the last thing on the line, so nothing from the message can
        // follow it.
        QVERIFY(!diagnostico.linhas.filter(QRegularExpression(": vinculacao$")).isEmpty());
        QVERIFY(!diagnostico.linhas.filter(QRegularExpression(": codigo$")).isEmpty());
    }

    // Pairing data the kiosk cannot store, or pushed for another document than the one
    // asked for, is refused: the connection closes and the caller is told why in
    // Portuguese, so the staff can ask for a new code. Before the first code it fails the
    // request itself.
    void vinculacaoInvalida_data() {
        QTest::addColumn<QString>("mensagem");
        // Chooses the route by which the error reaches the caller: thrown by the pending request
        // when true, passed to onEncerrada when false.
        QTest::addColumn<bool>("antesDoCodigo");
        QTest::addColumn<QString>("motivo");
        // Applies one change to a fresh copy of the valid data, so each row fails for the single
        // reason it names.
        auto com = [](const std::function<void(QJsonObject&)>& mudar) {
            QJsonObject d = dadosVinculacao();
            mudar(d);
            return json({{"evento", "vinculacao"}, {"data", d}});
        };
        QTest::newRow("aplicativo desconhecido") << com([](QJsonObject& d) { d["Aplicativo"] = 9; })
                                                 << false << "Aplicativo desconhecido: 9";
        QTest::newRow("aplicativo desconhecido antes do código")
            << com([](QJsonObject& d) { d["Aplicativo"] = 9; }) << true
            << "Aplicativo desconhecido: 9";
        QTest::newRow("id do cliente em texto")
            << com([](QJsonObject& d) { d["IdCliente"] = "quatro"; }) << false
            << "Campo IdCliente deveria ser um número inteiro";
        QTest::newRow("sem id da vinculação")
            << com([](QJsonObject& d) { d.remove("IdVinculacaoAplicativo"); }) << false
            << "Campo obrigatório ausente: IdVinculacaoAplicativo";
        QTest::newRow("sem nome da empresa") << com([](QJsonObject& d) { d.remove("NomeEmpresa"); })
                                             << false << "Campo obrigatório ausente: NomeEmpresa";
        // Several required fields are missing at once, so the expected text stops short of naming
        // which one is reported.
        QTest::newRow("data vazia")
            << R"({"evento":"vinculacao","data":{}})" << false << "Campo obrigatório ausente";
        QTest::newRow("sem data") << R"({"evento":"vinculacao"})" << false
                                  << "mensagem sem \"data\"";
        // Complete and well formed, but for a document other than the one requested. The reason
        // names it only in masked form, because this text is shown to people.
        QTest::newRow("outro CNPJ")
            << com([](QJsonObject& d) { d["CpfCnpj"] = "45997418000153"; }) << false
            << "a vinculação recebida é de outro CPF/CNPJ (45.997.***/****-53)";
    }
    void vinculacaoInvalida() {
        QFETCH(QString, mensagem);
        QFETCH(bool, antesDoCodigo);
        QFETCH(QString, motivo);
        ServidorVinculacao servidor;
        servidor.codigoAoConectar = !antesDoCodigo;
        qputenv("TARVIO_PAIRING_URL", servidor.url().toUtf8());
        ApiVinculacao api;
        Registro r;
        // The same document as in dadosVinculacao, so the ownership check passes in all rows but
        // the one that changes CpfCnpj.
        QCoro::Task<> pedido = api.vincular(r.onCodigo(), r.onVinculacao(), r.onEncerrada(),
                                            "11444777000161", AplicativoVinculadoEnum::ombrel);
        QTRY_COMPARE(servidor.clientes.size(), 1);
        QString falha;
        // With a code already received the request is over, and it must be awaited before the bad
        // pairing goes out. Otherwise the pairing itself has to make the pending request fail.
        if (!antesDoCodigo)
            awaitTask(std::move(pedido));
        servidor.clientes[0]->sendTextMessage(mensagem);
        if (antesDoCodigo) {
            try {
                awaitTask(std::move(pedido));
            } catch (const Exception& e) {
                falha = e.message();
            }
        } else {
            QTRY_COMPARE(r.encerramentos.size(), 1);
            falha = r.encerramentos[0];
        }

        const QString esperado = QStringLiteral(
            "Os dados de vinculação recebidos do serviço são "
            "inválidos: ");
        // The text has three parts: a fixed opening, the specific reason, and the advice to pair
        // again. They are checked one by one, so that the wording between them may vary.
        QVERIFY2(falha.startsWith(esperado), qPrintable(falha));
        QVERIFY2(falha.contains(motivo), qPrintable(falha));
        QVERIFY(falha.endsWith("Vincule novamente para gerar um novo código."));
        QVERIFY(r.vinculacoes.isEmpty());
        QVERIFY(!api.isConnected());
        QTRY_COMPARE(servidor.desconexoes, 1);
    }

    // A service gone wrong sends 10,000 messages a second for a second: the screen keeps
    // drawing, the log gets a few lines, and the pairing sent at the end still arrives.
    // The longest pause of the event loop is printed; the bound asserted is generous.
    void inundacao_data() {
        // The first kind repeats one unreadable message. The second mixes in valid codes and
        // pings, so the client cannot get by with limiting only what fails to parse.
        QTest::addColumn<QString>("tipo");
        QTest::newRow("malformadas") << "malformadas";
        QTest::newRow("mistas") << "mistas";
    }
    void inundacao() {
        QFETCH(QString, tipo);
        ServidorCru servidor;
        servidor.aoConectar = [](QTcpSocket* s, int) {
            s->write(ServidorCru::quadroCodigo(QStringLiteral("ABC123")));
        };
        qputenv("TARVIO_PAIRING_URL", servidor.url().toUtf8());
        ApiVinculacao api;
        Registro r;
        awaitTask(api.vincular(r.onCodigo(), r.onVinculacao(), r.onEncerrada(), "11444777000161",
                               AplicativoVinculadoEnum::ombrel));
        // Installed after the first code, so the lines of the connection phase do not count
        // towards the limit checked below.
        RegistroDiagnostico diagnostico;

        QList<QByteArray> quadros;
        if (tipo == QLatin1String("malformadas")) {
            quadros << ServidorCru::quadroTexto("isto não é json");
        } else {
            quadros << ServidorCru::quadroTexto("isto não é json")
                    << ServidorCru::quadroCodigo(QStringLiteral("X1"))
                    << ServidorCru::quadroTexto(R"({"evento":"ping"})")
                    << ServidorCru::quadroTexto(R"({"evento":"codigo","data":{}})")
                    << ServidorCru::quadroCodigo(QStringLiteral("X2"));
        }
        QByteArray rajada;  // 100 messages, sent every 10 ms: 10,000 a second
        // Cycles through the frames: with the five mixed ones the burst holds 20 of each, with the
        // single malformed one 100 copies.
        for (int i = 0; i < 100; ++i)
            rajada += quadros[i % quadros.size()];

        const QByteArray vinculacao = ServidorCru::quadroTexto(
            QJsonDocument(QJsonObject{{"evento", "vinculacao"}, {"data", dadosVinculacao()}})
                .toJson(QJsonDocument::Compact));
        // 100 bursts of 100 messages make 10,000, followed by the pairing. The predicate tells the
        // helper when the pairing has come through, and the result is the longest pause in
        // milliseconds.
        const qint64 maiorPausa = inundar(servidor.clientes[0], rajada, 100, vinculacao,
                                          [&] { return r.vinculacoes.size() == 1; });
        QCOMPARE(r.vinculacoes.size(), 1);

        qInfo(
            "inundação %s: maior pausa do laço de eventos %lld ms, %lld descartadas, "
            "%lld linhas no registro",
            qPrintable(tipo), maiorPausa, api.descartadas(), qint64(diagnostico.linhas.size()));
        QVERIFY2(maiorPausa < 1000, qPrintable(QString::number(maiorPausa)));
        // At least half of the 10,000 messages must have been dropped, not processed one by one.
        // The pairing must not be among them, as the size check above shows.
        QVERIFY(api.descartadas() >= 5000);
        // One line per kind per interval: malformed, surplus, and each event read.
        QVERIFY2(diagnostico.linhas.size() <= 8, qPrintable(diagnostico.linhas.join('\n')));
        // A flood is no reason to hang up: the client sheds messages but keeps the connection, or
        // the pairing would be lost.
        QVERIFY(r.encerramentos.isEmpty());
    }

    // Control characters in a code never reach the screen.
    void codigoSemControles() {
        ServidorVinculacao servidor;
        // The request completes with the first code, so the one carrying the control characters
        // has to be the first.
        servidor.codigoAoConectar = false;
        qputenv("TARVIO_PAIRING_URL", servidor.url().toUtf8());
        ApiVinculacao api;
        Registro r;
        QCoro::Task<> pedido = api.vincular(r.onCodigo(), r.onVinculacao(), r.onEncerrada(),
                                            "52998224725", AplicativoVinculadoEnum::ombrel);
        QTRY_COMPARE(servidor.clientes.size(), 1);
        servidor.clientes[0]->sendTextMessage(
            mensagemCodigo(QStringLiteral("K7") + QChar(0) + QChar(7) + QChar(0x202E) + "Q2"));
        awaitTask(std::move(pedido));
        QCOMPARE(r.codigos.size(), 1);
        // NUL, BEL and U+202E, which reverses the direction of the text after it, are removed and
        // the rest is joined: K7 and Q2 give K7Q2. The code is cleaned, not refused.
        QCOMPARE(r.codigos[0].codigo, QStringLiteral("K7Q2"));
    }

    void falhasDeConexao_data() {
        QTest::addColumn<QString>("tipo");
        // What the server answers to the upgrade request ("responde" rows).
        QTest::addColumn<QByteArray>("resposta");
        // A prefix for every row. The refused port and the silent server are compared in full as
        // well, since their messages carry no variable detail.
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("porta recusada")
            << "recusada" << QByteArray() << "Não foi possível conectar ao servidor.";
        QTest::newRow("sem resposta ao handshake")
            << "mudo" << QByteArray() << "Tempo de conexão excedido.";
        QTest::newRow("handshake recusado")
            << "responde" << QByteArray("HTTP/1.1 401 Unauthorized\r\nContent-Length: 0\r\n\r\n")
            << "Erro ao buscar código: ";
        QTest::newRow("handshake proibido")
            << "responde"
            << QByteArray(
                   "HTTP/1.1 403 Forbidden\r\nConnection: close\r\nContent-Length: 0\r\n\r\n")
            << "Erro ao buscar código: ";
        QTest::newRow("rota desconhecida")
            << "responde" << QByteArray("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n")
            << "Erro ao buscar código: ";
        // The status is the right one but the accept value does not answer the client's key, so
        // the client must not treat the connection as open.
        QTest::newRow("chave de aceite errada")
            << "responde"
            << QByteArray(
                   "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\n"
                   "Connection: Upgrade\r\nSec-WebSocket-Accept: errada\r\n\r\n")
            << "Erro ao buscar código: ";
        QTest::newRow("resposta que não é HTTP")
            << "responde" << QByteArray("olá\r\n\r\n") << "Erro ao buscar código: ";
        QTest::newRow("endereço não configurado")
            << "semUrl" << QByteArray() << "Erro ao buscar código: Configuração ausente";
        QTest::newRow("esquema errado")
            << "http" << QByteArray()
            << "Erro ao buscar código: Configuração inválida: endereço do serviço de "
               "vinculação precisa começar com wss://";
        // The key would cross the network in the clear: refused before any connection.
        QTest::newRow("ws:// para outro computador")
            << "remoto" << QByteArray()
            << "Erro ao buscar código: Configuração inválida: endereço do serviço de "
               "vinculação precisa começar com wss://";
    }
    void falhasDeConexao() {
        QFETCH(QString, tipo);
        QFETCH(QByteArray, resposta);
        QFETCH(QString, mensagem);
        QTcpServer tcp;
        QVERIFY(tcp.listen(QHostAddress::LocalHost, 0));
        const quint16 porta = tcp.serverPort();
        QList<QTcpSocket*> aceitas;
        // The port number was read before closing, so the client dials a port that was just
        // released and is refused.
        if (tipo == "recusada") {
            tcp.close();
        } else if (tipo == "responde") {
            connect(&tcp, &QTcpServer::newConnection, this, [&tcp, resposta] {
                QTcpSocket* s = tcp.nextPendingConnection();
                // Answers only after request bytes have arrived, as an HTTP server would. Every
                // chunk read triggers an answer, which is enough for a short request.
                connect(s, &QTcpSocket::readyRead, s, [s, resposta] {
                    s->readAll();
                    s->write(resposta);
                    // disconnectFromHost sends what is still queued before closing, so the client
                    // receives the refusal and then the end of the connection.
                    if (resposta.contains("Connection: close"))
                        s->disconnectFromHost();
                });
            });
        }
        // "mudo": the TCP connection is accepted by the backlog and never answered.
        if (tipo == "remoto") {
            qputenv("TARVIO_PAIRING_URL", "ws://vinculacao.example:9/api/v1");
        } else if (tipo != "semUrl") {
            const QString esquema = tipo == "http" ? "http" : "ws";
            qputenv("TARVIO_PAIRING_URL",
                    QStringLiteral("%1://127.0.0.1:%2/api/v1").arg(esquema).arg(porta).toUtf8());
        }
        // Short, because the silent row has to wait for the limit to run out before it can fail.
        ApiVinculacao api(300ms);
        Registro r;

        QString texto;
        try {
            awaitTask(api.vincular(r.onCodigo(), r.onVinculacao(), r.onEncerrada(), "52998224725",
                                   AplicativoVinculadoEnum::ombrel));
        } catch (const Exception& e) {
            texto = e.message();
        }
        QVERIFY2(texto.startsWith(mensagem), qPrintable(texto));
        if (tipo == "recusada" || tipo == "mudo")
            QCOMPARE(texto, mensagem);
        // A refused handshake names its reason.
        if (tipo == "responde")
            QVERIFY2(texto.size() > mensagem.size(), qPrintable(texto));
        QVERIFY(!api.isConnected());
        QVERIFY(!api.isKeepAliveRunning());
        // A failure before the first code is reported once, by the exception. Calling onEncerrada
        // as well would show the user the same error twice.
        QVERIFY(r.ordem.isEmpty());
    }

    // The demonstration document pairs without the service.
    void demonstracao_data() {
        QTest::addColumn<QString>("documento");
        QTest::newRow("só dígitos") << "11222333000181";
        QTest::newRow("com máscara") << "11.222.333/0001-81";
    }
    void demonstracao() {
        QFETCH(QString, documento);
        // A working server is listening on purpose: if the client tried to connect it would
        // succeed and be recorded, and the last check would fail.
        ServidorVinculacao servidor;
        qputenv("TARVIO_PAIRING_URL", servidor.url().toUtf8());
        ApiVinculacao api;
        Registro r;

        awaitTask(api.vincular(r.onCodigo(), r.onVinculacao(), r.onEncerrada(), documento,
                               AplicativoVinculadoEnum::ombrel));

        // Both callbacks have run, code first, by the time the task completes, so no polling is
        // needed. The extra parentheses keep the comma in the list from splitting the macro's
        // arguments.
        QCOMPARE(r.ordem, (QStringList{"codigo", "vinculacao"}));
        QCOMPARE(r.codigos[0].codigo, QString());
        const qint64 falta = QDateTime::currentDateTime().secsTo(r.codigos[0].dataExpiracao);
        // The expiry is set 300 seconds ahead. The lower bound allows ten seconds for a slow run.
        QVERIFY(falta > 290 && falta <= 300);
        const DadosAplicativo& d = r.vinculacoes[0];
        bool ok = false;
        const int id = d.idVinculacaoAplicativo.toInt(&ok);
        // The identifier is text that must parse as a number from 0 to 998. Only the range is
        // checked, so the tests do not depend on a particular value.
        QVERIFY(ok && id >= 0 && id <= 998);
        QCOMPARE(d.cpfCnpj, QStringLiteral("11222333000181"));
        QCOMPARE(d.nomeEmpresa, QStringLiteral("Loja Demo"));
        QCOMPARE(d.idCliente, 52591);
        QCOMPARE(d.aplicativo, AplicativoEnum::lojaDemo);
        QVERIFY(!d.host && !d.porta);
        QCOMPARE(d.detalhes->value("NomeAplicativo").toString(), QStringLiteral("Loja Demo"));
        QCOMPARE(d.detalhes->value("NomeDispositivo").toString(), QStringLiteral("Cozinha"));
        QVERIFY(!api.isConnected());  // a connection attempt would have left a socket
        QCOMPARE(servidor.urls.size(), 0);
    }
};

// Supplies main(). The .moc file included after it holds the meta-object code for the Q_OBJECT
// classes of this source, so it has to follow their definitions.
QTEST_MAIN(TstApiVinculacao)
#include "tst_api_vinculacao.moc"
