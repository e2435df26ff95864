/*
 * Turns each Qt message into one formatted entry and sends it to standard error and to a
 * size-capped file that rotates by renaming. install() puts the file in place first and then
 * registers handler(), which formats a message once through formatLine() and hands the same bytes
 * to both outputs. The file object sits behind logFile(), and its append() does the size check,
 * the rotation and the write under one mutex.
 */
#include "core/log_file.h"

#include "core/text_utils.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>
#include <cstdio>
#include <memory>

// Out-of-range limits are raised to 1, so files = 0 behaves as 1: the single file is deleted and
// started again at each rotation.
RotatingLogFile::RotatingLogFile(QString path, qint64 maxBytes, int files)
    : m_path(std::move(path)), m_maxBytes(qMax<qint64>(1, maxBytes)), m_files(qMax(1, files)) {
    // Opening a QFile does not create missing folders, so the directory has to exist before
    // open().
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    open();
}

void RotatingLogFile::open() {
    m_file.setFileName(m_path);
    // Unbuffered: a line is written when append() returns, so a crash loses none.
    m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered);
}

void RotatingLogFile::rotate() {
    m_file.close();
    const auto numbered = [this](int i) { return m_path + u'.' + QString::number(i); };
    if (m_files == 1) {
        QFile::remove(m_path);
    } else {
        QFile::remove(numbered(m_files - 1));
        // Goes from the oldest down, because QFile::rename() refuses a name already in use. With 5
        // files, .4 is removed, then .3 becomes .4, .2 becomes .3, .1 becomes .2, and the live
        // file takes .1.
        for (int i = m_files - 2; i >= 1; --i)
            QFile::rename(numbered(i), numbered(i + 1));
        QFile::rename(m_path, numbered(1));
    }
    open();
}

void RotatingLogFile::append(const QByteArray& line) {
    QMutexLocker lock(&m_mutex);
    if (!m_file.isOpen())
        return;
    // A line longer than the cap still goes in whole, alone in its file.
    if (m_file.size() > 0 && m_file.size() + line.size() + 1 > m_maxBytes) {
        // The + 1 in the test is the newline: with a cap of 100 and 90 bytes on disk, a 9-byte
        // line fits exactly and a 10-byte one rotates.
        rotate();
        if (!m_file.isOpen())
            return;
    }
    m_file.write(line + '\n');
}

namespace Logging {

namespace {
std::unique_ptr<RotatingLogFile>& logFile() {
    static std::unique_ptr<RotatingLogFile> file;
    return file;
}

void handler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    const QByteArray line = formatLine(type, context, message);
    std::fprintf(stderr, "%s\n", line.constData());
    std::fflush(stderr);
    if (const auto& file = logFile())
        file->append(line);
}
}  // namespace

QString messagePattern() {
    return QStringLiteral("%{time yyyy-MM-dd HH:mm:ss.zzz} %{category} %{type}: %{message}");
}

QByteArray formatLine(QtMsgType type, const QMessageLogContext& context, const QString& message,
                      qsizetype maxChars) {
    QString text = message;
    if (text.size() > maxChars) {
        // Counted before the cut: 4100 characters with a limit of 4000 keep the first 4000 and
        // report 100 omitted.
        const qsizetype omitted = text.size() - maxChars;
        text.truncate(maxChars);
        text += QStringLiteral(" … (%1 caracteres omitidos)").arg(omitted);
    }
    // Line breaks continue the message indented; no other control or formatting character
    // (a NUL, a BEL, a right-to-left override sent by a peer) reaches the file or a terminal.
    QStringList linhas = text.split(u'\n');
    for (QString& linha : linhas)
        linha = semControles(linha);
    text = linhas.join(QStringLiteral("\n    "));
    return qFormatLogMessage(type, context, text).toUtf8();
}

QString install(const QString& logDir) {
    qSetMessagePattern(messagePattern());
    auto file =
        std::make_unique<RotatingLogFile>(QDir(logDir).filePath(QStringLiteral("tarvio.log")));
    QString path;
    if (file->isOpen()) {
        path = file->path();
        // Stored before the handler is registered, so the first message handled already finds the
        // file. On failure the warning below passes through the handler too.
        logFile() = std::move(file);
    }
    qInstallMessageHandler(handler);
    if (path.isEmpty())
        qWarning().noquote() << "Não foi possível abrir o arquivo de log em" << logDir
                             << "; as mensagens vão só para a saída de erro.";
    return path;
}

}  // namespace Logging
