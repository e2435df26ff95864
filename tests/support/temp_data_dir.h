#pragma once

#include "core/database_local.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

// A private data directory for one test: the SQLite file and the banner pictures go
// there, and the process-wide database handle is reopened inside it.
class TempDataDir {
public:
    TempDataDir() {
        QStandardPaths::setTestModeEnabled(true);
        qputenv("TARVIO_DATA_DIR", m_dir.path().toUtf8());
        qputenv("TARVIO_IMAGES_DIR", imagesDir().toUtf8());
        DatabaseLocal::resetForTests();
    }
    ~TempDataDir() { DatabaseLocal::resetForTests(); }
    TempDataDir(const TempDataDir&) = delete;
    TempDataDir& operator=(const TempDataDir&) = delete;

    QString path() const { return m_dir.path(); }
    QString databasePath() const { return m_dir.filePath(QStringLiteral("databases/ombrel.db")); }
    QString imagesDir() const { return m_dir.filePath(QStringLiteral("images")); }

private:
    QTemporaryDir m_dir;
};
