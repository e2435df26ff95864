#pragma once

#include <QCoroTask>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// Owner of the local SQLite file databases/ombrel.db: opens it once per process, creates
// the tables on first use, upgrades older files, and hands out the one open handle.
class DatabaseLocal {
public:
    static constexpr int currentVersion = 4;
    static inline const QString defaultName = QStringLiteral("ombrel.db");

    explicit DatabaseLocal(QString nomeArquivo = defaultName, int versao = currentVersion);

    // The open handle, opening (and creating or upgrading) the file first when needed.
    // Throws DatabaseException when the file cannot be opened, created or upgraded; the
    // file is then left as it was and the next call tries again.
    QCoro::Task<QSqlDatabase> getDb();
    // Synchronous form of getDb for code that is already inside a database operation.
    QSqlDatabase open();
    // Full path of the file; creates its directory.
    QString getPath() const;

    // Moves a file (or whatever stands at its path) that cannot be opened out of the way,
    // renamed with the time stamp, never deleted, so that the next open starts afresh.
    // Returns the new path; throws DatabaseException when it cannot be moved.
    static QString moverParaOLado(const QString& path, const QDateTime& agora);

    // Closes the process-wide handle so that a test can point the next open elsewhere.
    static void resetForTests();

private:
    void onConfigureBeforeOpenDatabase(QSqlDatabase& db);
    void onCreate(QSqlDatabase& db, QStringList& batch);
    void onUpgrade(QSqlDatabase& db, int oldVersion, QStringList& batch, QVariantList& args);
    void onOpen(QSqlDatabase& db);
    void onConfigureAfterOpenDatabase(QSqlDatabase& db);

    QString m_nomeArquivo;
    int m_versao;
};

// Runs one statement with positional arguments; throws DatabaseException on failure.
class QSqlQuery;
void execOrThrow(QSqlQuery& query, const QString& sql, const QVariantList& args = {});
