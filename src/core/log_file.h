#pragma once

#include <QFile>
#include <QMutex>
#include <QString>
#include <QtGlobal>

// The kiosk's own history on disk, for a store PC without a journal: lines are appended to
// one file, and when the next line would take it past `maxBytes` it becomes <name>.1, the
// older ones move up to <name>.<files - 1>, and the oldest is dropped. So at most `files`
// files of about `maxBytes` each are kept. Each line reaches the file when append()
// returns (no buffer to lose in a crash), without an fsync.
class RotatingLogFile {
public:
    explicit RotatingLogFile(QString path, qint64 maxBytes = 1024 * 1024, int files = 5);
    RotatingLogFile(const RotatingLogFile&) = delete;
    RotatingLogFile& operator=(const RotatingLogFile&) = delete;

    // False when the file could not be opened; the lines are then dropped.
    bool isOpen() const { return m_file.isOpen(); }
    QString path() const { return m_path; }
    // Safe from any thread.
    void append(const QByteArray& line);

private:
    void open();
    void rotate();

    QMutex m_mutex;
    QString m_path;
    qint64 m_maxBytes;
    int m_files;
    QFile m_file;
};

namespace Logging {

// "2026-12-15 16:40:02.123 tarvio.erp warning: Conexão de escuta perdida: ..."
QString messagePattern();

// What one message becomes in the log: the pattern applied, a message longer than
// `maxChars` cut with a note of how much was left out (a peer's body must not fill the
// log), and the lines after the first indented so each event starts at the margin.
QByteArray formatLine(QtMsgType type, const QMessageLogContext& context, const QString& message,
                      qsizetype maxChars = 4000);

// Sets the pattern and sends every message to standard error and to
// <logDir>/tarvio.log (5 × 1 MB). Returns the log file's path, empty when it could not be
// opened (the messages then go to standard error alone).
QString install(const QString& logDir);

}  // namespace Logging
