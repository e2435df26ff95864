/*
 * Runs the ERP data source against a real PostgreSQL server: lookups, the password check, the
 * connection test and the notices that end a pairing. The source takes the server's address from
 * the stored pairing, which init() writes anew for each data row, so a test sends later
 * connections elsewhere by storing another port. Two helpers play the outside world: a TCP relay
 * that can open late or fall silent, and a second session that locks a table. Leaks and reconnects
 * are judged on the server, by counting sessions named 'Ombrel'. The catalogue is made once for
 * the whole run, so tests that alter rows, server settings or the password variable put them back.
 */
#include "pg_admin.h"
#include "produto/dorsa_database.h"
#include "produto/produto_exceptions.h"
#include "produto/produto_hub_dorsa.h"
#include "produto_fixture.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

// QSKIP returns from the function it stands in, so this belongs in the test function itself and
// not in a helper. Tests without it, such as bind() and connectTimeout(), run with no server at
// hand.
#define REQUER_POSTGRES()                                        \
    if (!PgAdmin::disponivel())                                  \
    QSKIP(                                                       \
        "PostgreSQL de teste ausente: rode scripts/test.sh, ou " \
        "'source scripts/pg.sh && pg_start' antes deste teste.")

using namespace std::chrono_literals;

namespace {
// Stands between the kiosk and the test server: nothing listens on its port until
// abrir(), then every connection is relayed to the server. The server "comes up" without
// being touched, so other tests keep it.
class Repasse {
public:
    Repasse() {
        // Listening without a port number makes the system pick a free one. reserva closes when
        // the constructor returns, so the number is known while connections to it are still
        // refused. If listening fails, m_porta stays 0.
        QTcpServer reserva;
        if (reserva.listen(QHostAddress::LocalHost))
            m_porta = reserva.serverPort();
        QObject::connect(&m_servidor, &QTcpServer::newConnection, &m_servidor, [this] {
            // One newConnection signal may stand for several waiting connections, so all of them
            // are taken.
            while (QTcpSocket* cliente = m_servidor.nextPendingConnection()) {
                ++m_aceitas;
                // The server-side socket is a child of the kiosk-side one, so a pair is destroyed
                // together; silenciar() also finds it that way.
                auto* banco = new QTcpSocket(cliente);
                QObject::connect(cliente, &QTcpSocket::readyRead, banco,
                                 [cliente, banco] { banco->write(cliente->readAll()); });
                QObject::connect(banco, &QTcpSocket::readyRead, cliente,
                                 [cliente, banco] { cliente->write(banco->readAll()); });
                // A close on either side is passed to the other. Without this the server would
                // keep sessions the kiosk has closed, and the connection counts would never come
                // down.
                QObject::connect(cliente, &QTcpSocket::disconnected, banco,
                                 &QTcpSocket::disconnectFromHost);
                QObject::connect(banco, &QTcpSocket::disconnected, cliente,
                                 &QTcpSocket::disconnectFromHost);
                // Called before the handler returns, so no readyRead can run while banco is still
                // unconnected. What the kiosk sends before the server has accepted waits in
                // banco's write buffer.
                banco->connectToHost(PgAdmin::host(), PgAdmin::porta().toUShort());
            }
        });
    }
    quint16 porta() const { return m_porta; }
    // Counts the connections accepted since construction, closed ones included. Tests use it to
    // tell whether a lookup went through the relay or straight to the server.
    int aceitas() const { return m_aceitas; }
    // Takes up the port found by the constructor; false if something else has taken it since.
    bool abrir() { return m_servidor.listen(QHostAddress::LocalHost, m_porta); }
    // The connections relayed so far go silent both ways, as over a link that died
    // without a word; new ones are relayed as before.
    void silenciar() {
        // findChildren() searches the whole tree, so the list holds both the kiosk-side sockets
        // and the server-side ones below them; the parent check picks out the former.
        for (QTcpSocket* cliente : m_servidor.findChildren<QTcpSocket*>()) {
            // This is QObject::disconnect(), which drops the signal handlers and leaves the socket
            // open. Bytes sent now are taken in but go nowhere, and a close is no longer passed
            // on, so neither side hears of the loss.
            if (cliente->parent() == &m_servidor)
                cliente->disconnect();
            for (QTcpSocket* banco : cliente->findChildren<QTcpSocket*>())
                banco->disconnect();
        }
    }

private:
    quint16 m_porta = 0;
    int m_aceitas = 0;
    // Declared last and so destroyed first, together with the sockets below it, while the counter
    // its handler uses still exists.
    QTcpServer m_servidor;
};

// Keep-alive settings of this process's TCP socket bound to the given local port:
// {SO_KEEPALIVE, TCP_KEEPIDLE, TCP_KEEPINTVL, TCP_KEEPCNT}; empty when there is none.
QList<int> keepaliveDoSocket(int portaLocal) {
    // The socket belongs to libpq and is not handed out, so the descriptors after the three
    // standard streams are tried in turn. getsockname() fails for files and unused numbers, and
    // those are passed over, as are sockets that are not IPv4.
    for (int fd = 3; fd < 4096; ++fd) {
        sockaddr_in local{};
        socklen_t tamanho = sizeof local;
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &tamanho) != 0 ||
            local.sin_family != AF_INET || ntohs(local.sin_port) != portaLocal)
            continue;
        QList<int> valores;
        const std::pair<int, int> opcoes[] = {{SOL_SOCKET, SO_KEEPALIVE},
                                              {IPPROTO_TCP, TCP_KEEPIDLE},
                                              {IPPROTO_TCP, TCP_KEEPINTVL},
                                              {IPPROTO_TCP, TCP_KEEPCNT}};
        for (const auto& [nivel, opcao] : opcoes) {
            // Stays -1 when the option cannot be read, so a failed call cannot pass for a real
            // setting.
            int valor = -1;
            socklen_t n = sizeof valor;
            getsockopt(fd, nivel, opcao, &valor, &n);
            valores << valor;
        }
        return valores;
    }
    return {};
}

// Another session that holds a table locked until it goes away.
class Trava {
public:
    // The transaction is left open, which is what keeps the lock. ACCESS EXCLUSIVE conflicts with
    // every other lock mode, so even a plain SELECT on the table waits. The table name is joined
    // into the statement as it stands, so it must be a plain name.
    explicit Trava(const QByteArray& tabela) {
        // The application name lets blockedByLock() leave this session out when it looks for
        // waiting ones.
        const QByteArray conninfo =
            "host=" + PgAdmin::host().toUtf8() + " port=" + PgAdmin::porta().toUtf8() +
            " dbname=DorsaDB user=postgres password=" + PgAdmin::senha().toUtf8() +
            " application_name=tarvio_trava";
        m_pg = PQconnectdb(conninfo.constData());
        // PQexec() returns only once the server has answered, so the lock is in place before the
        // test sends the statement that is to be blocked.
        PQclear(PQexec(m_pg, "BEGIN; LOCK TABLE " + tabela + " IN ACCESS EXCLUSIVE MODE"));
    }
    ~Trava() { liberar(); }
    // May be called early by the test and again by the destructor: the pointer is cleared on the
    // first call and the second does nothing.
    void liberar() {
        if (!m_pg)
            return;
        // Ends the transaction and waits for the answer, so the lock is gone when this returns.
        // Closing alone would free it only once the server had noticed.
        PQclear(PQexec(m_pg, "ROLLBACK"));
        PQfinish(std::exchange(m_pg, nullptr));
    }

private:
    PGconn* m_pg = nullptr;
};
}  // namespace

// Each data row starts from a new fixture. What outlives a row is the server with its catalogue
// and the password in the environment.
class TstDorsaDatabase : public QObject {
    Q_OBJECT

    std::unique_ptr<ProdutoFixture> m_fixture;

    // Tests that reset() the returned pointer count on holding the only reference, so that the
    // source is destroyed at that very line.
    std::shared_ptr<DorsaDatabase> novoBanco() {
        return std::make_shared<DorsaDatabase>(m_fixture->vinculacaoService());
    }
    std::shared_ptr<ProdutoHubDorsa> novoHub() {
        return std::make_shared<ProdutoHubDorsa>(novoBanco());
    }
    // Makes the test server's host, with the given port, the only stored pairing. With a Repasse's
    // port, connections opened afterwards go through the relay.
    void vincularAoServidor(const QString& porta = PgAdmin::porta()) {
        // Unpair whatever the previous case stored, so getFirst reads this pairing.
        for (const auto& v : m_fixture->vinculacaoService()->getAll())
            m_fixture->vinculacaoService()->remove(v);
        m_fixture->vincular(AplicativoEnum::dorsa, PgAdmin::host(), porta, true);
    }

private Q_SLOTS:
    void initTestCase() {
        // Set before the first fixture is built, so that standard paths lead to Qt's test
        // directories and not to the user's own data.
        QStandardPaths::setTestModeEnabled(true);
        if (!PgAdmin::disponivel())
            return;
        // The source logs in with this variable, as wrongPassword() shows by changing it. A test
        // that sets another value must restore this one.
        qputenv("TARVIO_ERP_DB_PASSWORD", PgAdmin::senha().toUtf8());
        PgAdmin::criarCatalogo();
    }

    void init() {
        m_fixture = std::make_unique<ProdutoFixture>();
        // Without a server the pairing is not rewritten here; connectTimeout(), which runs all the
        // same, stores its own.
        if (PgAdmin::disponivel())
            vincularAoServidor();
    }
    void cleanup() { m_fixture.reset(); }

    void bind_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QByteArray>("esperado");
        QTest::addColumn<int>("valores");
        QTest::newRow("one") << "SELECT 1 WHERE a = @codigo_barra"
                             << QByteArray("SELECT 1 WHERE a = $1") << 1;
        // The first @a becomes $1, @b becomes $2 and the second @a uses $1 again: three places but
        // two values, which is what the last column counts.
        QTest::newRow("repeated") << "@a + @b + @a" << QByteArray("$1 + $2 + $1") << 2;
        QTest::newRow("quoted text untouched")
            << "SELECT '@a', \"@b\", @a" << QByteArray("SELECT '@a', \"@b\", $1") << 1;
        // In "@>" and "@@" no parameter name follows the sign, so these PostgreSQL operators must
        // pass through unchanged.
        QTest::newRow("operators untouched")
            << "x @> y AND t @@ q AND @a" << QByteArray("x @> y AND t @@ q AND $1") << 1;
        QTest::newRow("comment untouched") << "SELECT @a -- @b\n"
                                           << QByteArray("SELECT $1 -- @b\n") << 1;
    }
    void bind() {
        QFETCH(QString, sql);
        QFETCH(QByteArray, esperado);
        QFETCH(int, valores);
        // Holds more names than any row uses, so the count of values also shows that unused ones
        // are not sent.
        const QVariantMap parametros{{"a", 1}, {"b", 2}, {"codigo_barra", "x"}};
        const PgStatement st = PgStatement::bind(sql, parametros);
        QCOMPARE(st.sql, esperado);
        QCOMPARE(st.values.size(), valores);
    }
    void bindMissingParameter() {
        // A name without a value must throw. Sent as NULL it would match no row and look like an
        // unknown product.
        QVERIFY_THROWS_EXCEPTION(Exception, PgStatement::bind(QStringLiteral("@x"), {}));
    }

    void consultar_data() {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("descricao");
        QTest::addColumn<double>("preco");
        QTest::addColumn<QString>("unidade");
        QTest::addColumn<QByteArray>("foto");
        // An empty descricao in a row means that the code must not be found.
        QTest::newRow("with photo")
            << "7890000000011"
            << "Arroz Branco Tipo 1" << 18.9 << "UN" << QByteArray::fromHex("89504e47");
        QTest::newRow("without photo") << "7890000000028"
                                       << "Sal Refinado" << 2.49 << "KG" << QByteArray();
        QTest::newRow("without unit") << "7890000000035"
                                      << "Sabão em Barra" << 5.0 << "" << QByteArray();
        QTest::newRow("unknown") << "7890000000042"
                                 << "" << 0.0 << "" << QByteArray();
        // The code travels as a bound value, so a quote, or an "@codigo_barra" inside it, is only
        // text to compare and finds nothing.
        QTest::newRow("quote in barcode") << "' OR '1'='1"
                                          << "" << 0.0 << "" << QByteArray();
        QTest::newRow("parameter lookalike") << "@codigo_barra"
                                             << "" << 0.0 << "" << QByteArray();
    }
    void consultar() {
        REQUER_POSTGRES();
        QFETCH(QString, codigo);
        QFETCH(QString, descricao);
        QFETCH(double, preco);
        QFETCH(QString, unidade);
        QFETCH(QByteArray, foto);
        const auto produto = awaitTask(novoHub()->getProduto(codigo));
        QCOMPARE(produto.has_value(), !descricao.isEmpty());
        if (!produto)
            return;
        QCOMPARE(produto->descricao, descricao);
        // 18.9 and 2.49 have no exact binary form, so a price that has been through REAL differs
        // from the double in the table. Rounding both sides to float makes them comparable.
        QCOMPARE(float(produto->preco), float(preco));  // cast to REAL by the statement
        QCOMPARE(produto->codigoBarra, codigo);
        QCOMPARE(produto->unidade, unidade);
        QCOMPARE(produto->imagem.bytesImagemPrincipal.value_or(QByteArray()), foto);
        // value_or() above makes a missing photo and an empty one look alike. This line tells them
        // apart: no photo must mean no value at all.
        QCOMPARE(produto->imagem.bytesImagemPrincipal.has_value(), !foto.isEmpty());
    }

    // A sale price of nothing or less is a failure of the ERP's data, not a price shown.
    void nonPositivePrice_data() {
        QTest::addColumn<QByteArray>("preco");
        QTest::newRow("negative") << QByteArray("-5");
        QTest::newRow("zero") << QByteArray("0");
    }
    void nonPositivePrice() {
        REQUER_POSTGRES();
        QFETCH(QByteArray, preco);
        PgAdmin::exec("UPDATE produto SET preco_venda = " + preco + " WHERE id_produto = 3");
        // Runs even when a check below returns early; otherwise the wrong price would stay in the
        // catalogue for the tests that follow.
        const auto restaurar = qScopeGuard(
            [] { PgAdmin::exec("UPDATE produto SET preco_venda = 5.00 WHERE id_produto = 3"); });
        const QString falha = falhaDe(novoHub()->getProduto(QStringLiteral("7890000000035")));
        QVERIFY2(falha.contains(QStringLiteral("Preço inválido recebido do servidor")),
                 qPrintable(falha));
    }

    void barcodeListedTwice() {
        REQUER_POSTGRES();
        const auto produto = awaitTask(novoHub()->getProduto(QStringLiteral("999")));
        QVERIFY(produto);
        // Either product will do. The point is that two matches give one answer instead of a
        // failure or nothing.
        QVERIFY2(produto->descricao == QLatin1String("Arroz Branco Tipo 1") ||
                     produto->descricao == QLatin1String("Sal Refinado"),
                 qPrintable(produto->descricao));
    }

    void validarSenha_data() {
        QTest::addColumn<QString>("senha");
        QTest::addColumn<QString>("falha");
        // An empty falha stands for success: the password is accepted and there is no failure text
        // to compare.
        QTest::newRow("right") << "1234"
                               << "";
        QTest::newRow("wrong") << "0000"
                               << "Senha inválida";
        QTest::newRow("empty") << ""
                               << "Senha inválida";
        // Pasted into the statement, this would turn the comparison into '' OR ''='', which is
        // true for every row. As a bound value it is just a wrong password.
        QTest::newRow("injection") << "' OR ''='"
                                   << "Senha inválida";
    }
    void validarSenha() {
        REQUER_POSTGRES();
        QFETCH(QString, senha);
        QFETCH(QString, falha);
        QCOMPARE(falhaDe(novoHub()->validarSenha(senha)), falha);
    }

    void testarConexao() {
        REQUER_POSTGRES();
        const auto hub = novoHub();
        QVERIFY(awaitTask(hub->testarConexao(PgAdmin::host(), PgAdmin::porta())));
        // With no company row the server is reached but the test answers false. That is a result
        // and not a failure, unlike the bad or missing host and port below.
        PgAdmin::exec("DELETE FROM dados_empresa");
        QVERIFY(!awaitTask(hub->testarConexao(PgAdmin::host(), PgAdmin::porta())));
        // Put back because the catalogue serves the whole run.
        PgAdmin::exec("INSERT INTO dados_empresa VALUES (1)");
        QCOMPARE(falhaDe(hub->testarConexao(PgAdmin::host(), QStringLiteral("abc"))),
                 QStringLiteral("Porta inválida: \"abc\""));
        QCOMPARE(falhaDe(hub->testarConexao(std::nullopt, PgAdmin::porta())),
                 QStringLiteral("Host ou Porta não definidos"));
        QCOMPARE(falhaDe(hub->testarConexao(PgAdmin::host(), std::nullopt)),
                 QStringLiteral("Host ou Porta não definidos"));
        QTRY_COMPARE(PgAdmin::conexoes(QStringLiteral("Tarvio")), 0);
    }

    // Lookups keep one connection, whatever their number; every other statement closes
    // its own: after success, after a server error and after a refused password. The
    // lookup connection goes with its source.
    void noConnectionLeftBehind() {
        REQUER_POSTGRES();
        auto hub = novoHub();
        for (int i = 0; i < 5; ++i)
            QVERIFY(awaitTask(hub->getProduto(QStringLiteral("7890000000011"))));
        // A lookup that finds nothing is still a success and must leave the kept connection in
        // place.
        QVERIFY(!awaitTask(hub->getProduto(QStringLiteral("nenhum"))));
        QCOMPARE(PgAdmin::conexoes(QStringLiteral("Ombrel")), 1);
        QCOMPARE(falhaDe(hub->validarSenha(QStringLiteral("x"))), QStringLiteral("Senha inválida"));
        const QString erro =
            falhaDe(hub->database()->rawQuery(QStringLiteral("SELECT * FROM nao_existe")));
        QCOMPARE(erro, QStringLiteral("Erro no banco de dados do ERP: as tabelas do "
                                      "banco de dados não são as esperadas (código 42P01)."));
        // The server learns of a closed socket a moment later, so counts taken after a close are
        // tried again until they fit instead of being compared once.
        QTRY_COMPARE(PgAdmin::conexoes(QStringLiteral("Ombrel")), 1);
        hub->dispose();
        QVERIFY(!hub->database()->hasLookupConnection());
        QTRY_COMPARE(PgAdmin::conexoes(QStringLiteral("Ombrel")), 0);
        // A disposed source still answers, on a new connection. Dropping the hub must then close
        // that one too, without another dispose().
        QVERIFY(awaitTask(hub->getProduto(QStringLiteral("7890000000011"))));
        hub.reset();
        QTRY_COMPARE(PgAdmin::conexoes(QStringLiteral("Ombrel")), 0);
    }

    // The lookup connection is lost between two lookups: the next lookup answers all the
    // same, on a new connection, and the old one does not linger.
    void lookupAfterLostConnection_data() {
        QTest::addColumn<QString>("perda");
        QTest::newRow("backend ended") << "pg_terminate_backend";
        QTest::newRow("server restarted") << "restart";
        QTest::newRow("link went silent") << "silent";
    }
    void lookupAfterLostConnection() {
        REQUER_POSTGRES();
        QFETCH(QString, perda);
        Repasse repasse;
        QVERIFY(repasse.abrir());
        // Only this row goes through the relay; the other two keep the pairing with the real port.
        if (perda == QLatin1String("silent"))
            vincularAoServidor(QString::number(repasse.porta()));
        const auto hub = novoHub();
        // Shortened for the silent row: no error ever arrives on that connection, so only a time
        // limit can move the lookup on to a new one.
        hub->database()->setHeldLookupTimeout(500ms);
        QCOMPARE(awaitTask(hub->getProduto(QStringLiteral("7890000000011")))->descricao,
                 QStringLiteral("Arroz Branco Tipo 1"));
        // The backend's process number identifies the connection. A different one at the end shows
        // that it was replaced and not kept.
        const QString pid =
            PgAdmin::exec("SELECT pid FROM pg_stat_activity WHERE application_name = 'Ombrel'");
        QVERIFY(!pid.isEmpty());
        if (perda == QLatin1String("pg_terminate_backend")) {
            PgAdmin::exec("SELECT pg_terminate_backend(" + pid.toUtf8() + ")");
            // Waits until the backend has really gone, so that the next lookup meets a lost
            // connection and not one about to be lost.
            QTRY_COMPARE(PgAdmin::conexoes(QStringLiteral("Ombrel")), 0);
        } else if (perda == QLatin1String("restart")) {
            PgAdmin::reiniciarServidor();
        } else {
            repasse.silenciar();
        }
        // The first lookup meets the loss; the two after it must settle on the one replacement
        // instead of opening more.
        for (int i = 0; i < 3; ++i) {
            const auto produto = awaitTask(hub->getProduto(QStringLiteral("7890000000028")));
            QVERIFY(produto);
            QCOMPARE(produto->descricao, QStringLiteral("Sal Refinado"));
        }
        if (perda == QLatin1String("silent")) {
            // The silent connection is closed on the kiosk's side; the server only learns
            // of it when its own keep-alive gives up, so only the kiosk's side is counted.
            QVERIFY(hub->database()->hasLookupConnection());
        } else {
            QTRY_COMPARE(PgAdmin::conexoes(QStringLiteral("Ombrel")), 1);
            QVERIFY(PgAdmin::exec("SELECT pid FROM pg_stat_activity WHERE application_name = "
                                  "'Ombrel'") != pid);
        }
    }

    // Lookups that arrive together take turns on the one connection, each with its own
    // answer.
    void concurrentLookupsShareOneConnection() {
        REQUER_POSTGRES();
        const auto hub = novoHub();
        const QStringList codigos{"7890000000011", "7890000000028", "nenhum", "7890000000035",
                                  "7890000000011"};
        // A QCoro task starts running when it is created, so all five lookups are under way before
        // the first is awaited.
        std::vector<QCoro::Task<std::optional<ProdutoModel>>> tarefas;
        for (const QString& codigo : codigos)
            tarefas.push_back(hub->getProduto(codigo));
        QStringList descricoes;
        // Awaited in the order they were asked, so each description can be matched to its code.
        // "nenhum" in the middle must give "-" without shifting the answers behind it.
        for (auto& tarefa : tarefas) {
            const auto produto = awaitTask(std::move(tarefa));
            descricoes << (produto ? produto->descricao : QStringLiteral("-"));
        }
        QCOMPARE(descricoes, (QStringList{"Arroz Branco Tipo 1", "Sal Refinado", "-",
                                          "Sabão em Barra", "Arroz Branco Tipo 1"}));
        QCOMPARE(PgAdmin::conexoes(QStringLiteral("Ombrel")), 1);
    }

    // The pairing's address changes while a lookup is under way: that lookup ends on its
    // connection, the next one goes to the new address on a new connection, and the old
    // connection is closed; never two lookup connections at once.
    void pairingChangesDuringLookup() {
        REQUER_POSTGRES();
        Repasse repasse;
        QVERIFY(repasse.abrir());
        const auto banco = novoBanco();
        // The pause keeps the first lookup busy while the pairing is changed, and the returned
        // parameter shows which call an answer belongs to.
        const QString lenta = QStringLiteral("SELECT pg_sleep(0.3), @x::text AS x");
        auto primeira = banco->consultar(lenta, {{"x", "antes"}});
        // Once the session exists the first lookup has already taken the old address; changing the
        // pairing sooner could send it to the new one.
        QTRY_COMPARE(PgAdmin::conexoes(QStringLiteral("Ombrel")), 1);
        vincularAoServidor(QString::number(repasse.porta()));
        auto segunda = banco->consultar(QStringLiteral("SELECT @x::text AS x"), {{"x", "depois"}});
        QCOMPARE(awaitTask(std::move(primeira)).first().value("x").toString(),
                 QStringLiteral("antes"));
        const QVariantMap depois = awaitTask(std::move(segunda)).first();
        QCOMPARE(depois.value("x").toString(), QStringLiteral("depois"));
        // Only the second lookup may have come through the relay. Two would mean that the first
        // had been moved as well, none that the new address was not used.
        QCOMPARE(repasse.aceitas(), 1);
        QTRY_COMPARE(PgAdmin::conexoes(QStringLiteral("Ombrel")), 1);
        banco->dispose();
        QTRY_COMPARE(PgAdmin::conexoes(QStringLiteral("Ombrel")), 0);
    }

    // The stored pairing is edited between lookups by another service object, as the
    // settings screens do: the next lookup goes to the new address; once it is removed,
    // the next lookup fails as unpaired.
    void pairingEditedBetweenLookups() {
        REQUER_POSTGRES();
        Repasse repasse;
        QVERIFY(repasse.abrir());
        const auto hub = novoHub();
        QCOMPARE(awaitTask(hub->getProduto(QStringLiteral("7890000000011")))->descricao,
                 QStringLiteral("Arroz Branco Tipo 1"));
        // The first lookup went straight to the server, so the count of 1 further down can only
        // come from the edited pairing.
        QCOMPARE(repasse.aceitas(), 0);

        // A service object of its own over the same kind of local store. The hub is not told of
        // the edit by the test, so the lookup itself has to notice what is stored now.
        VinculacaoService outro{std::make_shared<VinculacaoRepositoryLocal>()};
        VinculacaoModel vinculacao = *outro.getFirst();
        vinculacao.dadosAplicativo.porta = QString::number(repasse.porta());
        outro.saveOrUpdate(vinculacao);
        QCOMPARE(awaitTask(hub->getProduto(QStringLiteral("7890000000028")))->descricao,
                 QStringLiteral("Sal Refinado"));
        QCOMPARE(repasse.aceitas(), 1);

        outro.remove(vinculacao);
        QCOMPARE(falhaDe(hub->getProduto(QStringLiteral("7890000000011"))),
                 QStringLiteral("Aplicativo não está vinculado."));
    }

    // The source goes away in the middle of a lookup: the lookup fails plainly and its
    // connection is closed.
    void destroyedMidLookup() {
        REQUER_POSTGRES();
        auto banco = novoBanco();
        auto tarefa = banco->consultar(QStringLiteral("SELECT pg_sleep(30)"));
        // Waits for its turn behind the sleeping lookup. Both callers must get the failure; a
        // queued one that was forgotten would never end.
        auto seguinte = banco->consultar(QStringLiteral("SELECT 1"));
        // Makes sure the first lookup has its connection before the source is destroyed, so that
        // this is an end in mid-lookup.
        QTRY_COMPARE(PgAdmin::conexoes(QStringLiteral("Ombrel")), 1);
        banco.reset();
        QCOMPARE(falhaDe(std::move(tarefa)),
                 QStringLiteral("Conexão com o banco de dados do ERP encerrada."));
        QCOMPARE(falhaDe(std::move(seguinte)),
                 QStringLiteral("Conexão com o banco de dados do ERP encerrada."));
        // The wait is far shorter than the 30 seconds of pg_sleep, so the statement must not be
        // left running on the server.
        QTRY_COMPARE(PgAdmin::conexoes(QStringLiteral("Ombrel")), 0);
    }

    void failures_data() {
        QTest::addColumn<QString>("porta");
        QTest::addColumn<QString>("comeco");
        QTest::newRow("port not a number") << "abc"
                                           << "Porta inválida";
        QTest::newRow("no port") << ""
                                 << "Porta do servidor não definida.";
        // "recusada" is not a port but a mark that failures() replaces with a free one.
        QTest::newRow("refused") << "recusada"
                                 << "Não foi possível conectar ao banco de dados do ERP";
    }
    void failures() {
        REQUER_POSTGRES();
        QFETCH(QString, porta);
        QFETCH(QString, comeco);
        if (porta == QLatin1String("recusada")) {
            // Finds a free port and gives it up at the end of this block, so nothing listens there
            // when the lookup connects.
            QTcpServer livre;
            QVERIFY(livre.listen(QHostAddress::LocalHost));
            porta = QString::number(livre.serverPort());
        }
        vincularAoServidor(porta);
        const QString erro = falhaDe(novoHub()->getProduto(QStringLiteral("1")));
        // Only the beginning is compared, because the reason for a refused connection follows it.
        QVERIFY2(erro.startsWith(comeco), qPrintable(erro));
    }

    void noPairing() {
        REQUER_POSTGRES();
        for (const auto& v : m_fixture->vinculacaoService()->getAll())
            m_fixture->vinculacaoService()->remove(v);
        QCOMPARE(falhaDe(novoHub()->getProduto(QStringLiteral("1"))),
                 QStringLiteral("Aplicativo não está vinculado."));
    }

    void wrongPassword() {
        REQUER_POSTGRES();
        qputenv("TARVIO_ERP_DB_PASSWORD", "errada");
        // The text is kept and the password restored before the comparison, which would leave the
        // function on a mismatch.
        const QString erro = falhaDe(novoHub()->getProduto(QStringLiteral("1")));
        qputenv("TARVIO_ERP_DB_PASSWORD", PgAdmin::senha().toUtf8());
        QCOMPARE(erro, QStringLiteral("Não foi possível conectar ao banco de dados do "
                                      "ERP: usuário ou senha recusados pelo servidor."));
    }

    // What libpq and the server say reaches people in Portuguese; their text is logged.
    void failureTexts_data() {
        QTest::addColumn<QString>("detalhe");
        QTest::addColumn<QString>("motivo");
        // The address comes before the telling words and a hint after them, so the reason has to
        // be found inside a longer message.
        QTest::newRow("refused") << "connection to server at \"10.0.0.5\", port 5432 failed: "
                                    "Connection refused\n\tIs the server running on that host?"
                                 << "o servidor recusou a conexão; verifique o endereço e a porta.";
        QTest::newRow("timeout") << "connection to server at \"10.0.0.5\", port 5432 failed: "
                                    "timeout expired"
                                 << "o servidor não respondeu a tempo.";
        QTest::newRow("password") << "FATAL:  password authentication failed for user \"postgres\""
                                  << "usuário ou senha recusados pelo servidor.";
        QTest::newRow("database missing") << "FATAL:  database \"DorsaDB\" does not exist"
                                          << "o banco de dados não existe nesse servidor.";
        QTest::newRow("ssl") << "SSL error: certificate verify failed"
                             << "falha na conexão segura (SSL) com o servidor.";
        QTest::newRow("pg_hba") << "FATAL:  no pg_hba.conf entry for host \"10.0.0.9\""
                                << "o servidor não aceita conexões deste computador.";
        QTest::newRow("lost") << "server closed the connection unexpectedly"
                              << "a conexão com o servidor foi perdida.";
        // Text that is not recognised gives a general reason in Portuguese, never the raw message.
        QTest::newRow("anything else") << "something new in libpq 17"
                                       << "o servidor não aceitou a conexão.";
    }
    void failureTexts() {
        QFETCH(QString, detalhe);
        QFETCH(QString, motivo);
        QCOMPARE(pgMotivoDeConexao(detalhe), motivo);
    }

    void statementFailureTexts_data() {
        QTest::addColumn<QString>("sqlState");
        QTest::addColumn<QString>("motivo");
        QTest::newRow("cancelled") << "57014"
                                   << "a consulta foi cancelada pelo servidor.";
        QTest::newRow("missing table")
            << "42P01"
            << "as tabelas do banco de dados não são as esperadas (código 42P01).";
        QTest::newRow("shut down") << "57P01"
                                   << "o servidor do banco de dados foi desligado ou reiniciado.";
        // A state without a text of its own falls back to a general one that carries the code, so
        // the cause can still be looked up.
        QTest::newRow("unknown") << "XX000"
                                 << "falha no servidor (código XX000).";
    }
    void statementFailureTexts() {
        QFETCH(QString, sqlState);
        QFETCH(QString, motivo);
        QCOMPARE(pgMotivoDeErro(sqlState), motivo);
    }

    // A server that accepts and never answers: the connect time-out closes the socket.
    void connectTimeout() {
        // The system completes the TCP connection on behalf of a listening socket, so the connect
        // succeeds and the wait is for the database server's first reply, which never comes.
        QTcpServer mudo;
        QVERIFY(mudo.listen(QHostAddress::LocalHost));
        vincularAoServidor(QString::number(mudo.serverPort()));
        // Set here because this test also runs without a test server, when initTestCase() has left
        // the variable alone. The value does not matter, as nobody answers to check it.
        qputenv("TARVIO_ERP_DB_PASSWORD", "x");
        const auto banco = novoBanco();
        banco->setConnectTimeout(std::chrono::milliseconds(300));
        const QString erro = falhaDe(banco->rawQuery(QStringLiteral("SELECT 1")));
        qputenv("TARVIO_ERP_DB_PASSWORD", PgAdmin::senha().toUtf8());
        QCOMPARE(erro,
                 QStringLiteral("Tempo limite de conexão com o banco de dados do ERP excedido."));
        // The event loop may have taken the connection up already, or it may still be waiting in
        // the system's queue; either will do. The 0 means that nothing is waited for.
        QVERIFY(mudo.hasPendingConnections() || mudo.waitForNewConnection(0));
        QTcpSocket* lado = mudo.nextPendingConnection();
        QVERIFY(lado);
        // Seen from the server's side: the kiosk must have closed its socket, not merely stopped
        // waiting for it.
        QTRY_COMPARE(lado->state(), QAbstractSocket::UnconnectedState);
    }

    // A statement a person waits for, blocked by another session's lock, ends at its
    // deadline and is cancelled on the server (a closed socket alone leaves the backend
    // waiting on the lock); once the lock is gone the next lookup answers.
    void blockedByLock_data() {
        QTest::addColumn<QByteArray>("tabela");
        QTest::addColumn<QString>("acao");
        QTest::newRow("lookup on the kept connection") << QByteArray("produto") << "kept";
        QTest::newRow("lookup on a new connection") << QByteArray("produto") << "new";
        QTest::newRow("password check") << QByteArray("config_ombrel") << "password";
        QTest::newRow("connection test") << QByteArray("dados_empresa") << "test";
    }
    void blockedByLock() {
        REQUER_POSTGRES();
        QFETCH(QByteArray, tabela);
        QFETCH(QString, acao);
        // As on a store's server: a backend does not look at its client while it waits,
        // so only a cancel request ends the wait before the lock goes.
        const QString verificacao = PgAdmin::exec("SHOW client_connection_check_interval");
        PgAdmin::exec("ALTER SYSTEM SET client_connection_check_interval = 0");
        // ALTER SYSTEM only writes the setting down; running sessions take it up after this
        // reload.
        PgAdmin::exec("SELECT pg_reload_conf()");
        // The setting holds for the whole server, so the value read beforehand is put back on
        // every way out, a failed check included.
        const auto restaurar = qScopeGuard([verificacao] {
            PgAdmin::exec("ALTER SYSTEM SET client_connection_check_interval = '" +
                          verificacao.toUtf8() + "'");
            PgAdmin::exec("SELECT pg_reload_conf()");
        });
        const auto hub = novoHub();
        hub->database()->setPrazo(1s);
        // Opens the kept connection before the lock is taken. In the "new" row there is none yet,
        // so the lookup connects first and then blocks.
        if (acao == QLatin1String("kept"))
            QVERIFY(awaitTask(hub->getProduto(QStringLiteral("7890000000011"))));
        Trava trava(tabela);
        QString falha;
        if (acao == QLatin1String("password"))
            falha = falhaDe(hub->validarSenha(QStringLiteral("1234")));
        else if (acao == QLatin1String("test"))
            falha = falhaDe(hub->testarConexao(PgAdmin::host(), PgAdmin::porta()));
        else
            falha = falhaDe(hub->getProduto(QStringLiteral("7890000000011")));
        QCOMPARE(falha,
                 QStringLiteral("Tempo limite da consulta ao banco de dados do ERP excedido."));
        // Counts sessions still waiting for a lock. trava holds the table until further down, so
        // zero here means that the wait was cancelled and did not end by getting the lock.
        QTRY_COMPARE(PgAdmin::exec("SELECT count(*) FROM pg_stat_activity WHERE "
                                   "wait_event_type = 'Lock' AND application_name <> "
                                   "'tarvio_trava'"),
                     QStringLiteral("0"));
        trava.liberar();
        // After a time-out the same hub must still be usable, whatever became of the connection
        // that was blocked.
        const auto produto = awaitTask(hub->getProduto(QStringLiteral("7890000000028")));
        QVERIFY(produto);
        QCOMPARE(produto->descricao, QStringLiteral("Sal Refinado"));
    }

    void statementTimeoutClosesConnection() {
        REQUER_POSTGRES();
        const auto banco = novoBanco();
        // Far below the 30 seconds of the sleep, so the failure can only come from this limit.
        banco->setStatementTimeout(std::chrono::milliseconds(300));
        QCOMPARE(falhaDe(banco->rawQuery(QStringLiteral("SELECT pg_sleep(30)"))),
                 QStringLiteral("Tempo limite da consulta ao banco de dados do ERP excedido."));
        QTRY_COMPARE(PgAdmin::conexoes(QStringLiteral("Ombrel")), 0);
    }

    // The object goes away mid-statement: its connection is closed and the caller fails.
    void destroyedMidStatement() {
        REQUER_POSTGRES();
        auto banco = novoBanco();
        // The same ending as destroyedMidLookup(), but for rawQuery(), whose statements run on a
        // connection of their own.
        auto tarefa = banco->rawQuery(QStringLiteral("SELECT pg_sleep(30)"));
        QTRY_COMPARE(PgAdmin::conexoes(QStringLiteral("Ombrel")), 1);
        banco.reset();
        QCOMPARE(falhaDe(std::move(tarefa)),
                 QStringLiteral("Conexão com o banco de dados do ERP encerrada."));
        QTRY_COMPARE(PgAdmin::conexoes(QStringLiteral("Ombrel")), 0);
    }

    void notifications() {
        REQUER_POSTGRES();
        const auto hub = novoHub();
        int desvinculado = 0;
        // Taken without a check because init() has just stored a pairing. Its identifier decides
        // which notices count.
        const VinculacaoModel vinculacao = *m_fixture->vinculacaoService()->getFirst();
        awaitTask(hub->monitorarVinculo(
            [&desvinculado]() -> QCoro::Task<> {
                ++desvinculado;
                co_return;
            },
            vinculacao));
        QVERIFY(hub->database()->isListening());
        QCOMPARE(PgAdmin::conexoes(QStringLiteral("Ombrel")), 1);

        // Another pairing, no member, a payload that is not JSON: all ignored, and the
        // watch goes on.
        PgAdmin::exec(R"(SELECT pg_notify('desvinculacao_ombrel', '{"id_vinculacao":"outra"}'))");
        PgAdmin::exec(R"(SELECT pg_notify('desvinculacao_ombrel', '{"outro":"vinc-42"}'))");
        PgAdmin::exec(R"(SELECT pg_notify('desvinculacao_ombrel', 'nada de json'))");
        PgAdmin::exec(R"(SELECT pg_notify('outro_canal', '{"id_vinculacao":"vinc-42"}'))");
        PgAdmin::exec(R"(SELECT pg_notify('desvinculacao_ombrel', '{"id_vinculacao":"vinc-42"}'))");
        // Notices from separate transactions arrive in the order of their commits. Once the
        // matching one, sent last, has been counted, the others have been dealt with, and a count
        // of 1 shows that they were ignored.
        QTRY_COMPARE(desvinculado, 1);
        QVERIFY(hub->database()->isListening());

        // A flood of malformed notices: each is dropped, the log gets a line now and then
        // rather than one each, and a real notice after them still arrives.
        static QStringList avisos;
        // The list is static because a message handler is a plain function pointer and its lambda
        // can capture nothing. It therefore has to be emptied by hand.
        avisos.clear();
        const auto anterior =
            qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& texto) {
                if (texto.contains(QStringLiteral("Aviso de desvinculação ignorado")))
                    avisos << texto;
            });
        // The number is added to each payload because PostgreSQL sends identical notices of one
        // transaction only once; without it 2000 would shrink to a single one.
        PgAdmin::exec(
            "SELECT pg_notify('desvinculacao_ombrel', 'lixo ' || i) FROM "
            "generate_series(1, 2000) AS i");
        PgAdmin::exec(R"(SELECT pg_notify('desvinculacao_ombrel', '{"id_vinculacao":"vinc-42"}'))");
        // The real notice was sent after the flood, so by the time it is counted all the malformed
        // ones have been through.
        QTRY_COMPARE(desvinculado, 2);
        qInstallMessageHandler(anterior);
        QVERIFY2(avisos.size() <= 2, qPrintable(avisos.join(u'\n')));

        hub->dispose();
        QVERIFY(!hub->database()->isListening());
        QTRY_COMPARE(PgAdmin::conexoes(QStringLiteral("Ombrel")), 0);
        PgAdmin::exec(R"(SELECT pg_notify('desvinculacao_ombrel', '{"id_vinculacao":"vinc-42"}'))");
        // That nothing arrives cannot be waited for, so a stray notice is given 200 ms before the
        // count is compared.
        QTest::qWait(200);
        QCOMPARE(desvinculado, 2);
    }

    // The server restarts under the listening connection: the watch notices the loss,
    // listens again, and notices sent afterwards arrive.
    void restartWhileListening() {
        REQUER_POSTGRES();
        auto hub = novoHub();
        // Short delays between attempts, so that listening is taken up again well within the wait
        // below.
        hub->database()->setRelistenDelays(std::chrono::milliseconds(200),
                                           std::chrono::milliseconds(1000));
        int desvinculado = 0;
        const VinculacaoModel vinculacao = *m_fixture->vinculacaoService()->getFirst();
        awaitTask(hub->monitorarVinculo(
            [&desvinculado]() -> QCoro::Task<> {
                ++desvinculado;
                co_return;
            },
            vinculacao));
        // Attached after listening has begun, so the first signal it records is the loss.
        QSignalSpy estado(hub->database().get(), &DorsaDatabase::listeningChanged);
        PgAdmin::reiniciarServidor();
        // Two changes are the least a restart can give: lost, then listening again. The long limit
        // leaves room for the server to come back.
        QTRY_VERIFY_WITH_TIMEOUT(estado.count() >= 2, 30'000);
        // Only the first and the last change are fixed; attempts that come and go between them are
        // allowed.
        QCOMPARE(estado.first().first().toBool(), false);
        QCOMPARE(estado.last().first().toBool(), true);
        QVERIFY(hub->database()->isListening());

        PgAdmin::exec(R"(SELECT pg_notify('desvinculacao_ombrel', '{"id_vinculacao":"vinc-42"}'))");
        QTRY_COMPARE(desvinculado, 1);
        hub.reset();
        QTRY_COMPARE(PgAdmin::conexoes(QStringLiteral("Ombrel")), 0);
    }

    // The ERP server cannot be reached when the price-check screen opens: the caller hears
    // of it, listening is tried again until the server answers, and notices sent from then
    // on arrive.
    void firstListenFailsThenServerComesUp() {
        REQUER_POSTGRES();
        Repasse repasse;
        // Port 0 would mean that the relay found no free port, and the test would then fail for
        // the wrong reason.
        QVERIFY(repasse.porta());
        vincularAoServidor(QString::number(repasse.porta()));
        auto hub = novoHub();
        hub->database()->setRelistenDelays(100ms, 400ms);
        int desvinculado = 0;
        const VinculacaoModel vinculacao = *m_fixture->vinculacaoService()->getFirst();
        // The call fails but must leave the watch and its callback in place. Nothing below asks to
        // listen again.
        const QString erro = falhaDe(hub->monitorarVinculo(
            [&desvinculado]() -> QCoro::Task<> {
                ++desvinculado;
                co_return;
            },
            vinculacao));
        QVERIFY2(
            erro.startsWith(QStringLiteral("Não foi possível conectar ao banco de dados do ERP")),
            qPrintable(erro));
        QVERIFY(!hub->database()->isListening());
        // Long enough for a few more attempts to fail before the server can be reached.
        QTest::qWait(1000);
        QVERIFY(!hub->database()->isListening());

        QVERIFY(repasse.abrir());
        // Listening begins without another call from the test, so it is the source's own repeated
        // attempts that find the relay open.
        QTRY_VERIFY(hub->database()->isListening());
        PgAdmin::exec(R"(SELECT pg_notify('desvinculacao_ombrel', '{"id_vinculacao":"vinc-42"}'))");
        QTRY_COMPARE(desvinculado, 1);
        // The callback refers to the local counter, so the hub is dropped here, while the counter
        // still exists.
        hub.reset();
        QTRY_COMPARE(PgAdmin::conexoes(QStringLiteral("Ombrel")), 0);
    }

    // A link that dies without a word (a cable pulled, a router restarted) is found out by
    // the listening connection's own probes within about a minute.
    void listeningConnectionProbesTheLink() {
        REQUER_POSTGRES();
        const auto banco = novoBanco();
        awaitTask(banco->listen([](const QString&) {}));
        // The server sees the kiosk's own end as client_port, which is the local port to look for
        // in this process. This holds because the connection is direct; through the relay it would
        // be the relay's port.
        const int portaLocal = PgAdmin::exec(
                                   "SELECT client_port FROM pg_stat_activity "
                                   "WHERE application_name = 'Ombrel'")
                                   .toInt();
        // Keep-alive on, a first probe after 30 idle seconds, then one every 10, given up after 3
        // without an answer: 30 + 3 * 10 is 60 seconds.
        QCOMPARE(keepaliveDoSocket(portaLocal), (QList<int>{1, 30, 10, 3}));
        banco->dispose();
        QTRY_COMPARE(PgAdmin::conexoes(QStringLiteral("Ombrel")), 0);
    }

    // A second listen replaces the first and closes its connection.
    void secondListenReplacesFirst() {
        REQUER_POSTGRES();
        const auto banco = novoBanco();
        awaitTask(banco->listen([](const QString&) {}));
        awaitTask(banco->listen([](const QString&) {}));
        // Both listens came from one source, so a count that stays at 2 would mean the first
        // connection had been forgotten and not closed.
        QTRY_COMPARE(PgAdmin::conexoes(QStringLiteral("Ombrel")), 1);
        banco->dispose();
        QTRY_COMPARE(PgAdmin::conexoes(QStringLiteral("Ombrel")), 0);
    }
};

QTEST_MAIN(TstDorsaDatabase)
#include "tst_dorsa_database.moc"
