#pragma once

#include "core/base_model.h"
#include "core/database_local.h"
#include "core/exception.h"
#include "core/text_utils.h"

#include <QList>
#include <QPair>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariantMap>
#include <optional>

// A row as written: column names with values, in column order.
using Row = QList<QPair<QString, QVariant>>;

// Table access for one record kind. Rows are never removed: remove() stamps the deletion
// time and every read skips stamped rows. Each call runs its statement on the calling
// (UI) thread and returns when SQLite has answered: see docs/ARCHITECTURE.md for how long.
template <IBaseModel T>
class IRepository {
public:
    virtual ~IRepository() = default;
    virtual QList<T> getFull(QString where = {}, QVariantList whereArgs = {}) = 0;
    virtual QList<T> getAll() = 0;
    virtual std::optional<T> getFirst() = 0;
    // Inserts the record; returns the new row id. May fill in fields of the record.
    virtual qint64 save(T& record) = 0;
    virtual int update(T& record) = 0;
    // Soft delete: the record must carry its deletion time.
    virtual int remove(T& record) = 0;
};

// The key-column rule and the header mapping shared by every table.
class BaseRepositoryLocal {
public:
    virtual ~BaseRepositoryLocal() = default;
    virtual QString tableName() const = 0;

    QString getIdColumnName() const { return QStringLiteral("id_") + tableName(); }
    BaseModel baseFromMap(const QVariantMap& row) const;
    Row baseToMap(const BaseModel& base) const;
};

template <IBaseModel T>
class TableRepositoryLocal : public BaseRepositoryLocal, public virtual IRepository<T> {
public:
    virtual Row toMap(const T& record) const = 0;
    virtual T fromMap(const QVariantMap& row) const = 0;

    QList<T> getFull(QString where = {}, QVariantList whereArgs = {}) override {
        return getFullNow(where, whereArgs);
    }
    QList<T> getAll() override { return getFullNow({}, {}); }
    std::optional<T> getFirst() override { return firstOrNull(getFullNow({}, {})); }
    qint64 save(T& record) override { return insertRow(toMap(record)); }
    int update(T& record) override {
        if (record.base.dataHoraDeletado)
            return remove(record);
        record.base.dataHoraUltimaAlteracao = QDateTime::currentDateTime();
        return updateRow(record.base.id, toMap(record));
    }
    int remove(T& record) override { return softDelete(record.base); }

protected:
    // Maps one row; a kind may return none to leave a row out of a listing (it must then
    // say why on the diagnostic output).
    virtual std::optional<T> readRow(const QVariantMap& row) const { return fromMap(row); }

    QList<T> getFullNow(const QString& where, const QVariantList& whereArgs) const {
        QStringList conditions;
        if (!isNullOrWhiteSpace(where))
            conditions << where;
        conditions << QStringLiteral("data_hora_deletado IS NULL");
        QSqlQuery q(DatabaseLocal().open());
        q.setForwardOnly(true);
        execOrThrow(q,
                    QStringLiteral("SELECT * FROM %1 WHERE %2")
                        .arg(tableName(), conditions.join(QStringLiteral(" AND "))),
                    whereArgs);
        QList<T> out;
        while (q.next()) {
            const QSqlRecord rec = q.record();
            QVariantMap row;
            for (int i = 0; i < rec.count(); ++i)
                row.insert(rec.fieldName(i), rec.value(i));
            if (auto item = readRow(row))
                out << std::move(*item);
        }
        return out;
    }

    qint64 insertRow(const Row& row) const;
    int updateRow(const QString& id, const Row& row) const;
    int softDelete(const BaseModel& base) const;
};

// Shared by all instantiations; defined in table_repository_local.cpp.
qint64 tableInsertRow(const QString& table, const Row& row);
int tableUpdateRow(const QString& table, const QString& idColumn, const QString& id,
                   const Row& row);
int tableSoftDelete(const QString& table, const QString& idColumn, const BaseModel& base);

template <IBaseModel T>
qint64 TableRepositoryLocal<T>::insertRow(const Row& row) const {
    return tableInsertRow(tableName(), row);
}
template <IBaseModel T>
int TableRepositoryLocal<T>::updateRow(const QString& id, const Row& row) const {
    return tableUpdateRow(tableName(), getIdColumnName(), id, row);
}
template <IBaseModel T>
int TableRepositoryLocal<T>::softDelete(const BaseModel& base) const {
    return tableSoftDelete(tableName(), getIdColumnName(), base);
}

// Optional text column value: NULL and missing columns read as none.
std::optional<QString> optionalTextColumn(const QVariantMap& row, const QString& column);
QString textColumn(const QVariantMap& row, const QString& column);
qint64 integerColumn(const QVariantMap& row, const QString& column);
