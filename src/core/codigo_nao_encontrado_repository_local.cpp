/*
 * Keeps a bounded tally of unknown codes in one table of the local database. registrar adds or
 * renews a code's row and trims the table in a single transaction, and the row order it sets up
 * through rowid is what listar uses to break ties. Database failures leave as exceptions, so
 * callers must be ready for them.
 */
#include "core/codigo_nao_encontrado_repository_local.h"

#include "core/database_local.h"
#include "core/exception.h"
#include "core/text_utils.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>

void CodigoNaoEncontradoRepositoryLocal::registrar(const QString& codigo, const QDateTime& quando) {
    if (codigo.size() > tamanhoMaximo) {
        qInfo().noquote() << "Código não encontrado com" << codigo.size()
                          << "caracteres: não registrado";
        return;
    }
    QSqlDatabase db = DatabaseLocal().open();
    const QString agora = DateTimeUtils::toText(quando);
    // The count and the trim belong together: a failure leaves the list as it was.
    if (!db.transaction())
        throw DatabaseException(db.lastError().text());
    try {
        // The inner SELECTs read the old row before it is replaced. A code stored as (2, 09:00,
        // 09:30) and scanned at 10:05 becomes (3, 09:00, 10:05); a new one starts at 1 with both
        // times equal.
        QSqlQuery q(db);
        // REPLACE puts the row back under a new, highest rowid: the rowid is the order of the
        // scans, which a PC clock that is behind (no working RTC) cannot turn around.
        execOrThrow(q,
                    QStringLiteral("INSERT OR REPLACE INTO codigo_nao_encontrado (codigo, "
                                   "quantidade, data_hora_primeira, data_hora_ultima) SELECT ?, "
                                   "COALESCE((SELECT quantidade FROM codigo_nao_encontrado WHERE "
                                   "codigo = ?), 0) + 1, COALESCE((SELECT data_hora_primeira "
                                   "FROM codigo_nao_encontrado WHERE codigo = ?), ?), ?"),
                    {codigo, codigo, codigo, agora, agora});
        // Recency alone decides, not the count: with 500 rows stored, a new code pushes out the
        // lowest rowid however often it was scanned, and that code would start again at 1.
        execOrThrow(q,
                    QStringLiteral("DELETE FROM codigo_nao_encontrado WHERE rowid NOT IN "
                                   "(SELECT rowid FROM codigo_nao_encontrado ORDER BY rowid DESC "
                                   "LIMIT ?)"),
                    {limite});
        if (!db.commit())
            throw DatabaseException(db.lastError().text());
    } catch (...) {
        // Also reached when the commit fails. The original exception goes on to the caller.
        db.rollback();
        throw;
    }
}

QList<CodigoNaoEncontradoModel> CodigoNaoEncontradoRepositoryLocal::listar() {
    QSqlQuery q(DatabaseLocal().open());
    q.setForwardOnly(true);
    execOrThrow(q, QStringLiteral("SELECT codigo, quantidade, data_hora_primeira, "
                                  "data_hora_ultima FROM codigo_nao_encontrado ORDER BY "
                                  "quantidade DESC, rowid DESC"));
    QList<CodigoNaoEncontradoModel> out;
    while (q.next()) {
        CodigoNaoEncontradoModel m;
        m.codigo = q.value(0).toString();
        m.quantidade = q.value(1).toInt();
        // A time that yields no value becomes an invalid QDateTime, so the row is still listed.
        m.primeiraVez = DateTimeUtils::parseIfNotNull(q.value(2).toString()).value_or(QDateTime());
        m.ultimaVez = DateTimeUtils::parseIfNotNull(q.value(3).toString()).value_or(QDateTime());
        out << m;
    }
    return out;
}

void CodigoNaoEncontradoRepositoryLocal::limpar() {
    QSqlQuery q(DatabaseLocal().open());
    execOrThrow(q, QStringLiteral("DELETE FROM codigo_nao_encontrado"));
}
