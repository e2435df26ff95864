/*
 * Prepares, binds and runs one SQL statement, and turns a refusal at either step into an exception
 * with the driver's text and numeric code.
 */
#include "core/sql.h"

#include <QSqlError>
#include <QSqlQuery>

QString textoDoErroSql(const QSqlError& e) {
    QString text = e.text().trimmed();
    if (!e.nativeErrorCode().isEmpty())
        text += QStringLiteral(" (código %1)").arg(e.nativeErrorCode());
    return text;
}

int codigoDoErroSql(const QSqlError& e) {
    // toInt() also gives 0 for a code that is not a number.
    return e.nativeErrorCode().toInt();
}

void execOrThrow(QSqlQuery& query, const QString& sql, const QVariantList& args) {
    if (!query.prepare(sql))
        throw SqlException(textoDoErroSql(query.lastError()), codigoDoErroSql(query.lastError()));
    // Positions count from 0, in the order of the placeholders.
    for (int i = 0; i < args.size(); ++i)
        query.bindValue(i, args.at(i));
    if (!query.exec())
        throw SqlException(textoDoErroSql(query.lastError()), codigoDoErroSql(query.lastError()));
}
