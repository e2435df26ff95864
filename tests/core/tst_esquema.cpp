#include "core/database_local.h"
#include "temp_data_dir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

namespace {
QString texto(const QVariant& v) {
    if (v.isNull())
        return QStringLiteral("NULL");
    if (v.typeId() == QMetaType::QByteArray)
        return QStringLiteral("x'%1'").arg(QString::fromLatin1(v.toByteArray().toHex()));
    return v.toString();
}

// A connection of its own, to build and read the file the way another program would.
class Arquivo {
public:
    explicit Arquivo(const QString& path) {
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("arquivo"));
        m_db.setDatabaseName(path);
        m_db.open();
    }
    ~Arquivo() {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("arquivo"));
    }
    void exec(const QString& sql) {
        QSqlQuery q(m_db);
        QVERIFY2(q.exec(sql), qPrintable(sql));
    }
    // Every row of the statement, each as its values joined by '|'.
    QStringList linhas(const QString& sql) {
        QSqlQuery q(m_db);
        if (!q.exec(sql))
            return {QStringLiteral("falhou: ") + sql};
        QStringList out;
        while (q.next()) {
            QStringList valores;
            for (int i = 0; i < q.record().count(); ++i)
                valores << texto(q.value(i));
            out << valores.join(u'|');
        }
        return out;
    }
    QStringList tabelas() {
        return linhas(
            QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
    }
    // The schema as SQLite keeps it: every object with its text, then each table's
    // columns (type, NOT NULL, default, key) and indexes.
    QString esquema() {
        QStringList out = linhas(QStringLiteral(
            "SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY type, name"));
        for (const QString& tabela : tabelas()) {
            out << QStringLiteral("-- ") + tabela;
            out << linhas(QStringLiteral("PRAGMA table_info(%1)").arg(tabela));
            for (const QString& indice :
                 linhas(QStringLiteral("SELECT name FROM pragma_index_list('%1') ORDER BY name")
                            .arg(tabela)))
                out << indice + QStringLiteral(": ") +
                           linhas(QStringLiteral("PRAGMA index_info(%1)").arg(indice))
                               .join(QStringLiteral(", "));
        }
        out << QStringLiteral("user_version ") +
                   linhas(QStringLiteral("PRAGMA user_version")).join(QString());
        return out.join(u'\n') + u'\n';
    }
    // Every row of every table, in the order written.
    QString dados() {
        QStringList out;
        for (const QString& tabela : tabelas())
            for (const QString& linha :
                 linhas(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(tabela)))
                out << tabela + u':' + linha;
        return out.join(u'\n');
    }

private:
    QSqlDatabase m_db;
};

// The tables of a new file as the build of each schema version wrote them.
QStringList criacao(int versao) {
    QStringList sql;
    sql << (versao == 1
                ? QStringLiteral(
                      "CREATE TABLE vinculacao (id_vinculacao TEXT PRIMARY KEY, data_hora_criado "
                      "TEXT NOT NULL, data_hora_deletado TEXT, data_hora_ultima_alteracao TEXT, "
                      "cpf_cnpj TEXT NOT NULL, nome_empresa TEXT NOT NULL, id_cliente INTEGER NOT "
                      "NULL, aplicativo INTEGER NOT NULL, nome_aplicativo TEXT NOT NULL, "
                      "id_vinculacao_aplicativo TEXT NOT NULL, host TEXT, porta TEXT)")
                : QStringLiteral(
                      "CREATE TABLE vinculacao (id_vinculacao TEXT PRIMARY KEY, data_hora_criado "
                      "TEXT NOT NULL, data_hora_deletado TEXT, data_hora_ultima_alteracao TEXT, "
                      "cpf_cnpj TEXT NOT NULL, nome_empresa TEXT NOT NULL, id_cliente INTEGER NOT "
                      "NULL, aplicativo INTEGER NOT NULL, nome_aplicativo TEXT NOT NULL, "
                      "id_vinculacao_aplicativo TEXT NOT NULL, host TEXT, porta TEXT, "
                      "servidor_local INTEGER NOT NULL DEFAULT 0)"));
    sql << QStringLiteral(
        "CREATE TABLE imagem (id_imagem TEXT PRIMARY KEY, data_hora_criado TEXT NOT NULL, "
        "data_hora_deletado TEXT, data_hora_ultima_alteracao TEXT, image_path TEXT)");
    const QString customizacao = QStringLiteral(
        "CREATE TABLE customizacao (id_customizacao TEXT PRIMARY KEY, data_hora_criado TEXT NOT "
        "NULL, data_hora_deletado TEXT, data_hora_ultima_alteracao TEXT, cor_primaria INTEGER NOT "
        "NULL, cor_secundaria INTEGER NOT NULL, tempo_imagem INTEGER NOT NULL%1)");
    if (versao <= 2)
        sql << customizacao.arg(QString());
    else if (versao == 3)
        sql << customizacao.arg(QStringLiteral(", ler_preco_em_voz INTEGER NOT NULL DEFAULT 0"));
    else
        sql << customizacao.arg(
            QStringLiteral(", ler_preco_em_voz INTEGER NOT NULL DEFAULT 0, etiqueta_ativa INTEGER "
                           "NOT NULL DEFAULT 0, etiqueta_digitos_codigo INTEGER NOT NULL DEFAULT "
                           "5, etiqueta_valor INTEGER NOT NULL DEFAULT 0, etiqueta_chave INTEGER "
                           "NOT NULL DEFAULT 0"));
    if (versao >= 3)
        sql << QStringLiteral(
            "CREATE TABLE codigo_nao_encontrado (codigo TEXT PRIMARY KEY, quantidade INTEGER NOT "
            "NULL, data_hora_primeira TEXT NOT NULL, data_hora_ultima TEXT NOT NULL)");
    if (versao >= 5)
        sql << QStringLiteral(
            "CREATE TABLE senha_local (id INTEGER PRIMARY KEY CHECK (id = 1), sal BLOB, hash "
            "BLOB, iteracoes INTEGER NOT NULL DEFAULT 0, id_vinculacao TEXT, falhas INTEGER NOT "
            "NULL DEFAULT 0, bloqueado_ate TEXT, espera_s INTEGER NOT NULL DEFAULT 0)");
    return sql;
}

// What a kiosk of that version had stored: two pairings (one of the local server,
// aplicativo 1, one deleted), a banner, the customisation and, where the tables exist, a
// not-found code and the password row.
QStringList linhas(int versao) {
    QStringList sql;
    const QString vinculacao = QStringLiteral(
        "INSERT INTO vinculacao (id_vinculacao, data_hora_criado, data_hora_deletado, cpf_cnpj, "
        "nome_empresa, id_cliente, aplicativo, nome_aplicativo, id_vinculacao_aplicativo, host, "
        "porta) VALUES ('%1', '2025-01-01T00:00:00.000', %2, '11222333000181', 'Loja', 7, %3, "
        "'Caixa', 'x', 'erp.local', '5432')");
    sql << vinculacao.arg(QStringLiteral("v1"), QStringLiteral("NULL"), QStringLiteral("1"))
        << vinculacao.arg(QStringLiteral("v2"), QStringLiteral("'2025-02-01T00:00:00.000'"),
                          QStringLiteral("3"))
        << QStringLiteral(
               "INSERT INTO imagem VALUES ('i1', '2025-01-01T00:00:00.000', NULL, NULL, "
               "'/imagens/i1.png')")
        << QStringLiteral(
               "INSERT INTO customizacao (id_customizacao, data_hora_criado, cor_primaria, "
               "cor_secundaria, tempo_imagem) VALUES ('c1', '2025-01-01T00:00:00.000', "
               "4278190080, 4294967295, 12)");
    if (versao >= 3)
        sql << QStringLiteral("UPDATE customizacao SET ler_preco_em_voz = 1");
    if (versao >= 4)
        sql << QStringLiteral(
            "UPDATE customizacao SET etiqueta_ativa = 1, etiqueta_digitos_codigo = 6");
    if (versao >= 3)
        sql << QStringLiteral(
            "INSERT INTO codigo_nao_encontrado VALUES ('789', 2, '2026-01-01T00:00:00.000', "
            "'2026-01-02T00:00:00.000')");
    if (versao >= 5)
        sql << QStringLiteral(
            "INSERT INTO senha_local (id, sal, hash, iteracoes, falhas) VALUES (1, x'01', x'02', "
            "1000, 2)");
    return sql;
}

QString lerArquivo(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The rows a file of that version keeps once upgraded, as each build's upgrade leaves them:
// the new columns take their defaults, except the local server's flag, which the upgrade
// from version 1 sets on the pairings of aplicativo 1.
QString linhasDepois(int versao) {
    if (versao == 0)
        return {};
    const QString vinculacao = QStringLiteral(
        "vinculacao:%1|2025-01-01T00:00:00.000|%2|NULL|11222333000181|Loja|7|%3|Caixa|x|erp."
        "local|5432|%4");
    QStringList out;
    if (versao >= 3)
        out << QStringLiteral(
            "codigo_nao_encontrado:789|2|2026-01-01T00:00:00.000|2026-01-02T00:00:00.000");
    out << QStringLiteral(
               "customizacao:c1|2025-01-01T00:00:00.000|NULL|NULL|4278190080|4294967295|12|%1")
               .arg(versao >= 4   ? QStringLiteral("1|1|6|0|0")
                    : versao == 3 ? QStringLiteral("1|0|5|0|0")
                                  : QStringLiteral("0|0|5|0|0"))
        << QStringLiteral("imagem:i1|2025-01-01T00:00:00.000|NULL|NULL|/imagens/i1.png");
    if (versao >= 5)
        out << QStringLiteral("senha_local:1|x'01'|x'02'|1000|NULL|2|NULL|0");
    out << vinculacao.arg(QStringLiteral("v1"), QStringLiteral("NULL"), QStringLiteral("1"),
                          versao == 1 ? QStringLiteral("1") : QStringLiteral("0"))
        << vinculacao.arg(QStringLiteral("v2"), QStringLiteral("2025-02-01T00:00:00.000"),
                          QStringLiteral("3"), QStringLiteral("0"));
    return out.join(u'\n');
}

// Writes a file as the build of that version left it (0: no file at all).
void criarArquivo(const QString& path, int versao) {
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    if (versao == 0)
        return;
    Arquivo arquivo(path);
    for (const QString& sql : criacao(versao) + linhas(versao))
        arquivo.exec(sql);
    arquivo.exec(QStringLiteral("PRAGMA user_version = %1").arg(versao));
}
}  // namespace

class TstEsquema : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Whatever version a file starts at (0: a new one), the open leaves it with the one
    // schema this build writes (tables, their text, columns, types, defaults, keys and
    // indexes) and every row it held.
    void everyVersionEndsAtTheSameSchema_data() {
        QTest::addColumn<int>("versao");
        for (int versao = 0; versao < DatabaseLocal::currentVersion; ++versao)
            QTest::addRow("from version %d", versao) << versao;
    }
    void everyVersionEndsAtTheSameSchema() {
        QFETCH(int, versao);
        TempDataDir dir;
        criarArquivo(dir.databasePath(), versao);
        QTest::ignoreMessage(QtInfoMsg, "db version 6");
        DatabaseLocal().open();
        DatabaseLocal::resetForTests();
        const QString esperado = lerArquivo(QFINDTESTDATA("esquema/atual.txt"));
        QVERIFY(!esperado.isEmpty());
        Arquivo arquivo(dir.databasePath());
        QCOMPARE(arquivo.esquema(), esperado);
        QCOMPARE(arquivo.dados(), linhasDepois(versao));
    }

    // Each step is a transaction of its own: the one that fails leaves nothing of itself,
    // the steps before it stay, and the file says how far it got. The open fails as any
    // failed upgrade does, and succeeds once the obstacle is gone.
    void aFailedStepKeepsTheStepsBefore() {
        TempDataDir dir;
        criarArquivo(dir.databasePath(), 1);
        {
            Arquivo arquivo(dir.databasePath());
            arquivo.exec(QStringLiteral("CREATE VIEW codigo_nao_encontrado AS SELECT 1"));
        }
        try {
            DatabaseLocal().open();
            QFAIL("the open must fail");
        } catch (const DatabaseOpenException& e) {
            QCOMPARE(e.causa(), FalhaAbertura::Outra);
            QVERIFY2(e.message().contains(u"Erro ao abrir"), qPrintable(e.message()));
        }
        {
            Arquivo arquivo(dir.databasePath());
            QCOMPARE(arquivo.linhas(QStringLiteral("PRAGMA user_version")), QStringList{"2"});
            QCOMPARE(arquivo.linhas(QStringLiteral("SELECT id_vinculacao, servidor_local FROM "
                                                   "vinculacao ORDER BY 1")),
                     QStringList({"v1|1", "v2|0"}));
            QVERIFY(!arquivo.esquema().contains(u"ler_preco_em_voz"));
            arquivo.exec(QStringLiteral("DROP VIEW codigo_nao_encontrado"));
        }
        QTest::ignoreMessage(QtInfoMsg, "db version 6");
        DatabaseLocal().open();
        DatabaseLocal::resetForTests();
        Arquivo arquivo(dir.databasePath());
        QCOMPARE(arquivo.esquema(), lerArquivo(QFINDTESTDATA("esquema/atual.txt")));
    }
};

QTEST_GUILESS_MAIN(TstEsquema)
#include "tst_esquema.moc"
