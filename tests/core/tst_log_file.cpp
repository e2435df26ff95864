/*
 * Writes numbered lines through RotatingLogFile, reads the files back and checks which lines
 * survive the rotation. It then checks the text Logging makes of a message, and that an installed
 * handler brings such a message to the file. The current file has the plain name, and .1, .2 and
 * so on hold older lines the higher the number. The number of files passed in includes the current
 * one. The slots that write work in a temporary folder of their own.
 */
#include "core/log_file.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {
// The category's name is part of the header that format and installWritesTheFile expect, so the
// three have to change together.
Q_LOGGING_CATEGORY(lcTeste, "tarvio.erp")

QByteArray line(int n, int width) {
    // Padding with zeros gives lines of equal length, so the byte counts can be worked out
    // beforehand: line(7, 10) is 0000000007, 11 bytes with its newline.
    return QByteArray::number(n).rightJustified(width, '0');
}
}  // namespace

class TstLogFile : public QObject {
    Q_OBJECT

    // The lines kept, oldest file first. `problems` names a file past the cap (unless it
    // holds a single line) or one beyond the number of files.
    static QList<QByteArray> kept(const QString& path, qint64 maxBytes, int files,
                                  QStringList& problems) {
        QList<QByteArray> lines;
        // Starts one number higher than allowed on purpose: with 3 files the valid names are the
        // plain one, .1 and .2, so a .3 is caught as a problem. Counting down puts the oldest
        // lines first.
        for (int i = files; i >= 0; --i) {
            const QString name = i == 0 ? path : path + u'.' + QString::number(i);
            QFile f(name);
            if (!f.exists())
                continue;
            if (i >= files)
                problems << QStringLiteral("one file too many: ") + name;
            if (!f.open(QIODevice::ReadOnly)) {
                problems << QStringLiteral("unreadable: ") + name;
                continue;
            }
            const QByteArray all = f.readAll();
            QList<QByteArray> inFile = all.split('\n');
            // The text ends in a newline, so split leaves an empty last piece, which is no line.
            // An empty file gives just that piece and so adds nothing.
            inFile.removeLast();  // after the last newline
            // A file over the limit is accepted when it holds a single line, because a line longer
            // than the limit is kept whole.
            if (all.size() > maxBytes && inFile.size() > 1)
                problems << QStringLiteral("past the cap: %1 (%2 bytes)").arg(name).arg(all.size());
            lines += inFile;
        }
        return lines;
    }

private Q_SLOTS:
    void rotation_data() {
        QTest::addColumn<qint64>("maxBytes");
        QTest::addColumn<int>("files");
        QTest::addColumn<int>("lineWidth");
        QTest::addColumn<int>("written");
        QTest::addColumn<int>("expectedKept");
        QTest::addColumn<int>("expectedFiles");

        // 10 characters and a newline: 9 lines fit in 100 bytes.
        QTest::newRow("under the cap: one file") << qint64(100) << 3 << 10 << 5 << 5 << 1;
        // 9 * 11 = 99 bytes fill the file exactly, and that does not yet cause a rotation.
        QTest::newRow("exactly at the cap") << qint64(99) << 3 << 10 << 9 << 9 << 1;
        // A tenth line would make 110 bytes, so the nine before it move away first and it starts a
        // new file.
        QTest::newRow("one line past: the file moves to .1")
            << qint64(99) << 3 << 10 << 10 << 10 << 2;
        // Nine lines fit in a file, so 40 lines fill four and leave 4 in the current one. Two
        // older files remain: 4 + 9 + 9 = 22, and the first 18 lines are gone.
        QTest::newRow("all files full: the oldest lines go")
            << qint64(100) << 3 << 10 << 40 << 22 << 3;
        // Lines of 100 bytes: 10485 fit in 1048576. 60000 lines fill five files and leave 7575, so
        // 7575 + 4 * 10485 = 49515 are kept.
        QTest::newRow("five files of a megabyte")
            << qint64(1024 * 1024) << 5 << 99 << 60000 << 49515 << 5;
        // With one file there is nowhere to move the old lines: the tenth line starts the file
        // afresh, and 10, 11 and 12 remain.
        QTest::newRow("a single file: history starts again")
            << qint64(100) << 1 << 10 << 12 << 3 << 1;
        // Each line takes 81 bytes against a limit of 50, so each gets a file of its own, neither
        // cut nor refused.
        QTest::newRow("a line longer than the cap stands alone")
            << qint64(50) << 3 << 80 << 3 << 3 << 3;
    }
    void rotation() {
        QFETCH(qint64, maxBytes);
        QFETCH(int, files);
        QFETCH(int, lineWidth);
        QFETCH(int, written);
        QFETCH(int, expectedKept);
        QFETCH(int, expectedFiles);

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("logs/tarvio.log"));
        {
            // The logs folder does not exist yet, so opening has to create it. The inner block
            // destroys the log before the files are read, so the result does not hang on when it
            // writes out its data.
            RotatingLogFile log(path, maxBytes, files);
            QVERIFY(log.isOpen());
            for (int i = 1; i <= written; ++i)
                log.append(line(i, lineWidth));
        }
        const QStringList present =
            QDir(dir.filePath(QStringLiteral("logs"))).entryList(QDir::Files);
        // Counts everything in the folder, so a leftover file under an unexpected name fails too.
        QCOMPARE(present.size(), expectedFiles);

        QStringList problems;
        const QList<QByteArray> lines = kept(path, maxBytes, files, problems);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
        // What is kept is the newest lines, in order, without a gap.
        QCOMPARE(lines.size(), expectedKept);
        // The first line expected is written - expectedKept + 1, for example 40 - 22 + 1 = 19.
        for (int i = 0; i < lines.size(); ++i)
            QCOMPARE(lines.at(i), line(written - expectedKept + 1 + i, lineWidth));
    }

    // A restarted kiosk goes on with the same file.
    void reopenAppends() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("tarvio.log"));
        // Each pass builds a new object on the same path: the first writes 1 to 3, the second 4 to
        // 6. Truncating on opening would lose the first three.
        for (int run = 0; run < 2; ++run) {
            RotatingLogFile log(path, 1000, 3);
            for (int i = 1; i <= 3; ++i)
                log.append(line(run * 3 + i, 4));
        }
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("0001\n0002\n0003\n0004\n0005\n0006\n"));
    }

    // A plain file holds the folder's name, so the folder cannot be created whatever rights the
    // user running the test has.
    void unwritableDirectory() {
        QTemporaryDir dir;
        QFile blocker(dir.filePath(QStringLiteral("logs")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));  // a file where the folder should be
        blocker.close();
        RotatingLogFile log(dir.filePath(QStringLiteral("logs/tarvio.log")));
        QVERIFY(!log.isOpen());
        log.append("dropped");  // no crash, nothing written
    }

    void format_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("expectedText");

        QTest::newRow("one line") << "Conexão de escuta perdida"
                                  << "Conexão de escuta perdida";
        // Continuation lines are indented by four blanks, so a line starting at the margin is the
        // start of a new message.
        QTest::newRow("a stack trace continues indented")
            << "Erro: falhou\n#0 main\n#1 start"
            << "Erro: falhou\n    #0 main\n    #1 start";
        // NUL, bell, the right-to-left override U+202E and the carriage return are dropped, while
        // the newline in the row above is kept and indented.
        QTest::newRow("control characters from a peer")
            << QStringLiteral("K7") + QChar(0) + QChar(7) + QChar(0x202E) + QStringLiteral("Q2\r")
            << "K7Q2";
        // The slot passes a limit of 40: of 70 characters 40 stay, and the note counts the other
        // 30.
        QTest::newRow("a long body is cut")
            << QString(70, u'x')
            << QString(40, u'x') + QStringLiteral(" … (30 caracteres omitidos)");
    }
    void format() {
        QFETCH(QString, message);
        QFETCH(QString, expectedText);
        // Qt keeps one message pattern for the whole process; it is set here so that the header
        // has the form expected below.
        qSetMessagePattern(Logging::messagePattern());
        const QMessageLogContext context("file.cpp", 12, "f()", lcTeste().categoryName());
        const QString out =
            QString::fromUtf8(Logging::formatLine(QtWarningMsg, context, message, 40));
        // The time differs on every run, so the header is matched by its shape and just the text
        // after it is compared exactly.
        const QRegularExpression header(QStringLiteral(
            "^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}\\.\\d{3} tarvio\\.erp warning: "));
        const auto m = header.match(out);
        QVERIFY2(m.hasMatch(), qPrintable(out));
        QCOMPARE(out.mid(m.capturedLength()), expectedText);
    }

    // Installed, a message reaches the file as one formatted line.
    void installWritesTheFile() {
        QTemporaryDir dir;
        const QString path = Logging::install(dir.filePath(QStringLiteral("logs")));
        QCOMPARE(path, dir.filePath(QStringLiteral("logs/tarvio.log")));
        qCInfo(lcTeste) << "Escuta de desvinculação retomada.";
        // Gives Qt back its default handler before the temporary folder goes away, so later
        // messages of the test run do not go to this file.
        qInstallMessageHandler(nullptr);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString all = QString::fromUtf8(f.readAll());
        // The anchors span the whole content: the file must hold this one line, with date and time
        // as the two leading words, and nothing else.
        QVERIFY2(all.contains(QRegularExpression(QStringLiteral(
                     "^\\S+ \\S+ tarvio\\.erp info: Escuta de desvinculação retomada\\.\\n$"))),
                 qPrintable(all));
    }
};

QTEST_GUILESS_MAIN(TstLogFile)
#include "tst_log_file.moc"
