/*
 * Checks how arguments become a CommandLine and what that value changes afterwards. parse() only
 * looks at the parsed value; applyReachesTheSettings() hands such values to applyCommandLine() and
 * reads the effect back through Settings. windowedKeepsTheWindow() skips the parser and sets the
 * environment variable itself, to see how the screen helper and the F11 shortcut react. The
 * process environment is the state shared by the cases, so init() clears part of it and the tests
 * restore what else they touch.
 */
#include "app/command_line.h"
#include "app/platform/tela.h"
#include "app/shortcut_custom.h"
#include "core/settings.h"

#include <QDir>
#include <QGuiApplication>
#include <QTest>
#include <QWindow>

class TstCommandLine : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before each data row as well, so no row starts with a TARVIO_WINDOWED
    // left by an earlier one. TARVIO_STORE_SESSION is not cleared here; the test that causes it to
    // be set removes it.
    void init() {
        qunsetenv("TARVIO_WINDOWED");
        qunsetenv("TARVIO_SYSTEM_INI");
    }

    void parse_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("runs");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("dataDir");
        QTest::addColumn<bool>("windowed");
        QTest::addColumn<QStringList>("saidaContains");

        // A relative folder is resolved against the directory the test runs in, so the expected
        // path is computed from it.
        const QString cwd = QDir::currentPath();
        const QStringList none;
        QTest::newRow("no options") << QStringList{"tarvio"} << true << 0 << "" << false << none;
        QTest::newRow("--windowed")
            << QStringList{"tarvio", "--windowed"} << true << 0 << "" << true << none;
        // The value may follow as the next argument, as here, or after an equals sign, as in the
        // next row.
        QTest::newRow("--data-dir with a space")
            << QStringList{"tarvio", "--data-dir", "/var/lib/tarvio"} << true << 0
            << "/var/lib/tarvio" << false << none;
        QTest::newRow("--data-dir=, relative: made absolute")
            << QStringList{"/usr/bin/tarvio", "--data-dir=dados", "--windowed"} << true << 0
            << QDir(cwd).filePath(QStringLiteral("dados")) << true << none;
        // "-platform" takes a value: "offscreen" must be passed over with it and not be refused
        // like "loja" below.
        QTest::newRow("Qt's own options are left for Qt")
            << QStringList{"tarvio", "-platform", "offscreen", "-reverse", "--windowed"} << true
            << 0 << "" << true << none;
        // Asking for help is not an error: nothing runs, but the exit code is 0. The fragments
        // cover the options, variables and paths the text must name.
        QTest::newRow("--help") << QStringList{"tarvio", "--help"} << false << 0 << "" << false
                                << QStringList{"Uso: tarvio",
                                               "--data-dir <pasta>",
                                               "--windowed",
                                               "--store-session",
                                               "--version",
                                               "TARVIO_DATA_DIR",
                                               "TARVIO_PAIRING_URL",
                                               "/etc/tarvio/tarvio.ini",
                                               "databases/ombrel.db",
                                               "logs/tarvio.log",
                                               "nunca"};
        QTest::newRow("-h") << QStringList{"/opt/x/tarvio", "-h"} << false << 0 << "" << false
                            << QStringList{"Uso: tarvio"};
        QTest::newRow("--version") << QStringList{"tarvio", "--version"} << false << 0 << ""
                                   << false << QStringList{"Tarvio "};
        // Although --windowed comes first, windowed is expected to be false: once the version is
        // asked for, the other options do not show in the result.
        QTest::newRow("-v among other options")
            << QStringList{"tarvio", "--windowed", "-v"} << false << 0 << "" << false
            << QStringList{"Tarvio "};
        // Wrong arguments give code 2 and a text that quotes the argument concerned.
        QTest::newRow("unknown long option")
            << QStringList{"tarvio", "--fullscreen"} << false << 2 << "" << false
            << QStringList{"opção desconhecida: --fullscreen", "tarvio --help"};
        QTest::newRow("unknown short option") << QStringList{"tarvio", "-x"} << false << 2 << ""
                                              << false << QStringList{"opção desconhecida: -x"};
        QTest::newRow("an argument that is no option")
            << QStringList{"tarvio", "loja"} << false << 2 << "" << false
            << QStringList{"argumento inesperado: loja"};
        QTest::newRow("--data-dir without its folder")
            << QStringList{"tarvio", "--data-dir"} << false << 2 << "" << false
            << QStringList{"--data-dir precisa de um valor"};
        // An empty value is told apart from a missing one: "--data-dir=" does carry a value, but
        // it names no folder, hence the different message.
        QTest::newRow("--data-dir empty")
            << QStringList{"tarvio", "--data-dir="} << false << 2 << "" << false
            << QStringList{"--data-dir precisa do caminho de uma pasta"};
    }
    void parse() {
        QFETCH(QStringList, arguments);
        QFETCH(bool, runs);
        QFETCH(int, exitCode);
        QFETCH(QString, dataDir);
        QFETCH(bool, windowed);
        QFETCH(QStringList, saidaContains);

        const CommandLine c = parseCommandLine(arguments);
        QCOMPARE(c.acao == CommandLine::Acao::Executar, runs);
        QCOMPARE(c.codigoSaida, exitCode);
        QCOMPARE(c.dataDir, dataDir);
        QCOMPARE(c.janela, windowed);
        // Only fragments are compared, so the wording around them can change; a failure prints the
        // whole text.
        for (const QString& part : saidaContains)
            QVERIFY2(c.saida.contains(part), qPrintable(part + QStringLiteral("\n") + c.saida));
        // A start of the kiosk prints nothing of its own.
        if (runs)
            QVERIFY(c.saida.isEmpty());
    }

    // --data-dir, --windowed and --store-session reach the settings every part of the kiosk reads.
    void applyReachesTheSettings() {
        // Kept to put the data folder back after each of the two calls to applyCommandLine().
        const QByteArray before = qgetenv("TARVIO_DATA_DIR");
        applyCommandLine(parseCommandLine({"tarvio", "--data-dir", "/srv/kiosk", "--windowed"}));
        QCOMPARE(Settings::dataDir(), QStringLiteral("/srv/kiosk"));
        QVERIFY(Settings::windowed());
        qputenv("TARVIO_DATA_DIR", before);

        // The unit's option: from then on only the system-wide file and the environment.
        QVERIFY(!Settings::storeSession());
        const CommandLine sessao =
            parseCommandLine({"tarvio", "--store-session", "--data-dir=/var/lib/tarvio"});
        QCOMPARE(sessao.acao, CommandLine::Acao::Executar);
        applyCommandLine(sessao);
        QVERIFY(Settings::storeSession());
        QVERIFY(Settings::iniCandidates().isEmpty());
        // Without this the store session would still be on for the tests that follow in this
        // process.
        qunsetenv("TARVIO_STORE_SESSION");
        qputenv("TARVIO_DATA_DIR", before);
    }

    // Started --windowed, the splash's request for full screen leaves the window as it is
    // and F11's first press turns full screen on; otherwise both as before.
    void windowedKeepsTheWindow_data() {
        QTest::addColumn<bool>("windowed");
        QTest::newRow("kiosk") << false;
        QTest::newRow("--windowed") << true;
    }
    void windowedKeepsTheWindow() {
        QFETCH(bool, windowed);
        // Set before the helpers are created, so it counts whether they read it on construction or
        // on use.
        if (windowed)
            qputenv("TARVIO_WINDOWED", "1");
        QWindow window;
        window.resize(640, 480);
        window.show();
        TelaDesktop tela;
        tela.definirTelaCheia(&window, true);
        // The same request gives full screen in the kiosk row and is passed over in the --windowed
        // row.
        QCOMPARE(window.windowState() == Qt::WindowFullScreen, !windowed);

        // Both rows go on from a normal window, so the state at the end is due to F11 alone.
        window.showNormal();
        ShortcutCustom shortcut;
        shortcut.setWindow(&window);
        // The shortcut's own notion of full screen, not the window's state, which is normal here
        // in both rows. It decides the first F11: the kiosk row starts from true and stays in a
        // window, the --windowed row starts from false and goes to full screen.
        QCOMPARE(shortcut.telaCheia(), !windowed);
        shortcut.handleKeypress(Qt::Key_F11, true, false);
        QCOMPARE(window.windowState() == Qt::WindowFullScreen, windowed);
    }
};

QTEST_MAIN(TstCommandLine)
#include "tst_command_line.moc"
