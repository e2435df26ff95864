#include "pg_admin.h"
#include "produto/dorsa_database.h"
#include "produto/produto_hub_dorsa.h"
#include "produto_fixture.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// How the kiosk logs in to the ERP's PostgreSQL: which user, and with which TLS, against the
// test server of scripts/pg.sh, which holds a self-signed certificate for 127.0.0.1 and
// takes TLS up or down on a reload.
class TstErpLogin : public QObject {
    Q_OBJECT

    std::unique_ptr<ProdutoFixture> m_fixture;
    QTemporaryDir m_dir;
    QString m_rightRoot;
    QString m_wrongRoot;

    static void serverTls(bool on) {
        PgAdmin::exec(on ? "ALTER SYSTEM SET ssl = on" : "ALTER SYSTEM SET ssl = off");
        PgAdmin::exec("SELECT pg_reload_conf()");
        // The postmaster reads the file when it gets to the signal; a new backend shows it.
        const QString expected = on ? QStringLiteral("on") : QStringLiteral("off");
        QTRY_COMPARE(PgAdmin::exec("SHOW ssl"), expected);
    }

    // The connection test's path: one connection, one statement, which tells whether its
    // own connection uses TLS. The text of the failure otherwise.
    QString sslOfConnection() {
        DorsaDatabase db(m_fixture->vinculacaoService());
        try {
            const QList<QVariantMap> rows = awaitTask(
                db.rawQueryAt(PgAdmin::host(), PgAdmin::porta(), QStringLiteral("tarvio_tls"),
                              QStringLiteral("SELECT ssl FROM pg_stat_ssl WHERE pid = "
                                             "pg_backend_pid()")));
            return rows.value(0).value(QStringLiteral("ssl")).toBool() ? QStringLiteral("tls")
                                                                       : QStringLiteral("plain");
        } catch (const Exception& e) {
            return e.message();
        }
    }

private Q_SLOTS:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        if (!PgAdmin::disponivel())
            QSKIP("PostgreSQL de teste ausente: 'source scripts/pg.sh && pg_start' antes.");
        qputenv("TARVIO_ERP_DB_PASSWORD", PgAdmin::senha().toUtf8());
        PgAdmin::criarCatalogo();
        m_rightRoot = QDir(qEnvironmentVariable("TARVIO_TEST_PG_DATA"))
                          .filePath(QStringLiteral("server.crt"));
        if (!QFile::exists(m_rightRoot))
            QSKIP("O servidor de teste não tem certificado: rode pg_start de scripts/pg.sh.");
        // Another authority's certificate, for the same names: not the store's.
        m_wrongRoot = m_dir.filePath(QStringLiteral("outra.crt"));
        QProcess openssl;
        openssl.setProcessChannelMode(QProcess::MergedChannels);
        openssl.start(
            QStringLiteral("openssl"),
            {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
             QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-days"),
             QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=localhost"),
             QStringLiteral("-addext"), QStringLiteral("subjectAltName=DNS:localhost,IP:127.0.0.1"),
             QStringLiteral("-keyout"), m_dir.filePath(QStringLiteral("outra.key")),
             QStringLiteral("-out"), m_wrongRoot});
        QVERIFY(openssl.waitForFinished(60'000));
        QVERIFY2(openssl.exitCode() == 0, openssl.readAll().constData());
    }
    void cleanupTestCase() {
        if (PgAdmin::disponivel())
            serverTls(false);
    }
    void init() {
        m_fixture = std::make_unique<ProdutoFixture>();
        m_fixture->vincular(AplicativoEnum::dorsa, PgAdmin::host(), PgAdmin::porta(), true);
    }
    void cleanup() {
        m_fixture.reset();
        for (const char* name :
             {"TARVIO_ERP_DB_SSLMODE", "TARVIO_ERP_DB_SSLROOTCERT", "TARVIO_ERP_DB_USER"})
            qunsetenv(name);
        qputenv("TARVIO_ERP_DB_PASSWORD", PgAdmin::senha().toUtf8());
    }

    void tlsModes_data() {
        QTest::addColumn<bool>("serverTls");
        QTest::addColumn<QByteArray>("mode");   // "-": the default
        QTest::addColumn<QString>("root");      // "right", "wrong" or "" (not set)
        QTest::addColumn<QString>("expected");  // "tls", "plain" or how the failure starts

        QTest::newRow("default, server without TLS: still works") << false << QByteArray("-") << ""
                                                                  << "plain";
        QTest::newRow("default, server with TLS: TLS") << true << QByteArray("-") << ""
                                                       << "tls";
        QTest::newRow("disable: never TLS") << true << QByteArray("disable") << ""
                                            << "plain";
        QTest::newRow("require, server without TLS: refused")
            << false << QByteArray("require") << ""
            << "Não foi possível conectar ao banco de dados do ERP: o servidor não "
               "oferece TLS, exigido por erp_db_sslmode=require.";
        QTest::newRow("verify-full, the store's root certificate")
            << true << QByteArray("verify-full") << "right"
            << "tls";
        QTest::newRow("verify-ca, the store's root certificate")
            << true << QByteArray("VERIFY-CA") << "right"
            << "tls";
        QTest::newRow("verify-full, another root certificate: refused")
            << true << QByteArray("verify-full") << "wrong" << refused();
        QTest::newRow("verify-full, server without TLS: refused")
            << false << QByteArray("verify-full") << "right"
            << "Não foi possível conectar ao banco de dados do ERP: o servidor não "
               "oferece TLS, exigido por erp_db_sslmode=verify-full.";
        QTest::newRow("verify-full without a root certificate: a missing setting")
            << true << QByteArray("verify-full") << ""
            << "Configuração ausente: certificado raiz do servidor do ERP "
               "(erp_db_sslrootcert), exigido por erp_db_sslmode=verify-full.";
        QTest::newRow("a mode that does not exist")
            << true << QByteArray("sim") << ""
            << "Configuração inválida: erp_db_sslmode \"sim\" não existe;";
    }
    void tlsModes() {
        QFETCH(bool, serverTls);
        QFETCH(QByteArray, mode);
        QFETCH(QString, root);
        QFETCH(QString, expected);
        TstErpLogin::serverTls(serverTls);
        if (mode != "-")
            qputenv("TARVIO_ERP_DB_SSLMODE", mode);
        if (!root.isEmpty())
            qputenv("TARVIO_ERP_DB_SSLROOTCERT",
                    (root == u"right" ? m_rightRoot : m_wrongRoot).toUtf8());
        const QString got = sslOfConnection();
        QVERIFY2(got.startsWith(expected), qPrintable(got));
        // A refusal says why in the staff's words; libpq's own text goes to the log only.
        QVERIFY2(!got.contains(QStringLiteral("certificate")), qPrintable(got));
        QTRY_COMPARE(PgAdmin::conexoes(QStringLiteral("tarvio_tls")), 0);
    }

    // The lookups and the watch use the same login as the connection test: with TLS on,
    // the lookup connection the kiosk keeps is a TLS one.
    void lookupsUseTheSameLogin() {
        serverTls(true);
        qputenv("TARVIO_ERP_DB_SSLMODE", "verify-full");
        qputenv("TARVIO_ERP_DB_SSLROOTCERT", m_rightRoot.toUtf8());
        const auto hub = std::make_shared<ProdutoHubDorsa>(
            std::make_shared<DorsaDatabase>(m_fixture->vinculacaoService()));
        QVERIFY(awaitTask(hub->getProduto(QStringLiteral("7890000000011"))).has_value());
        QCOMPARE(PgAdmin::exec("SELECT bool_and(ssl)::text FROM pg_stat_ssl JOIN "
                               "pg_stat_activity USING (pid) WHERE application_name = 'Ombrel'"),
                 QStringLiteral("true"));
        // Another root certificate later: the kept connection is not this login's, so the
        // next lookup is refused rather than served on it.
        qputenv("TARVIO_ERP_DB_SSLROOTCERT", m_wrongRoot.toUtf8());
        QVERIFY(falhaDe(hub->getProduto(QStringLiteral("7890000000011")))
                    .contains(QStringLiteral("o certificado do servidor não foi aceito")));
        hub->dispose();
    }

    // The store-wide settings file rewritten while the kiosk runs: its new root certificate
    // counts from the next lookup on the kept connection, as a changed variable does.
    void aChangedSettingsFileCountsFromTheNextLookup() {
        serverTls(true);
        const QByteArray antes = qgetenv("TARVIO_SYSTEM_INI");
        const QString ini = m_dir.filePath(QStringLiteral("tarvio.ini"));
        qputenv("TARVIO_SYSTEM_INI", ini.toUtf8());
        const auto escrever = [&ini](const QString& raiz) {
            QFile f(ini);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write("[General]\nerp_db_sslmode=verify-full\nerp_db_sslrootcert=" + raiz.toUtf8() +
                    "\n");
        };
        escrever(m_rightRoot);
        const auto hub = std::make_shared<ProdutoHubDorsa>(
            std::make_shared<DorsaDatabase>(m_fixture->vinculacaoService()));
        const bool achado = awaitTask(hub->getProduto(QStringLiteral("7890000000011"))).has_value();
        escrever(m_wrongRoot);
        const QString falha = falhaDe(hub->getProduto(QStringLiteral("7890000000011")));
        hub->dispose();
        qputenv("TARVIO_SYSTEM_INI", antes);
        QVERIFY(achado);
        QVERIFY2(falha.contains(QStringLiteral("o certificado do servidor não foi aceito")),
                 qPrintable(falha));
    }

    // The read-only role the README gives a store: every lookup, the password check, the
    // connection test and the watch work with it; nothing can be written.
    void readOnlyRole() {
        PgAdmin::exec(R"SQL(
DO $$BEGIN
  IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'tarvio_leitura') THEN
    CREATE ROLE tarvio_leitura LOGIN PASSWORD 'leitura-teste';
  END IF;
END$$;
GRANT CONNECT ON DATABASE "DorsaDB" TO tarvio_leitura;
GRANT USAGE ON SCHEMA public TO tarvio_leitura;
GRANT SELECT ON produto, produto_foto, prod_unidade, prod_cod_barras, config_ombrel,
    dados_empresa TO tarvio_leitura;
ALTER ROLE tarvio_leitura SET default_transaction_read_only = on;
)SQL");
        qputenv("TARVIO_ERP_DB_USER", "tarvio_leitura");
        qputenv("TARVIO_ERP_DB_PASSWORD", "leitura-teste");
        const auto db = std::make_shared<DorsaDatabase>(m_fixture->vinculacaoService());
        const auto hub = std::make_shared<ProdutoHubDorsa>(db);
        const auto produto = awaitTask(hub->getProduto(QStringLiteral("7890000000011")));
        QVERIFY(produto.has_value());
        QCOMPARE(produto->descricao, QStringLiteral("Arroz Branco Tipo 1"));
        QVERIFY(awaitTask(hub->testarConexao(PgAdmin::host(), PgAdmin::porta())));
        QCOMPARE(awaitTask(db->rawQuery(QStringLiteral("SELECT current_user AS u")))
                     .value(0)
                     .value(QStringLiteral("u"))
                     .toString(),
                 QStringLiteral("tarvio_leitura"));

        // LISTEN needs no grant: a notice sent by the ERP's own user reaches the kiosk.
        int desvinculado = 0;
        const VinculacaoModel vinculacao = *m_fixture->vinculacaoService()->getFirst();
        awaitTask(hub->monitorarVinculo(
            [&desvinculado]() -> QCoro::Task<> {
                ++desvinculado;
                co_return;
            },
            vinculacao));
        PgAdmin::exec(R"(SELECT pg_notify('desvinculacao_ombrel', '{"id_vinculacao":"vinc-42"}'))");
        QTRY_COMPARE(desvinculado, 1);
        hub->dispose();

        const QString escrita = falhaDe(db->rawQuery(
            QStringLiteral("UPDATE produto SET preco_venda = 0.01 WHERE id_produto = 1")));
        // Refused by the server as a read-only transaction (25006) or a missing grant (42501).
        QVERIFY2(
            escrita.contains(QStringLiteral("25006")) || escrita.contains(QStringLiteral("42501")),
            qPrintable(escrita));
        QCOMPARE(PgAdmin::exec("SELECT preco_venda::text FROM produto WHERE id_produto = 1"),
                 QStringLiteral("18.90"));
    }

private:
    static QString refused() {
        return QStringLiteral(
            "Não foi possível conectar ao banco de dados do ERP: o certificado do "
            "servidor não foi aceito (erp_db_sslmode=verify-full");
    }
};

QTEST_GUILESS_MAIN(TstErpLogin)
#include "tst_erp_login.moc"
