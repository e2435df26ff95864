#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// The kiosk binary as the service manager and a technician meet it: its command line, and
// what it says on the socket systemd names in NOTIFY_SOCKET. The test plays the service
// manager's part with a datagram socket of its own (the test machine has no systemd
// user manager to run it under).
namespace {

class NotifyListener {
public:
    explicit NotifyListener(const QString& path) : m_path(path) {
        m_fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        const QByteArray p = QFile::encodeName(path);
        if (m_fd < 0 || size_t(p.size()) >= sizeof(addr.sun_path))
            return;
        memcpy(addr.sun_path, p.constData(), p.size());
        if (::bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~NotifyListener() {
        if (m_fd >= 0)
            ::close(m_fd);
        QFile::remove(m_path);
    }
    bool isOpen() const { return m_fd >= 0; }

    // The next datagram, or nothing after `timeoutMs` of silence.
    std::optional<QByteArray> receive(int timeoutMs) {
        pollfd p{m_fd, POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) <= 0)
            return std::nullopt;
        char buffer[4096];
        const ssize_t n = ::recv(m_fd, buffer, sizeof(buffer), 0);
        if (n < 0)
            return std::nullopt;
        return QByteArray(buffer, int(n));
    }

private:
    QString m_path;
    int m_fd = -1;
};

QString kioskBinary() {
    return qEnvironmentVariable("TARVIO_BINARY");
}

}  // namespace

class TstTarvioProcess : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // The kiosk, offscreen, in a data directory of its own.
    void start(QProcess& kiosk, const QMap<QString, QString>& extra) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"NOTIFY_SOCKET", "WATCHDOG_USEC", "WATCHDOG_PID",
                                 "TARVIO_TEST_BLOCK_UI_AFTER_MS", "TARVIO_STATE_DUMP"})
            env.remove(QString::fromLatin1(name));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("HOME"), m_dir.filePath(QStringLiteral("home")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.filePath(QStringLiteral("run")));
        QDir().mkpath(m_dir.filePath(QStringLiteral("run")));
        QFile::setPermissions(m_dir.filePath(QStringLiteral("run")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        for (auto it = extra.cbegin(); it != extra.cend(); ++it)
            env.insert(it.key(), it.value());
        kiosk.setProcessEnvironment(env);
        kiosk.setProcessChannelMode(QProcess::ForwardedChannels);
        kiosk.start(kioskBinary(),
                    {QStringLiteral("--data-dir"), m_dir.filePath(QStringLiteral("data"))});
        QVERIFY2(kiosk.waitForStarted(), qPrintable(kiosk.errorString()));
    }

    static void stop(QProcess& kiosk) {
        kiosk.kill();
        kiosk.waitForFinished();
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY2(QFile::exists(kioskBinary()), qPrintable(kioskBinary()));
        QVERIFY(m_dir.isValid());
    }

    // Answered before any window exists: no display is needed, as over a remote shell.
    void commandLine_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        QTest::newRow("--version") << QStringList{"--version"} << 0 << "Tarvio 1.0.0\n"
                                   << "";
        QTest::newRow("--help") << QStringList{"--help"} << 0 << "--data-dir"
                                << "";
        QTest::newRow("unknown option") << QStringList{"--kiosk"} << 2 << ""
                                        << "opção desconhecida: --kiosk";
        QTest::newRow("stray argument") << QStringList{"--windowed", "x"} << 2 << ""
                                        << "argumento inesperado: x";
    }
    void commandLine() {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QString, err);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        p.setProcessEnvironment(env);
        p.start(kioskBinary(), arguments);
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), exitCode);
        const QString stdOut = QString::fromLocal8Bit(p.readAllStandardOutput());
        const QString stdErr = QString::fromLocal8Bit(p.readAllStandardError());
        if (out.isEmpty())
            QVERIFY2(stdOut.isEmpty(), qPrintable(stdOut));
        else
            QVERIFY2(stdOut.contains(out), qPrintable(stdOut));
        if (err.isEmpty())
            QVERIFY2(stdErr.isEmpty(), qPrintable(stdErr));
        else
            QVERIFY2(stdErr.contains(err), qPrintable(stdErr));
    }

    // READY=1 once, when the first frame is drawn, then WATCHDOG=1 at half the time-out
    // for as long as the event loop turns.
    void readyThenWatchdog() {
        NotifyListener listener(m_dir.filePath(QStringLiteral("notify-1")));
        QVERIFY(listener.isOpen());
        QProcess kiosk;
        start(kiosk, {{QStringLiteral("NOTIFY_SOCKET"), m_dir.filePath(QStringLiteral("notify-1"))},
                      {QStringLiteral("WATCHDOG_USEC"), QStringLiteral("300000")}});
        int ready = 0;
        int pingsAfterReady = 0;
        QElapsedTimer clock;
        clock.start();
        while (pingsAfterReady < 8 && clock.elapsed() < 90000) {
            const std::optional<QByteArray> m = listener.receive(1000);
            if (!m)
                continue;
            if (*m == "READY=1")
                ++ready;
            else if (*m == "WATCHDOG=1" && ready > 0)
                ++pingsAfterReady;
            else
                QVERIFY2(*m == "WATCHDOG=1", m->constData());
        }
        stop(kiosk);
        QCOMPARE(ready, 1);
        QCOMPARE(pingsAfterReady, 8);
    }

    // A frozen UI thread stops the pings (so systemd restarts the kiosk) while the
    // process itself lives on.
    void frozenEventLoopStopsThePings() {
        NotifyListener listener(m_dir.filePath(QStringLiteral("notify-2")));
        QVERIFY(listener.isOpen());
        QProcess kiosk;
        start(kiosk, {{QStringLiteral("NOTIFY_SOCKET"), m_dir.filePath(QStringLiteral("notify-2"))},
                      {QStringLiteral("WATCHDOG_USEC"), QStringLiteral("300000")},
                      {QStringLiteral("TARVIO_TEST_BLOCK_UI_AFTER_MS"), QStringLiteral("3000")}});
        int pings = 0;
        bool ready = false;
        bool silence = false;
        QElapsedTimer clock;
        clock.start();
        // Twenty ping intervals without a ping is silence; a turning loop never leaves one.
        while (!silence && clock.elapsed() < 90000) {
            const std::optional<QByteArray> m = listener.receive(3000);
            if (!m)
                silence = ready;
            else if (*m == "READY=1")
                ready = true;
            else if (*m == "WATCHDOG=1")
                ++pings;
        }
        const bool running = kiosk.state() == QProcess::Running;
        stop(kiosk);
        QVERIFY(ready);
        QVERIFY2(pings >= 2, qPrintable(QString::number(pings)));
        QVERIFY(silence);
        QVERIFY2(running, "the kiosk ended instead of freezing");
    }

    // In the store session systemd cannot hear the kiosk (it sits in the session's logind
    // scope), so the kiosk ends itself when its UI thread stops turning: the session then
    // ends and the service starts it again. A turning UI is never taken for a frozen one.
    void uiWatchdog_data() {
        QTest::addColumn<QString>("blockAfterMs");
        QTest::addColumn<bool>("ends");
        QTest::newRow("turning") << QString() << false;
        QTest::newRow("frozen") << QStringLiteral("3000") << true;
    }
    void uiWatchdog() {
        QFETCH(QString, blockAfterMs);
        QFETCH(bool, ends);
        const QString log = m_dir.filePath(QStringLiteral("data/logs/tarvio.log"));
        QFile::remove(log);
        QProcess kiosk;
        QMap<QString, QString> env{{QStringLiteral("TARVIO_WATCHDOG_SEC"), QStringLiteral("2")}};
        if (!blockAfterMs.isEmpty())
            env.insert(QStringLiteral("TARVIO_TEST_BLOCK_UI_AFTER_MS"), blockAfterMs);
        start(kiosk, env);
        // Frozen after 3 s, ended 2 s later; a turning one lives through many periods.
        const bool ended = kiosk.waitForFinished(ends ? 60000 : 12000);
        if (!ended)
            stop(kiosk);
        QCOMPARE(ended, ends);
        QFile f(log);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        QCOMPARE(text.contains(QStringLiteral("A interface está parada há")), ends);
        if (ends)
            QCOMPARE(kiosk.exitStatus(), QProcess::CrashExit);
    }

    // A watchdog meant for another process (WATCHDOG_PID names it) is not answered.
    void watchdogOfAnotherProcess() {
        NotifyListener listener(m_dir.filePath(QStringLiteral("notify-3")));
        QVERIFY(listener.isOpen());
        QProcess kiosk;
        start(kiosk, {{QStringLiteral("NOTIFY_SOCKET"), m_dir.filePath(QStringLiteral("notify-3"))},
                      {QStringLiteral("WATCHDOG_USEC"), QStringLiteral("300000")},
                      {QStringLiteral("WATCHDOG_PID"), QStringLiteral("1")}});
        QList<QByteArray> received;
        QElapsedTimer clock;
        clock.start();
        // The first ping, when there is one, goes out before the first frame's READY=1.
        while (!received.contains("READY=1") && clock.elapsed() < 90000) {
            if (const std::optional<QByteArray> m = listener.receive(1000))
                received << *m;
        }
        stop(kiosk);
        QCOMPARE(received, QList<QByteArray>{"READY=1"});
    }
};

QTEST_GUILESS_MAIN(TstTarvioProcess)
#include "tst_tarvio_process.moc"
