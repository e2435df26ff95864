/*
 * Brings an open SQLite database from one schema version to a later one by running numbered steps
 * through a table of function pointers. migrar wraps the step in a transaction, and the step hands
 * its SQL to executar, where a failing statement throws back into the rollback. The steps open no
 * transaction themselves, so one called outside migrar would apply its statements singly and leave
 * user_version unchanged. Later steps build on earlier ones: step 4 alters a table that step 1
 * creates.
 */
#include "core/esquema.h"

#include "core/sql.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <array>

namespace {
// One statement per entry, because Qt's SQLite driver runs a single statement per call. What ran
// before a failure is undone only by the caller's rollback.
void executar(QSqlDatabase& db, const QStringList& comandos) {
    for (const QString& sql : comandos) {
        QSqlQuery q(db);
        execOrThrow(q, sql);
    }
}
}  // namespace

namespace Esquema {

void migrarPara1(QSqlDatabase& db) {
    executar(
        db,
        {QStringLiteral(
             "CREATE TABLE vinculacao (id_vinculacao TEXT PRIMARY KEY, data_hora_criado TEXT NOT "
             "NULL, data_hora_deletado TEXT, data_hora_ultima_alteracao TEXT, cpf_cnpj TEXT NOT "
             "NULL, nome_empresa TEXT NOT NULL, id_cliente INTEGER NOT NULL, aplicativo INTEGER "
             "NOT NULL, nome_aplicativo TEXT NOT NULL, id_vinculacao_aplicativo TEXT NOT NULL, "
             "host TEXT, porta TEXT)"),
         QStringLiteral(
             "CREATE TABLE imagem (id_imagem TEXT PRIMARY KEY, data_hora_criado TEXT NOT NULL, "
             "data_hora_deletado TEXT, data_hora_ultima_alteracao TEXT, image_path TEXT)"),
         QStringLiteral(
             "CREATE TABLE customizacao (id_customizacao TEXT PRIMARY KEY, data_hora_criado TEXT "
             "NOT NULL, data_hora_deletado TEXT, data_hora_ultima_alteracao TEXT, cor_primaria "
             "INTEGER NOT NULL, cor_secundaria INTEGER NOT NULL, tempo_imagem INTEGER NOT "
             "NULL)")});
}

// SQLite accepts a new NOT NULL column only with a default that is not null, hence the 0 that
// existing rows take. The UPDATE has to come second, once the column exists.
void migrarPara2(QSqlDatabase& db) {
    // Before this version the local server (aplicativo 1) was the only one kept on the
    // store's own network.
    executar(db, {QStringLiteral("ALTER TABLE vinculacao ADD COLUMN servidor_local INTEGER NOT "
                                 "NULL DEFAULT 0"),
                  QStringLiteral("UPDATE vinculacao SET servidor_local = 1 WHERE aplicativo = 1")});
}

void migrarPara3(QSqlDatabase& db) {
    executar(db, {QStringLiteral("ALTER TABLE customizacao ADD COLUMN ler_preco_em_voz INTEGER "
                                 "NOT NULL DEFAULT 0"),
                  QStringLiteral("CREATE TABLE codigo_nao_encontrado (codigo TEXT PRIMARY KEY, "
                                 "quantidade INTEGER NOT NULL, data_hora_primeira TEXT NOT NULL, "
                                 "data_hora_ultima TEXT NOT NULL)")});
}

void migrarPara4(QSqlDatabase& db) {
    executar(db, {QStringLiteral("ALTER TABLE customizacao ADD COLUMN etiqueta_ativa INTEGER NOT "
                                 "NULL DEFAULT 0"),
                  QStringLiteral("ALTER TABLE customizacao ADD COLUMN etiqueta_digitos_codigo "
                                 "INTEGER NOT NULL DEFAULT 5"),
                  QStringLiteral("ALTER TABLE customizacao ADD COLUMN etiqueta_valor INTEGER NOT "
                                 "NULL DEFAULT 0"),
                  QStringLiteral("ALTER TABLE customizacao ADD COLUMN etiqueta_chave INTEGER NOT "
                                 "NULL DEFAULT 0")});
}

void migrarPara5(QSqlDatabase& db) {
    // The CHECK together with the primary key lets the table hold at most one row.
    executar(db, {QStringLiteral(
                     "CREATE TABLE senha_local (id INTEGER PRIMARY KEY CHECK (id = 1), sal BLOB, "
                     "hash BLOB, iteracoes INTEGER NOT NULL DEFAULT 0, id_vinculacao TEXT, falhas "
                     "INTEGER NOT NULL DEFAULT 0, bloqueado_ate TEXT, espera_s INTEGER NOT NULL "
                     "DEFAULT 0)")});
}

void migrarPara6(QSqlDatabase& db) {
    // Only when missing, as it always was: a file may hold it already.
    executar(db, {QStringLiteral(
                     "CREATE TABLE IF NOT EXISTS disponibilidade (dia TEXT PRIMARY KEY, "
                     "minutos_ligado INTEGER NOT NULL DEFAULT 0, minutos_disponivel INTEGER NOT "
                     "NULL DEFAULT 0, consultas INTEGER NOT NULL DEFAULT 0, nao_encontrados "
                     "INTEGER NOT NULL DEFAULT 0, falhas INTEGER NOT NULL DEFAULT 0, causas TEXT "
                     "NOT NULL DEFAULT '{}')")});
}

void migrar(QSqlDatabase& db, int de, int ate) {
    using Passo = void (*)(QSqlDatabase&);
    // Index N - 1 holds step N, so the order matters. A new step needs its entry here and a higher
    // versaoMaisRecente: raising the constant alone would leave a null pointer at the end.
    static constexpr std::array<Passo, versaoMaisRecente> passos = {
        migrarPara1, migrarPara2, migrarPara3, migrarPara4, migrarPara5, migrarPara6};
    for (int versao = de + 1; versao <= ate; ++versao) {
        // Checked inside the loop, so the steps before an unknown one are already committed: from
        // 5 to 8, step 6 is kept and version 7 throws.
        if (versao < 1 || versao > versaoMaisRecente)
            throw DatabaseException(
                QStringLiteral("Não há como chegar ao esquema %1.").arg(versao));
        QSqlQuery q(db);
        // EXCLUSIVE takes the lock up front instead of at the step's first write. A failure here
        // is outside the try, as there is nothing to roll back yet.
        execOrThrow(q, QStringLiteral("BEGIN EXCLUSIVE"));
        try {
            passos[versao - 1](db);
            execOrThrow(q, QStringLiteral("PRAGMA user_version = %1").arg(versao));
            execOrThrow(q, QStringLiteral("COMMIT"));
        } catch (...) {
            QSqlQuery rollback(db);
            // Plain exec, so a failed rollback cannot replace the exception being rethrown.
            rollback.exec(QStringLiteral("ROLLBACK"));
            throw;
        }
    }
}

}  // namespace Esquema
