/*
 * Drives a PostgreSQL server for tests, through libpq for SQL and through pg_ctl or a shell script
 * for starting and stopping it. The TARVIO_TEST_PG_* environment variables are the shared state:
 * the helpers read them afresh on each call, so changing them redirects later calls. For
 * benchmarks, iniciarServidorDeBenchmark must run first, because it points those variables at
 * another cluster before criarCatalogoGrande fills it. Each SQL call opens and closes its own
 * connection, so nothing stays connected across a server restart.
 */
#pragma once

#include <libpq-fe.h>
#include <unistd.h>
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QtTest>

// Test-side access to the PostgreSQL server that scripts/pg.sh starts: builds the ERP
// tables and reads pg_stat_activity. Blocking on purpose; only tests use it.
class PgAdmin {
public:
    // Looks only at whether the port variable exists; an empty value still counts as set.
    static bool disponivel() { return qEnvironmentVariableIsSet("TARVIO_TEST_PG_PORT"); }
    static QString host() { return qEnvironmentVariable("TARVIO_TEST_PG_HOST", "127.0.0.1"); }
    static QString porta() { return qEnvironmentVariable("TARVIO_TEST_PG_PORT"); }
    static QString senha() { return qEnvironmentVariable("TARVIO_TEST_PG_PASSWORD"); }

    // Runs statements; returns the first column of the first row of the last result.
    static QString exec(const QByteArray& sql) {
        const QByteArray conninfo = "host=" + host().toUtf8() + " port=" + porta().toUtf8() +
                                    " dbname=DorsaDB user=postgres password=" + senha().toUtf8() +
                                    " application_name=tarvio_admin";
        PGconn* c = PQconnectdb(conninfo.constData());
        // libpq owns the error text, so it is copied before PQfinish frees the connection. qFatal
        // then ends the whole test process.
        if (PQstatus(c) != CONNECTION_OK) {
            const QString erro = QString::fromUtf8(PQerrorMessage(c));
            PQfinish(c);
            qFatal("PostgreSQL de teste inacessível: %s", qPrintable(erro));
        }
        // Several statements in one string run as a single implicit transaction, so an error in a
        // later one also undoes the earlier ones.
        PGresult* r = PQexec(c, sql.constData());
        const ExecStatusType st = PQresultStatus(r);
        if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) {
            const QString erro = QString::fromUtf8(PQresultErrorMessage(r));
            PQclear(r);
            PQfinish(c);
            qFatal("Falha no SQL de teste: %s", qPrintable(erro));
        }
        QString valor;
        // No rows gives a null QString, while an SQL NULL in the first column gives an empty one.
        if (st == PGRES_TUPLES_OK && PQntuples(r) > 0)
            valor = QString::fromUtf8(PQgetvalue(r, 0, 0));
        PQclear(r);
        PQfinish(c);
        return valor;
    }

    // Connections of the kiosk still open on the server, by application name.
    static int conexoes(const QString& aplicacao) {
        return exec("SELECT count(*) FROM pg_stat_activity WHERE application_name = '" +
                    aplicacao.toUtf8() + "'")
            .toInt();
    }

    // Fast mode disconnects open sessions instead of waiting for them to leave, and -w blocks
    // until the server is back.
    static void reiniciarServidor() {
        pgCtl({QStringLiteral("-m"), QStringLiteral("fast"), QStringLiteral("-w"),
               QStringLiteral("restart")});
    }

    // The ERP's server gone (a switched-off store server) and back, as pg.sh starts it.
    static void pararServidor() {
        pgCtl({QStringLiteral("-m"), QStringLiteral("fast"), QStringLiteral("-w"),
               QStringLiteral("stop")});
    }
    // The port is passed again through -o because a start after a full stop doesn't reuse the
    // earlier command line. The -l log file keeps the server from writing into the pipe that pgCtl
    // opens.
    static void iniciarServidor() {
        const QString data = qEnvironmentVariable("TARVIO_TEST_PG_DATA");
        pgCtl({QStringLiteral("-l"), data + QStringLiteral("/server.log"), QStringLiteral("-w"),
               QStringLiteral("-t"), QStringLiteral("60"), QStringLiteral("-o"),
               QStringLiteral("-p ") + porta(), QStringLiteral("start")});
    }

    static void pgCtl(const QStringList& opcoes) {
        const QString bin = qEnvironmentVariable("TARVIO_TEST_PG_BIN");
        const QString data = qEnvironmentVariable("TARVIO_TEST_PG_DATA");
        QStringList args{bin + QStringLiteral("/pg_ctl"), QStringLiteral("-D"), data};
        args += opcoes;
        QString programa = args.takeFirst();
        // pg_ctl refuses to run as root, so a stop then becomes: runuser -u postgres --
        // <bin>/pg_ctl -D <data> -m fast -w stop.
        if (geteuid() == 0) {
            args.prepend(programa);
            args = QStringList{QStringLiteral("-u"), QStringLiteral("postgres"),
                               QStringLiteral("--")} +
                   args;
            programa = QStringLiteral("runuser");
        }
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(programa, args);
        // A failed QVERIFY marks the test as failed but by default returns only from pgCtl, so the
        // caller carries on.
        QVERIFY(p.waitForFinished(60'000));
        QVERIFY2(p.exitCode() == 0, p.readAll().constData());
    }

    // The ERP tables the kiosk reads, with a small catalogue.
    // Benchmarks run their own cluster (a private port and data directory, which
    // TARVIO_BENCH_PG_PORT and TARVIO_BENCH_PG_DATA can change), started by scripts/pg.sh
    // like the one the tests use, so their 100,000 rows never meet a test.
    static bool iniciarServidorDeBenchmark(const QString& sourceDir) {
        // Set before the script starts, since the child process inherits the environment. They
        // stay changed even when this returns false.
        qputenv("TARVIO_TEST_PG_PORT", qgetenv("TARVIO_BENCH_PG_PORT").isEmpty()
                                           ? "55433"
                                           : qgetenv("TARVIO_BENCH_PG_PORT"));
        qputenv("TARVIO_TEST_PG_DATA",
                qgetenv("TARVIO_BENCH_PG_DATA").isEmpty()
                    ? QByteArray("/tmp/tarvio-pg-bench-") + QByteArray::number(getuid())
                    : qgetenv("TARVIO_BENCH_PG_DATA"));
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start(QStringLiteral("bash"),
                {QStringLiteral("-c"),
                 QStringLiteral("source %1/scripts/pg.sh && pg_start").arg(sourceDir)});
        if (!p.waitForFinished(120'000) || p.exitCode() != 0)
            return false;
        if (qgetenv("TARVIO_TEST_PG_PASSWORD").isEmpty())
            qputenv("TARVIO_TEST_PG_PASSWORD", "tarvio-test");
        qputenv("TARVIO_TEST_PG_HOST", "127.0.0.1");
        return true;
    }

    // The small catalogue plus 100,000 products with barcodes "789" + ten digits, for
    // the benchmarks.
    static void criarCatalogoGrande() {
        // Goes first because it recreates the tables and inserts unit 1, which the bulk rows
        // reference.
        criarCatalogo();
        // For g = 1234 this gives id 2234, price 0.1 + 23.4 = 23.5 and barcode 7890000001234. Ids
        // start at 1000 to stay clear of products 1 to 3, but barcodes do overlap: 7890000000011
        // belongs to both product 1 and product 1011. ANALYZE refreshes the planner's statistics
        // after the bulk load.
        exec(
            "INSERT INTO produto SELECT 1000 + g, 'Produto ' || g, 0.1 + (g % 1000) / 10.0, 1 "
            "FROM generate_series(0, 99999) g;"
            "INSERT INTO prod_cod_barras SELECT 1000 + g, '789' || lpad(g::text, 10, '0') "
            "FROM generate_series(0, 99999) g; ANALYZE;");
    }

    // Dropping the tables first makes this repeatable, and discards whatever an earlier test left
    // in them. The rows cover edge cases: barcode 999 belongs to products 1 and 2, and product 3
    // has neither unit nor photo.
    static void criarCatalogo() {
        exec(R"SQL(
DROP TABLE IF EXISTS produto_foto, prod_cod_barras, produto, prod_unidade, config_ombrel,
    dados_empresa CASCADE;
CREATE TABLE prod_unidade (id_prod_unidade integer PRIMARY KEY, descricao text);
CREATE TABLE produto (id_produto integer PRIMARY KEY, descricao text NOT NULL,
    preco_venda numeric(15, 2), id_prod_unidade integer REFERENCES prod_unidade);
CREATE TABLE produto_foto (id_produto_foto integer PRIMARY KEY,
    id_produto integer REFERENCES produto, foto bytea);
CREATE TABLE prod_cod_barras (id_produto integer REFERENCES produto, codigo_barra text);
CREATE INDEX ON prod_cod_barras (codigo_barra);
CREATE TABLE config_ombrel (senha text);
CREATE TABLE dados_empresa (id_dados_empresa integer PRIMARY KEY);
INSERT INTO prod_unidade VALUES (1, 'UN'), (2, 'KG');
INSERT INTO produto VALUES (1, 'Arroz Branco Tipo 1', 18.90, 1), (2, 'Sal Refinado', 2.49, 2),
    (3, 'Sabão em Barra', 5.00, NULL);
-- The first photo is empty (NULL): the lookup takes the first one with bytes.
INSERT INTO produto_foto VALUES (10, 1, NULL), (11, 1, '\x89504e47'::bytea), (12, 1, '\x00'::bytea);
INSERT INTO prod_cod_barras VALUES (1, '7890000000011'), (2, '7890000000028'),
    (3, '7890000000035'), (1, '999'), (2, '999');
INSERT INTO config_ombrel VALUES ('1234');
INSERT INTO dados_empresa VALUES (1);
)SQL");
    }
};
