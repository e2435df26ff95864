#pragma once

#include "core/exception.h"

#include <QString>
#include <QVariantList>
#include <utility>

class QSqlError;
class QSqlQuery;

// A statement SQLite refused, with SQLite's result code (26 is "not a database").
class SqlException : public DatabaseException {
public:
    SqlException(QString message, int codigo)
        : DatabaseException(std::move(message)), m_codigo(codigo) {}
    int codigo() const { return m_codigo; }

private:
    int m_codigo;
};

// Runs one statement with positional arguments; throws SqlException on failure.
void execOrThrow(QSqlQuery& query, const QString& sql, const QVariantList& args = {});

// The driver's text of an error, with SQLite's code when it gave one.
QString textoDoErroSql(const QSqlError& e);
// SQLite's (extended) result code of an error; 0 when there is none.
int codigoDoErroSql(const QSqlError& e);
