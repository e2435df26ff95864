#pragma once

#include "core/esquema.h"
#include "core/exception.h"
#include "core/sql.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

// Why the local database could not be opened. Each cause gets its own explanation on the
// start-up screen; moving the file aside is the way out for a damaged file only, since for
// the others it would throw the pairing away without fixing anything.
enum class FalhaAbertura {
    Outra,
    // Not a database, damaged inside, or a folder standing where the file should be.
    ArquivoDanificado,
    // The data folder cannot be created or written by the user the kiosk runs as.
    PastaInacessivel,
    // The file is there but this user may not read or write it.
    SemPermissao,
    // The file's schema is newer than this build knows: written by a newer Tarvio that was
    // rolled back. It is healthy and must stay as it is for that version.
    VersaoMaisNova,
    // Another program holds a lock on the file (a backup, an sqlite3 shell). Healthy too.
    EmUso,
};

class DatabaseOpenException : public DatabaseException {
public:
    DatabaseOpenException(FalhaAbertura causa, QString message)
        : DatabaseException(std::move(message)), m_causa(causa) {}
    FalhaAbertura causa() const { return m_causa; }

private:
    FalhaAbertura m_causa;
};

// Owner of the local SQLite file databases/ombrel.db: opens it once per process, brings a
// new or older file to the schema of core/esquema.h, and hands out the one open handle.
class DatabaseLocal {
public:
    static constexpr int currentVersion = Esquema::versaoMaisRecente;
    // How long one open waits for another program's lock. Short, since the open runs on
    // the UI thread: the start-up tries again on a timer instead of waiting here.
    static constexpr int esperaPorTentativaMs = 15;
    static inline const QString defaultName = QStringLiteral("ombrel.db");

    explicit DatabaseLocal(QString nomeArquivo = defaultName, int versao = currentVersion);

    // The open handle, opening (and creating or upgrading) the file first when needed. A
    // file deleted or moved away since it was opened is written again from the open handle
    // and opened anew.
    // Throws DatabaseOpenException, with its cause, when the file cannot be opened,
    // created or upgraded; the file is then left as it was, or as the last schema step that
    // succeeded left it, and the next call tries again. A file of a newer schema is only
    // read, never opened for writing. Runs on the calling (UI) thread and waits at most
    // esperaPorTentativaMs for another program's lock.
    QSqlDatabase open();
    // Full path of the file. Its folder is made by the first open, not here.
    QString getPath() const;
    // The folder of the file: <data folder>/databases.
    QString pasta() const;

    // Moves a file (or whatever stands at its path) that cannot be opened out of the way,
    // renamed with the time stamp, never deleted, so that the next open starts afresh.
    // Returns the new path; throws DatabaseException when it cannot be moved.
    static QString moverParaOLado(const QString& path, const QDateTime& agora);

    // Closes the process-wide handle so that a test can point the next open elsewhere.
    static void resetForTests();

    // Stands for what the open file holds as this process wrote it: it changes whenever
    // the handle is opened anew or any statement on it inserts, updates or deletes a row,
    // through a repository or not. A reader may keep what it read while this stays the
    // same. Opens the file first; none when the driver gives no SQLite handle.
    using MarcaDeEscrita = std::pair<quint64, qint64>;
    static std::optional<MarcaDeEscrita> marcaDeEscrita();

private:
    void onConfigureBeforeOpenDatabase(QSqlDatabase& db);
    void onOpen(QSqlDatabase& db);
    void onConfigureAfterOpenDatabase(QSqlDatabase& db);
    // The open file is no longer at its path: writes its contents there again (or leaves
    // the path free for a new file) and closes the handle, so the next open takes it.
    static void resgatarArquivoSumido();

    QString m_nomeArquivo;
    int m_versao;
};
