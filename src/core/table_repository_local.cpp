/*
 * Holds the SQL and column conversions that do not depend on the record type, so the repository
 * templates share one copy. A write turns the record into a list of columns and values, and the
 * functions here build the statement with a "?" for each value and run it on a connection they
 * open themselves. A read hands each row over as a map, and the column helpers check types
 * strictly, throwing TypeException instead of converting.
 */
#include "core/table_repository_local.h"

namespace {
// A missing date is bound as a null of text type, which writes SQL NULL and not an empty string.
// Reads depend on this, since they pick live rows with "data_hora_deletado IS NULL".
QVariant dateValue(const std::optional<QDateTime>& d) {
    return d ? QVariant(DateTimeUtils::toText(*d)) : QVariant(QMetaType(QMetaType::QString));
}

std::optional<QDateTime> dateColumn(const QVariantMap& row, const QString& column) {
    const QVariant v = row.value(column);
    // Tested before the type, so NULL and a column absent from the row both give none instead of
    // an error.
    if (v.isNull())
        return std::nullopt;
    if (v.typeId() != QMetaType::QString)
        throw TypeException(QStringLiteral("Coluna %1 deveria ser texto").arg(column));
    return DateTimeUtils::parseIfNotNull(v.toString());
}
}  // namespace

// The id is required and throws when NULL or missing; the three dates may be absent.
BaseModel BaseRepositoryLocal::baseFromMap(const QVariantMap& row) const {
    BaseModel base;
    base.id = textColumn(row, getIdColumnName());
    base.dataHoraCriado = dateColumn(row, QStringLiteral("data_hora_criado"));
    base.dataHoraDeletado = dateColumn(row, QStringLiteral("data_hora_deletado"));
    base.dataHoraUltimaAlteracao = dateColumn(row, QStringLiteral("data_hora_ultima_alteracao"));
    return base;
}

// A record without a creation time is written with the current time, but the record in memory is
// not updated. The other two dates go out as NULL when unset.
Row BaseRepositoryLocal::baseToMap(const BaseModel& base) const {
    return {
        {getIdColumnName(), base.id},
        {QStringLiteral("data_hora_criado"),
         DateTimeUtils::toText(base.dataHoraCriado.value_or(QDateTime::currentDateTime()))},
        {QStringLiteral("data_hora_deletado"), dateValue(base.dataHoraDeletado)},
        {QStringLiteral("data_hora_ultima_alteracao"), dateValue(base.dataHoraUltimaAlteracao)},
    };
}

// For table t with columns a and b this runs "INSERT INTO t (a, b) VALUES (?, ?)". Table and
// column names cannot be bound and go into the text as they are, so they must come from code and
// not from input.
qint64 tableInsertRow(const QString& table, const Row& row) {
    QStringList columns;
    QStringList marks;
    QVariantList args;
    for (const auto& [column, value] : row) {
        columns << column;
        marks << QStringLiteral("?");
        args << value;
    }
    QSqlQuery q(DatabaseLocal().open());
    try {
        execOrThrow(
            q,
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
            args);
    } catch (const DatabaseException&) {
        // 2067: a UNIQUE constraint other than the primary key (1555) refused the row.
        if (q.lastError().nativeErrorCode() == QLatin1String("2067"))
            throw Exception(QStringLiteral("Existe dado já cadastrado."));
        // Other failures, a repeated primary key among them, reach the caller as the original
        // DatabaseException.
        throw;
    }
    // This is SQLite's numeric row id, not the text id held in the record.
    return q.lastInsertId().toLongLong();
}

int tableUpdateRow(const QString& table, const QString& idColumn, const QString& id,
                   const Row& row) {
    QStringList sets;
    QVariantList args;
    for (const auto& [column, value] : row) {
        sets << column + QStringLiteral(" = ?");
        args << value;
    }
    // Must be appended last, because its "?" stands in the WHERE clause, after those of the SET
    // list.
    args << id;
    QSqlQuery q(DatabaseLocal().open());
    execOrThrow(q,
                QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                    .arg(table, sets.join(QStringLiteral(", ")), idColumn),
                args);
    const int changed = q.numRowsAffected();
    // SQLite counts matched rows even when the values stay the same, so zero means that no row has
    // this id.
    if (changed <= 0)
        throw Exception(QStringLiteral("Nenhum registro atualizado"));
    return changed;
}

// Writes only the deletion stamp. A base without a deletion time would write NULL and leave the
// row visible. Unlike tableUpdateRow(), an unknown id returns 0 and does not throw.
int tableSoftDelete(const QString& table, const QString& idColumn, const BaseModel& base) {
    QSqlQuery q(DatabaseLocal().open());
    execOrThrow(
        q, QStringLiteral("UPDATE %1 SET data_hora_deletado = ? WHERE %2 = ?").arg(table, idColumn),
        {dateValue(base.dataHoraDeletado), base.id});
    return q.numRowsAffected();
}

std::optional<QString> optionalTextColumn(const QVariantMap& row, const QString& column) {
    const QVariant v = row.value(column);
    if (v.isNull())
        return std::nullopt;
    if (v.typeId() != QMetaType::QString)
        throw TypeException(QStringLiteral("Coluna %1 deveria ser texto").arg(column));
    return v.toString();
}

// Rejects only NULL or a missing column; an empty string is returned as a valid value.
QString textColumn(const QVariantMap& row, const QString& column) {
    const auto v = optionalTextColumn(row, column);
    if (!v)
        throw TypeException(QStringLiteral("Coluna %1 vazia").arg(column));
    return *v;
}

// Accepts only values that are already integers: the text "12" or the real 12.0 throws, and so
// does a missing column, whose value has no type.
qint64 integerColumn(const QVariantMap& row, const QString& column) {
    const QVariant v = row.value(column);
    switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
            return v.toLongLong();
        default:
            throw TypeException(QStringLiteral("Coluna %1 deveria ser um inteiro").arg(column));
    }
}
