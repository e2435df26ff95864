/*
 * Checks how DatabaseLocal opens the kiosk's SQLite file: creating the schema, upgrading older
 * files, refusing newer ones and telling the causes of failure apart. A test usually lays out a
 * file through RawFile, opens it with DatabaseLocal, then inspects it through RawFile again. The
 * open handle is shared by the DatabaseLocal instances, so a test that needs a truly new open, or
 * wants to read the file alone, calls resetForTests first. Expected log lines must be announced
 * before the open that prints them.
 */
#include "core/database_local.h"
#include "core/exception.h"
#include "file_hash.h"
#include "temp_data_dir.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <memory>

namespace {
// A second, independent connection to look at the file the way another program would.
class RawFile {
public:
    // The name is the key in Qt's list of connections. Two RawFile objects alive together need
    // different names, since adding a name again replaces the earlier connection; versionsAndLocks
    // therefore names its own.
    explicit RawFile(const QString& path, const QString& name = QStringLiteral("raw"))
        : m_name(name) {
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        m_db.setDatabaseName(path);
        // SQLite creates a missing file but not a missing folder, so the tests make databases/
        // beforehand. A failed open is noticed at the first exec.
        m_db.open();
    }
    ~RawFile() {
        m_db.close();
        // The member has to let go of the connection before it is removed by name; otherwise Qt
        // warns that it is still in use.
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }
    // Returns the first column of the first row. Without a row, or when the query fails, the
    // result is an invalid QVariant, which toInt() turns into 0.
    QVariant value(const QString& sql) {
        QSqlQuery q(m_db);
        q.exec(sql);
        return q.next() ? q.value(0) : QVariant();
    }
    // QVERIFY2 returns from this function alone: the test is marked as failed, but its next
    // statements still run.
    void exec(const QString& sql) {
        QSqlQuery q(m_db);
        QVERIFY2(q.exec(sql), qPrintable(sql));
    }
    // table_info gives one row per column, in table order, with the name at index 1. An unknown
    // table gives an empty list, not an error.
    QStringList columns(const QString& table) {
        QSqlQuery q(m_db);
        q.exec(QStringLiteral("PRAGMA table_info(%1)").arg(table));
        QStringList out;
        while (q.next())
            out << q.value(1).toString();
        return out;
    }

private:
    QString m_name;
    QSqlDatabase m_db;
};

// Asks through the connection it is given, because a setting such as foreign_keys belongs to the
// connection and cannot be seen from another one. Gives -1 when there is no answer.
int pragma(const QSqlDatabase& db, const QString& name) {
    QSqlQuery q(db);
    q.exec(QStringLiteral("PRAGMA ") + name);
    return q.next() ? q.value(0).toInt() : -1;
}

// The tables exactly as a version-2 file has them, with one row in each.
void criarArquivoVersao2(RawFile& raw) {
    // The last column, servidor_local, is what a version-1 file lacks.
    raw.exec(QStringLiteral(
        "CREATE TABLE vinculacao (id_vinculacao TEXT PRIMARY KEY, data_hora_criado TEXT NOT NULL, "
        "data_hora_deletado TEXT, data_hora_ultima_alteracao TEXT, cpf_cnpj TEXT NOT NULL, "
        "nome_empresa TEXT NOT NULL, id_cliente INTEGER NOT NULL, aplicativo INTEGER NOT NULL, "
        "nome_aplicativo TEXT NOT NULL, id_vinculacao_aplicativo TEXT NOT NULL, host TEXT, porta "
        "TEXT, servidor_local INTEGER NOT NULL DEFAULT 0)"));
    raw.exec(QStringLiteral(
        "CREATE TABLE imagem (id_imagem TEXT PRIMARY KEY, data_hora_criado TEXT NOT NULL, "
        "data_hora_deletado TEXT, data_hora_ultima_alteracao TEXT, image_path TEXT)"));
    raw.exec(QStringLiteral(
        "CREATE TABLE customizacao (id_customizacao TEXT PRIMARY KEY, data_hora_criado TEXT NOT "
        "NULL, data_hora_deletado TEXT, data_hora_ultima_alteracao TEXT, cor_primaria INTEGER NOT "
        "NULL, cor_secundaria INTEGER NOT NULL, tempo_imagem INTEGER NOT NULL)"));
    raw.exec(QStringLiteral(
        "INSERT INTO vinculacao VALUES ('v1', '2025-01-01T00:00:00.000', NULL, NULL, "
        "'11222333000181', 'Loja', 7, 3, 'Caixa', 'x', NULL, NULL, 0)"));
    raw.exec(
        QStringLiteral("INSERT INTO imagem VALUES ('i1', '2025-01-01T00:00:00.000', NULL, "
                       "NULL, '/imagens/i1.png')"));
    // Both colour values are larger than a signed 32-bit integer can hold, so an upgrade that
    // narrowed them would be noticed.
    raw.exec(
        QStringLiteral("INSERT INTO customizacao VALUES ('c1', '2025-01-01T00:00:00.000', "
                       "NULL, NULL, 4278190080, 4294967295, 12)"));
    // user_version is a number SQLite keeps in the file header for the application's use;
    // DatabaseLocal goes by it, not by the tables it finds.
    raw.exec(QStringLiteral("PRAGMA user_version = 2"));
}

// A version-3 file: version 2 with the read-aloud switch on and one not-found code.
void criarArquivoVersao3(RawFile& raw) {
    // Starts from the version-2 layout and ends by replacing its label, so the two helpers cannot
    // drift apart.
    criarArquivoVersao2(raw);
    raw.exec(QStringLiteral(
        "ALTER TABLE customizacao ADD COLUMN ler_preco_em_voz INTEGER NOT NULL DEFAULT 0"));
    // The opposite of the column's default, so that a switch reset by an upgrade shows.
    raw.exec(QStringLiteral("UPDATE customizacao SET ler_preco_em_voz = 1"));
    raw.exec(QStringLiteral(
        "CREATE TABLE codigo_nao_encontrado (codigo TEXT PRIMARY KEY, quantidade INTEGER NOT "
        "NULL, data_hora_primeira TEXT NOT NULL, data_hora_ultima TEXT NOT NULL)"));
    raw.exec(
        QStringLiteral("INSERT INTO codigo_nao_encontrado VALUES ('789', 2, "
                       "'2026-01-01T00:00:00.000', '2026-01-02T00:00:00.000')"));
    raw.exec(QStringLiteral("PRAGMA user_version = 3"));
}
}  // namespace

class TstDatabaseLocal : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void firstRunCreatesSchema() {
        TempDataDir dir;
        QVERIFY(!QFile::exists(dir.databasePath()));
        // Besides expecting the line, this fails the test if the line never comes, so it also
        // proves that the file was really opened.
        QTest::ignoreMessage(QtInfoMsg, "db version 6");
        QSqlDatabase db = DatabaseLocal().open();
        QVERIFY(QFile::exists(dir.databasePath()));
        QCOMPARE(pragma(db, QStringLiteral("user_version")), 6);
        // SQLite leaves foreign keys off on a new connection unless told otherwise, so 1 shows
        // that open turned them on.
        QCOMPARE(pragma(db, QStringLiteral("foreign_keys")), 1);

        // A second open through another instance yields the same handle without opening
        // again (no second "db version" line; an unexpected message would fail the test).
        QCOMPARE(DatabaseLocal().open().connectionName(), db.connectionName());

        // Looks at the file while the application's handle is still open, so the schema must
        // already be committed.
        RawFile raw(dir.databasePath());
        // The lists compare order as well as names; an INSERT without column names, as in the
        // helpers above, depends on that order.
        QCOMPARE(raw.columns(QStringLiteral("vinculacao")),
                 QStringList({"id_vinculacao", "data_hora_criado", "data_hora_deletado",
                              "data_hora_ultima_alteracao", "cpf_cnpj", "nome_empresa",
                              "id_cliente", "aplicativo", "nome_aplicativo",
                              "id_vinculacao_aplicativo", "host", "porta", "servidor_local"}));
        QCOMPARE(raw.columns(QStringLiteral("imagem")),
                 QStringList({"id_imagem", "data_hora_criado", "data_hora_deletado",
                              "data_hora_ultima_alteracao", "image_path"}));
        // Columns added by upgrades come after the older ones, here from ler_preco_em_voz on, so a
        // new file and an upgraded one can have the same layout.
        QCOMPARE(raw.columns(QStringLiteral("customizacao")),
                 QStringList({"id_customizacao", "data_hora_criado", "data_hora_deletado",
                              "data_hora_ultima_alteracao", "cor_primaria", "cor_secundaria",
                              "tempo_imagem", "ler_preco_em_voz", "etiqueta_ativa",
                              "etiqueta_digitos_codigo", "etiqueta_valor", "etiqueta_chave"}));
        QCOMPARE(raw.columns(QStringLiteral("codigo_nao_encontrado")),
                 QStringList({"codigo", "quantidade", "data_hora_primeira", "data_hora_ultima"}));
        QCOMPARE(raw.columns(QStringLiteral("disponibilidade")),
                 QStringList({"dia", "minutos_ligado", "minutos_disponivel", "consultas",
                              "nao_encontrados", "falhas", "causas"}));
    }

    // The file deleted or moved away while the kiosk runs: the next use writes what the
    // open handle still holds back at its path, and goes on there.
    void fileGoneWhileOpen_data() {
        QTest::addColumn<bool>("movido");
        QTest::newRow("deleted") << false;
        QTest::newRow("moved away") << true;
    }
    void fileGoneWhileOpen() {
        QFETCH(bool, movido);
        TempDataDir dir;
        QTest::ignoreMessage(QtInfoMsg, "db version 6");
        {
            // The handle and the query live in a block of their own, so that the test holds
            // neither when the file disappears and DatabaseLocal has to reconnect.
            QSqlDatabase db = DatabaseLocal().open();
            QSqlQuery q(db);
            execOrThrow(q, QStringLiteral("INSERT INTO codigo_nao_encontrado (codigo, "
                                          "quantidade, data_hora_primeira, data_hora_ultima) "
                                          "VALUES ('789', 3, 0, 0)"));
        }
        // Either way nothing is left at the path. Where the system allows this on an open file,
        // the handle still reaches the old content, from which row '789' can be saved.
        if (movido)
            QVERIFY(QFile::rename(dir.databasePath(), dir.databasePath() + ".copia"));
        else
            QVERIFY(QFile::remove(dir.databasePath()));
        // The warning tells that the loss was noticed, and the second version line that a file was
        // opened anew.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("sumiu com o aplicativo aberto"));
        QTest::ignoreMessage(QtInfoMsg, "db version 6");
        {
            QSqlDatabase db = DatabaseLocal().open();
            QSqlQuery q(db);
            // Without the saved row this would change nothing and raise no error, so the 4 read at
            // the end proves two things: the row was carried over, and the update reached the new
            // file.
            execOrThrow(q, QStringLiteral("UPDATE codigo_nao_encontrado SET quantidade = 4"));
        }
        QVERIFY(QFile::exists(dir.databasePath()));
        // Drops the shared handle, so what follows is read from the file at the path and not from
        // a connection that still holds the old one.
        DatabaseLocal::resetForTests();
        RawFile raw(dir.databasePath());
        QCOMPARE(raw.value(QStringLiteral("SELECT quantidade FROM codigo_nao_encontrado "
                                          "WHERE codigo = '789'"))
                     .toInt(),
                 4);
    }

    void upgradesVersionOneKeepingRows() {
        TempDataDir dir;
        // The folder is made by hand because the test writes its file before DatabaseLocal has
        // run.
        QDir().mkpath(dir.path() + QStringLiteral("/databases"));
        {
            RawFile raw(dir.databasePath());
            raw.exec(QStringLiteral(
                "CREATE TABLE vinculacao (id_vinculacao TEXT PRIMARY KEY, data_hora_criado TEXT "
                "NOT "
                "NULL, data_hora_deletado TEXT, data_hora_ultima_alteracao TEXT, cpf_cnpj TEXT NOT "
                "NULL, nome_empresa TEXT NOT NULL, id_cliente INTEGER NOT NULL, aplicativo INTEGER "
                "NOT NULL, nome_aplicativo TEXT NOT NULL, id_vinculacao_aplicativo TEXT NOT NULL, "
                "host TEXT, porta TEXT)"));
            raw.exec(QStringLiteral(
                "CREATE TABLE imagem (id_imagem TEXT PRIMARY KEY, data_hora_criado TEXT NOT NULL, "
                "data_hora_deletado TEXT, data_hora_ultima_alteracao TEXT, image_path TEXT)"));
            raw.exec(
                QStringLiteral("CREATE TABLE customizacao (id_customizacao TEXT PRIMARY KEY, "
                               "data_hora_criado TEXT NOT NULL, data_hora_deletado TEXT, "
                               "data_hora_ultima_alteracao TEXT, cor_primaria INTEGER NOT NULL, "
                               "cor_secundaria INTEGER NOT NULL, tempo_imagem INTEGER NOT NULL)"));
            // One row per application, id1 to id4, alike in host and port, so the application
            // number is what sets them apart. A single arg() fills both places of %1.
            for (int app = 1; app <= 4; ++app)
                raw.exec(QStringLiteral(
                             "INSERT INTO vinculacao VALUES ('id%1', '2025-01-01T00:00:00.000', "
                             "NULL, NULL, '1', 'Loja', 1, %1, 'App', 'x', 'h', '1')")
                             .arg(app));
            // A deleted row of application 1: the upgrade must treat it like the live ones.
            raw.exec(QStringLiteral(
                "INSERT INTO vinculacao VALUES ('id1b', '2025-01-01T00:00:00.000', "
                "'2025-02-01T00:00:00.000', NULL, '1', 'Loja', 1, 1, 'App', 'x', 'h', '1')"));
            raw.exec(QStringLiteral("PRAGMA user_version = 1"));
        }
        QTest::ignoreMessage(QtInfoMsg, "db version 6");
        // The temporary object goes at once, but the connection it opened stays with
        // DatabaseLocal.
        DatabaseLocal().open();
        RawFile raw(dir.databasePath());
        QCOMPARE(raw.value(QStringLiteral("PRAGMA user_version")).toInt(), 6);
        QCOMPARE(raw.value(QStringLiteral("SELECT COUNT(*) FROM vinculacao")).toInt(), 5);
        // The rows of application 1, the deleted one included, get servidor_local = 1. The inner
        // ORDER BY fixes the order in which the names are joined.
        QCOMPARE(raw.value(QStringLiteral(
                               "SELECT group_concat(id_vinculacao) FROM (SELECT id_vinculacao FROM "
                               "vinculacao WHERE servidor_local = 1 ORDER BY 1)"))
                     .toString(),
                 QStringLiteral("id1,id1b"));
        // Applications 2, 3 and 4 keep 0; with the two above that makes the five rows.
        QCOMPARE(
            raw.value(QStringLiteral("SELECT COUNT(*) FROM vinculacao WHERE servidor_local = 0"))
                .toInt(),
            3);
    }

    void currentVersionIsLeftAlone() {
        TempDataDir dir;
        QDir().mkpath(dir.path() + QStringLiteral("/databases"));
        {
            RawFile raw(dir.databasePath());
            // Deliberately not the real layout: if open created or repaired tables in a file
            // already labelled 6, the missing imagem table or the missing columns would appear.
            raw.exec(QStringLiteral("CREATE TABLE vinculacao (id_vinculacao TEXT PRIMARY KEY)"));
            raw.exec(QStringLiteral("PRAGMA user_version = 6"));
        }
        QTest::ignoreMessage(QtInfoMsg, "db version 6");
        DatabaseLocal().open();
        RawFile raw(dir.databasePath());
        QCOMPARE(
            raw.value(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'imagem'"))
                .toInt(),
            0);
        QCOMPARE(raw.columns(QStringLiteral("vinculacao")), QStringList{"id_vinculacao"});
    }

    void upgradesVersionTwoKeepingRows() {
        TempDataDir dir;
        QDir().mkpath(dir.path() + QStringLiteral("/databases"));
        {
            RawFile raw(dir.databasePath());
            criarArquivoVersao2(raw);
        }
        QTest::ignoreMessage(QtInfoMsg, "db version 6");
        DatabaseLocal().open();
        RawFile raw(dir.databasePath());
        QCOMPARE(raw.value(QStringLiteral("PRAGMA user_version")).toInt(), 6);
        // The colour and the 12 come from the old row, while the final 0 is the default of the
        // column the upgrade added.
        QCOMPARE(raw.value(QStringLiteral("SELECT group_concat(cor_primaria || '/' || "
                                          "tempo_imagem || '/' || ler_preco_em_voz) FROM "
                                          "customizacao"))
                     .toString(),
                 QStringLiteral("4278190080/12/0"));
        QCOMPARE(raw.value(QStringLiteral("SELECT nome_empresa FROM vinculacao")).toString(),
                 QStringLiteral("Loja"));
        QCOMPARE(raw.value(QStringLiteral("SELECT image_path FROM imagem")).toString(),
                 QStringLiteral("/imagens/i1.png"));
        // The table is new to this file and must start empty.
        QCOMPARE(raw.value(QStringLiteral("SELECT COUNT(*) FROM codigo_nao_encontrado")).toInt(),
                 0);
    }

    // Version 3 gains the scale label layout, off, in the same transaction; the colours, the
    // read-aloud switch and the not-found codes stay.
    void upgradesVersionThreeKeepingRows() {
        TempDataDir dir;
        QDir().mkpath(dir.path() + QStringLiteral("/databases"));
        {
            RawFile raw(dir.databasePath());
            criarArquivoVersao3(raw);
        }
        QTest::ignoreMessage(QtInfoMsg, "db version 6");
        DatabaseLocal().open();
        RawFile raw(dir.databasePath());
        QCOMPARE(raw.value(QStringLiteral("PRAGMA user_version")).toInt(), 6);
        // Read from left to right: colour, 12 and the switch at 1 are the old row's values; 0, 5,
        // 0 and 0 are defaults of the label columns. Joining with a NULL gives NULL, so the match
        // also shows that none of them is left unset.
        QCOMPARE(raw.value(QStringLiteral("SELECT cor_primaria || '/' || tempo_imagem || '/' || "
                                          "ler_preco_em_voz || '/' || etiqueta_ativa || '/' || "
                                          "etiqueta_digitos_codigo || '/' || etiqueta_valor || "
                                          "'/' || etiqueta_chave FROM customizacao"))
                     .toString(),
                 QStringLiteral("4278190080/12/1/0/5/0/0"));
        QCOMPARE(raw.value(QStringLiteral("SELECT codigo || '/' || quantidade FROM "
                                          "codigo_nao_encontrado"))
                     .toString(),
                 QStringLiteral("789/2"));
    }

    // A version-3 file where a column of the new layout already exists: nothing of the
    // upgrade stays, the file keeps version 3.
    void failedUpgradeToFourRollsBack() {
        TempDataDir dir;
        QDir().mkpath(dir.path() + QStringLiteral("/databases"));
        {
            RawFile raw(dir.databasePath());
            criarArquivoVersao3(raw);
            // In a finished table etiqueta_chave is the last of the label columns, so adding it
            // again can fail after the others are already in place.
            raw.exec(QStringLiteral("ALTER TABLE customizacao ADD COLUMN etiqueta_chave TEXT"));
        }
        // The open has to throw; returning a handle to a half-upgraded file would let later
        // queries fail one by one.
        QVERIFY_THROWS_EXCEPTION(DatabaseException, DatabaseLocal().open());
        RawFile raw(dir.databasePath());
        QCOMPARE(raw.value(QStringLiteral("PRAGMA user_version")).toInt(), 3);
        // A label of 3 alone would not prove the rollback: the columns added before the failure
        // must be gone as well.
        QVERIFY(!raw.columns(QStringLiteral("customizacao")).contains("etiqueta_ativa"));
    }

    // A version-2 file where something already holds the new table's name: the upgrade
    // fails as a whole, and the file keeps its version, its columns and its rows.
    void failedUpgradeToThreeRollsBack() {
        TempDataDir dir;
        QDir().mkpath(dir.path() + QStringLiteral("/databases"));
        {
            RawFile raw(dir.databasePath());
            criarArquivoVersao2(raw);
            // Tables and views share one set of names in SQLite, so this view stands in the way of
            // the new table.
            raw.exec(QStringLiteral("CREATE VIEW codigo_nao_encontrado AS SELECT 1"));
        }
        QVERIFY_THROWS_EXCEPTION(DatabaseException, DatabaseLocal().open());
        RawFile raw(dir.databasePath());
        QCOMPARE(raw.value(QStringLiteral("PRAGMA user_version")).toInt(), 2);
        // The switch column belongs to the same upgrade as the table, so it must not stay behind
        // when the table fails.
        QVERIFY(!raw.columns(QStringLiteral("customizacao")).contains("ler_preco_em_voz"));
        QCOMPARE(raw.value(QStringLiteral("SELECT tempo_imagem FROM customizacao")).toInt(), 12);
    }

    void notADatabaseFailsAndKeepsTheFile() {
        TempDataDir dir;
        QDir().mkpath(dir.path() + QStringLiteral("/databases"));
        // Much longer than the 100-byte header SQLite reads first, and without its signature, so
        // the file is rejected for its content and not for being short.
        const QByteArray garbage =
            QByteArray("Este arquivo não é um banco SQLite.\n").repeated(200);
        {
            QFile f(dir.databasePath());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(garbage);
        }
        QVERIFY_THROWS_EXCEPTION(DatabaseException, DatabaseLocal().open());
        // Nothing was kept open: the next call tries again (and fails again).
        QVERIFY_THROWS_EXCEPTION(DatabaseException, DatabaseLocal().open());
        QFile f(dir.databasePath());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), garbage);
    }

    // Each way the open fails is told apart, since the way out differs: only a damaged
    // file (not a database, damaged inside, a folder in its place) is moved aside; a data
    // folder that cannot be used and a file this user may not touch are fixed outside and
    // tried again, and the file is never touched.
    void causeOfTheFailure_data() {
        QTest::addColumn<QString>("setup");
        // The enum travels as an int, which QtTest can store and print without further
        // declarations.
        QTest::addColumn<int>("causa");
        QTest::addColumn<QString>("texto");
        // 26 is SQLite's result code for a file that is not a database.
        QTest::newRow("random bytes")
            << "random" << int(FalhaAbertura::ArquivoDanificado) << "(código 26)";
        QTest::newRow("a truncated database")
            << "truncated" << int(FalhaAbertura::ArquivoDanificado) << "Erro ao abrir";
        // A folder can hold no database, but it can be moved aside like a damaged file, hence the
        // same cause.
        QTest::newRow("a folder in the file's place")
            << "folder" << int(FalhaAbertura::ArquivoDanificado) << "há uma pasta";
        QTest::newRow("the data folder is a file")
            << "data-is-file" << int(FalhaAbertura::PastaInacessivel)
            << "um dos nomes do caminho é um arquivo";
        QTest::newRow("databases/ is a file")
            << "databases-is-file" << int(FalhaAbertura::PastaInacessivel)
            << "é um arquivo, não uma pasta";
        // The file itself is sound here, so it must not be reported as damaged, which would have
        // it moved aside.
        QTest::newRow("a failed upgrade")
            << "upgrade" << int(FalhaAbertura::Outra) << "Erro ao abrir";
    }
    void causeOfTheFailure() {
        QFETCH(QString, setup);
        QFETCH(int, causa);
        QFETCH(QString, texto);
        TempDataDir dir;
        const QString databases = dir.path() + QStringLiteral("/databases");
        // The file is closed when the lambda ends, so the bytes are on disk before the open that
        // reads them.
        const auto write = [](const QString& path, const QByteArray& bytes) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        };
        if (setup == u"data-is-file") {
            write(dir.path() + QStringLiteral("/arquivo"), "x");
            // The data folder now names a plain file, under which no databases folder can be made.
            qputenv("TARVIO_DATA_DIR", (dir.path() + QStringLiteral("/arquivo")).toUtf8());
        } else if (setup == u"databases-is-file") {
            write(databases, "x");
        } else {
            QVERIFY(QDir().mkpath(databases));
        }
        if (setup == u"random")
            write(dir.databasePath(), QByteArray(4096, '\x5a'));
        // Starts like a real database but ends after 20 + 60 = 80 bytes, short of the 100-byte
        // header. The explicit 20 keeps the zero bytes inside the text.
        if (setup == u"truncated")
            write(dir.databasePath(),
                  QByteArray("SQLite format 3\0\x10\0\x01\x01", 20) + QByteArray(60, '\x07'));
        // The folder takes the database's own path and is not empty, so it cannot be cleared away
        // by a simple removal.
        if (setup == u"folder")
            QVERIFY(QDir().mkpath(dir.databasePath() + QStringLiteral("/dentro")));
        if (setup == u"upgrade") {
            RawFile raw(dir.databasePath());
            criarArquivoVersao2(raw);
            raw.exec(QStringLiteral("CREATE VIEW codigo_nao_encontrado AS SELECT 1"));
        }
        const QFileInfo before(dir.databasePath());
        // Stays empty when there is no readable file at the path, as in the folder row.
        const QByteArray bytes = [&] {
            QFile f(dir.databasePath());
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        try {
            DatabaseLocal().open();
            QFAIL("the open must fail");
        } catch (const DatabaseOpenException& e) {
            // The cause decides what the kiosk offers to do, and the text is what a person reads;
            // a row pins down both.
            QCOMPARE(int(e.causa()), causa);
            QVERIFY2(e.message().contains(texto), qPrintable(e.message()));
        }
        // Untouched, whatever the cause.
        QFile after(dir.databasePath());
        if (before.isFile()) {
            QVERIFY(after.open(QIODevice::ReadOnly));
            QCOMPARE(after.readAll(), bytes);
        }
        // A folder in the file's place must still be one: the open may report it but not replace
        // it.
        QCOMPARE(QFileInfo(dir.databasePath()).isDir(), before.isDir());
    }

    // A file is opened for writing only at this build's version or older: an older file is
    // upgraded (and only then relabelled) in one transaction, a file at this version is left
    // byte for byte, and a file of a newer schema (a package rolled back after an upgrade)
    // is refused untouched, whatever this build's version. A lock another program holds is
    // reported as such, with the file unchanged, and the next open after its release
    // proceeds as if nothing had happened.
    void versionsAndLocks_data() {
        QTest::addColumn<int>("versaoArquivo");
        QTest::addColumn<int>("versaoBuild");
        QTest::addColumn<QString>("trava");
        QTest::addColumn<int>("causa");  // -1: it opens
        // The label at the very end, after a lock has been released and the open repeated.
        QTest::addColumn<int>("versaoFinal");
        const int abre = -1;
        const int maisNova = int(FalhaAbertura::VersaoMaisNova);
        const int emUso = int(FalhaAbertura::EmUso);
        // The build's version and the one before it; a file of the one before is a real one
        // as that build left it.
        const int atual = DatabaseLocal::currentVersion;
        const int anterior = atual - 1;
        QTest::newRow("older") << anterior << atual << "" << abre << atual;
        // Several versions are crossed in a single open.
        QTest::newRow("much older") << 3 << atual << "" << abre << atual;
        QTest::newRow("equal") << atual << atual << "" << abre << atual;
        QTest::newRow("newer") << 99 << atual << "" << maisNova << 99;
        // The nearest refused version, where a comparison off by one would show.
        QTest::newRow("newer by one") << atual + 1 << atual << "" << maisNova << atual + 1;
        // A file this build wrote, opened as the build before it: the limit has to be the version
        // passed in, not the constant.
        QTest::newRow("current under the build before")
            << atual << anterior << "" << maisNova << atual;
        QTest::newRow("exclusive lock") << atual << atual << "BEGIN EXCLUSIVE" << emUso << atual;
        // An immediate lock keeps out writers but not readers, unlike an exclusive one. The answer
        // must be the same for both, even for a file that needs no upgrade.
        QTest::newRow("write lock") << atual << atual << "BEGIN IMMEDIATE" << emUso << atual;
        QTest::newRow("older under a lock") << 3 << atual << "BEGIN EXCLUSIVE" << emUso << atual;
        // Under an exclusive lock the version cannot even be read, so the first answer is that the
        // file is in use; once it is free, the same file is refused as newer.
        QTest::newRow("newer under a lock") << 99 << atual << "BEGIN EXCLUSIVE" << emUso << 99;
    }
    void versionsAndLocks() {
        QFETCH(int, versaoArquivo);
        QFETCH(int, versaoBuild);
        QFETCH(QString, trava);
        QFETCH(int, causa);
        QFETCH(int, versaoFinal);
        TempDataDir dir;
        QVERIFY(QDir().mkpath(dir.path() + QStringLiteral("/databases")));
        {
            RawFile raw(dir.databasePath());
            criarArquivoVersao3(raw);
        }
        if (versaoArquivo > 3) {
            // A real file of that version (this build's at most), as its build leaves it,
            // then labelled as a later version would have it, with a table this build does
            // not know.
            const int real = std::min(versaoArquivo, int(DatabaseLocal::currentVersion));
            const QByteArray aberto = "db version " + QByteArray::number(real);
            QTest::ignoreMessage(QtInfoMsg, aberto.constData());
            // Opening with this version makes DatabaseLocal itself upgrade the version-3 file,
            // known rows included.
            DatabaseLocal(DatabaseLocal::defaultName, real).open();
            // Without this, the open under test would get the handle already in use and check
            // nothing.
            DatabaseLocal::resetForTests();
            if (versaoArquivo > DatabaseLocal::currentVersion) {
                RawFile raw(dir.databasePath());
                raw.exec(QStringLiteral("CREATE TABLE do_futuro (x TEXT)"));
                raw.exec(QStringLiteral("PRAGMA user_version = %1").arg(versaoArquivo));
            }
        }
        const QString path = dir.databasePath();
        // Taken after the preparation and before the open under test.
        const QByteArray antes = sha256(path);
        const auto tabelas = [&] {
            // Has a connection name of its own and closes at once, so it neither meets the other
            // RawFile objects nor keeps the file busy.
            RawFile raw(path, QStringLiteral("tabelas"));
            return raw
                .value(QStringLiteral("SELECT group_concat(name || ':' || sql, ';') FROM "
                                      "(SELECT name, sql FROM sqlite_master ORDER BY 1)"))
                .toString();
        };
        const QString tabelasAntes = tabelas();

        // Plays the other program: the connection stays open and keeps its lock through both
        // refused opens.
        auto travada =
            trava.isEmpty() ? nullptr : std::make_unique<RawFile>(path, QStringLiteral("trava"));
        if (travada)
            travada->exec(trava);
        // The cause of a refused open (-1 when it opens) and what it says.
        QString mensagem;
        // Catches only the exception that carries a cause; a different one leaves the lambda and
        // fails the test.
        const auto abrir = [&]() -> int {
            try {
                DatabaseLocal(DatabaseLocal::defaultName, versaoBuild).open();
                return -1;
            } catch (const DatabaseOpenException& e) {
                mensagem = e.message();
                return int(e.causa());
            }
        };
        // The line names the version the build asks for, which is not always the current one.
        const QByteArray abriu = "db version " + QByteArray::number(versaoBuild);
        // Announced only when the open should succeed, since an announced line that never comes
        // fails the test.
        if (causa == -1)
            QTest::ignoreMessage(QtInfoMsg, abriu.constData());
        QCOMPARE(abrir(), causa);
        if (causa == int(FalhaAbertura::VersaoMaisNova))
            QVERIFY2(mensagem.contains(u"versão mais nova do Tarvio"), qPrintable(mensagem));
        if (causa == int(FalhaAbertura::EmUso))
            QVERIFY2(mensagem.contains(QStringLiteral("Outro programa está usando o arquivo ") +
                                       QDir::toNativeSeparators(path)),
                     qPrintable(mensagem));
        if (causa != -1) {
            // Refused: byte for byte the file it was, and no journal left beside it.
            QCOMPARE(sha256(path), antes);
            QVERIFY(!QFile::exists(path + QStringLiteral("-journal")));
            // Asked again, the same answer and still nothing written.
            QCOMPARE(abrir(), causa);
            QCOMPARE(sha256(path), antes);
        }
        if (travada) {
            // The other program lets go; the kiosk tries again.
            travada->exec(QStringLiteral("ROLLBACK"));
            travada.reset();
            // The lock is gone, but a newer file stays refused: 99 against 6 gives VersaoMaisNova,
            // while 3 against 6 now opens and is upgraded.
            const int depois =
                versaoArquivo > versaoBuild ? int(FalhaAbertura::VersaoMaisNova) : -1;
            if (depois == -1)
                QTest::ignoreMessage(QtInfoMsg, abriu.constData());
            QCOMPARE(abrir(), depois);
        }
        // Lets go of the file before its label and its hash are read.
        DatabaseLocal::resetForTests();
        {
            RawFile raw(path);
            QCOMPARE(raw.value(QStringLiteral("PRAGMA user_version")).toInt(), versaoFinal);
        }
        if (versaoArquivo >= versaoBuild) {
            // Equal or newer: the schema and every byte as they were.
            QCOMPARE(tabelas(), tabelasAntes);
            // This holds for a file that was opened, too: at an equal version the open may not
            // write even an unchanged label.
            QCOMPARE(sha256(path), antes);
        } else {
            // The counterpart: an upgraded file must differ, have the newer columns and still hold
            // row '789' from the version-3 file.
            QVERIFY(sha256(path) != antes);
            RawFile raw(path);
            QVERIFY(raw.columns(QStringLiteral("customizacao")).contains("etiqueta_ativa"));
            QVERIFY(raw.columns(QStringLiteral("disponibilidade")).contains("minutos_disponivel"));
            QCOMPARE(raw.value(QStringLiteral("SELECT codigo FROM codigo_nao_encontrado")),
                     QVariant(QStringLiteral("789")));
        }
    }

    void readOnlyFileFails() {
        TempDataDir dir;
        {
            // A sound file at the current version comes first, so that the missing permission is
            // the sole reason to fail.
            QTest::ignoreMessage(QtInfoMsg, "db version 6");
            DatabaseLocal().open();
            // Forces the next open to go to the file again instead of returning the handle opened
            // while writing was allowed.
            DatabaseLocal::resetForTests();
        }
        QFile::setPermissions(dir.databasePath(), QFile::ReadOwner | QFile::ReadGroup);
        if (QFileInfo(dir.databasePath()).isWritable())
            QSKIP("running as root: a read-only file is still writable");
        try {
            DatabaseLocal().open();
            QFAIL("the open must fail");
        } catch (const DatabaseOpenException& e) {
            // SQLite can open such a file for reading alone, so the test makes sure that this is
            // refused with its own cause rather than accepted.
            QCOMPARE(e.causa(), FalhaAbertura::SemPermissao);
        }
    }
};

// No window is needed, but Qt loads its SQL driver through an application object, which this main
// provides.
QTEST_GUILESS_MAIN(TstDatabaseLocal)
#include "tst_database_local.moc"
