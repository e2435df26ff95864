/*
 * Checks which source Settings takes each value from, and what it reports when a value is missing,
 * refused or unreadable. Tests lay out environment variables, a per-user file and a system file,
 * then call the static Settings functions and compare. initTestCase has to run first, since it
 * points both file paths at test locations; cleanup then removes the files and the shared
 * variables after each row, so no source leaks into the next. Values are expected to follow the
 * files as they change while the process runs, so caching them in Settings would break these
 * tests.
 */
#include "core/settings.h"

#include "core/exception.h"

#include <pwd.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// Where a value comes from: the environment, the per-user tarvio.ini, the system-wide file,
// the default, in that order.
class TstSettings : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // Worked out anew on each call, because the location depends on the test mode and the
    // application names that initTestCase sets. A path stored when the object is built would be
    // the wrong one.
    QString userIni() const {
        return QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
            .filePath(QStringLiteral("tarvio.ini"));
    }
    QString systemIni() const { return m_dir.filePath(QStringLiteral("etc-tarvio.ini")); }

private Q_SLOTS:
    void initTestCase() {
        // Test mode moves the standard locations to separate folders. Without it cleanup would
        // delete the developer's own tarvio.ini, and defaultDataDir would delete real data.
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setOrganizationName(QStringLiteral("TarvioTest"));
        QCoreApplication::setApplicationName(QStringLiteral("tst_settings"));
        qputenv("TARVIO_SYSTEM_INI", systemIni().toUtf8());
    }

    // A service started without USER or USERNAME still names its user in messages
    // ("o usuário tarvio não pode..."), never an empty one.
    void userNameWithoutEnvironment() {
        // Both values are saved first and put back before the first comparison, because a failing
        // QCOMPARE returns at once and would leave the process without them.
        const QByteArray user = qgetenv("USER"), username = qgetenv("USERNAME");
        qunsetenv("USER");
        qunsetenv("USERNAME");
        const QString nome = Settings::userName();
        if (!user.isEmpty())
            qputenv("USER", user);
        if (!username.isEmpty())
            qputenv("USERNAME", username);
        // Looked up by effective user id. The result is null when the id has no entry in the user
        // database, as can happen in a container; the expected name is then of the form "uid
        // 1000".
        const passwd* pw = getpwuid(geteuid());
        QCOMPARE(nome, pw ? QString::fromLocal8Bit(pw->pw_name)
                          : QStringLiteral("uid %1").arg(geteuid()));
        QVERIFY(!nome.isEmpty());
    }
    // Qt Test calls this after every test function and every data row, also after a failure.
    // Removing a file that does not exist has no effect, so tests need not create both.
    void cleanup() {
        QFile::remove(userIni());
        QFile::remove(systemIni());
        qunsetenv("TARVIO_PAIRING_URL");
        qunsetenv("TARVIO_DEMO_DOCUMENT");
        qunsetenv("TARVIO_STORE_SESSION");
    }

    // Qt Test runs only slots without parameters, so this stays a helper. A QVERIFY that fails
    // here marks the test as failed but returns only from this function, and the caller carries
    // on. The file is flushed and closed when f goes out of scope, before Settings reads it.
    static void writeIni(const QString& path, const QByteArray& text) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

    // In the store session a file the kiosk's own user can write never re-addresses a
    // service: only the environment the unit sets and the system-wide file count. A desk
    // install keeps the per-user file over the system one.
    void storeSession_data() {
        QTest::addColumn<bool>("session");
        QTest::addColumn<bool>("userFile");
        QTest::addColumn<bool>("systemFile");
        // The marker is needed because an empty value is a value: only "-" leaves the variable
        // alone.
        QTest::addColumn<QByteArray>("env");  // "-": unset
        QTest::addColumn<QString>("pairingUrl");

        QTest::newRow("session: per-user file under the system one ignored")
            << true << true << true << QByteArray("-") << "wss://loja/api";
        // The result is empty rather than the per-user address: ignoring the file must not turn
        // into using it as a last resort.
        QTest::newRow("session: per-user file alone ignored")
            << true << true << false << QByteArray("-") << "";
        QTest::newRow("session: the unit's environment counts")
            << true << true << true << QByteArray("wss://env/api") << "wss://env/api";
        QTest::newRow("desk: per-user file over the system one")
            << false << true << true << QByteArray("-") << "ws://127.0.0.1:9/api";
    }
    void storeSession() {
        QFETCH(bool, session);
        QFETCH(bool, userFile);
        QFETCH(bool, systemFile);
        QFETCH(QByteArray, env);
        QFETCH(QString, pairingUrl);
        if (userFile)
            writeIni(userIni(), "pairing_url=ws://127.0.0.1:9/api\n");
        if (systemFile)
            writeIni(systemIni(), "pairing_url=wss://loja/api\n");
        if (env != "-")
            qputenv("TARVIO_PAIRING_URL", env);
        if (session)
            qputenv("TARVIO_STORE_SESSION", "1");

        QCOMPARE(Settings::pairingUrl(), pairingUrl);
        QCOMPARE(Settings::storeSession(), session);
        // What the start-up log names as ignored: the per-user file, in the session only.
        QCOMPARE(Settings::ignoredFiles(), session ? QStringList{userIni()} : QStringList());
        // An unreadable per-user file is not reported where it is not read anyway.
        QFile::setPermissions(userIni(), QFile::WriteOwner);
        // Root can open the file whatever its permissions, so the check below would prove nothing
        // there and is skipped. For other users the desk rows expect the file to be listed and the
        // session rows expect it not to be.
        const bool rootReadsAnyway = QFile(userIni()).open(QIODevice::ReadOnly);
        if (!rootReadsAnyway)
            QCOMPARE(Settings::unreadableFiles().contains(userIni()), !session);
    }

    // The maker's services carry keys: their addresses must be TLS ones, except on this
    // computer, where the tests run their fakes.
    void requireSecureUrl_data() {
        QTest::addColumn<QString>("url");
        // The TLS scheme the caller demands. Its plain partner is the same word without the final
        // s, and is accepted for loopback hosts only.
        QTest::addColumn<QString>("secure");
        QTest::addColumn<bool>("accepted");

        QTest::newRow("wss") << "wss://vinc.example/api/v1"
                             << "wss" << true;
        // The scheme is matched without regard to case, yet the address is returned exactly as
        // written.
        QTest::newRow("WSS upper case") << "WSS://vinc.example/api/v1"
                                        << "wss" << true;
        QTest::newRow("ws elsewhere") << "ws://vinc.example/api/v1"
                                      << "wss" << false;
        QTest::newRow("ws on 127.0.0.1") << "ws://127.0.0.1:8080/api/v1"
                                         << "wss" << true;
        QTest::newRow("ws on 127.1.2.3") << "ws://127.1.2.3/api/v1"
                                         << "wss" << true;
        QTest::newRow("ws on localhost") << "ws://LocalHost:80/api/v1"
                                         << "wss" << true;
        // The brackets belong to the URL syntax; the host to compare is ::1 without them.
        QTest::newRow("ws on ::1") << "ws://[::1]:80/api/v1"
                                   << "wss" << true;
        // TLS alone is not enough: the scheme must also suit the protocol the caller speaks.
        QTest::newRow("https for a WebSocket") << "https://vinc.example/api"
                                               << "wss" << false;
        QTest::newRow("https") << "https://api.example"
                               << "https" << true;
        QTest::newRow("http elsewhere") << "http://api.example"
                                        << "https" << false;
        // A private network address is still another computer, so the key would cross the network
        // unencrypted.
        QTest::newRow("http on a LAN address") << "http://192.168.0.10"
                                               << "https" << false;
        // The host has to be judged as a whole. A test for the prefix "127." would accept this
        // name, which can resolve to any machine.
        QTest::newRow("http on a name like loopback") << "http://127.0.0.1.example.com"
                                                      << "https" << false;
        QTest::newRow("http on localhost") << "http://localhost:9000"
                                           << "https" << true;
        QTest::newRow("ftp") << "ftp://api.example"
                             << "https" << false;
        // Without a scheme the text parses as a relative path, so there is neither a scheme nor a
        // host to accept.
        QTest::newRow("no scheme") << "api.example"
                                   << "https" << false;
        // The scheme is right but the three slashes leave the host empty, and such an address is
        // refused with the same message.
        QTest::newRow("no host") << "https:///v1"
                                 << "https" << false;
    }
    void requireSecureUrl() {
        QFETCH(QString, url);
        QFETCH(QString, secure);
        QFETCH(bool, accepted);
        // Either outcome is checked against the row: a normal return must hand back the address
        // unchanged and is a failure for refused rows, while an exception is a failure for
        // accepted ones.
        try {
            QCOMPARE(Settings::requireSecureUrl(url, QStringLiteral("endereço da API"), secure),
                     url);
            QVERIFY2(accepted, "an address that must be refused was accepted");
        } catch (const Exception& e) {
            QVERIFY2(!accepted, qPrintable(e.message()));
            // chopped(1) derives the plain scheme for the expected text: wss gives ws, https gives
            // http. The message names both, whatever was wrong with the address.
            QCOMPARE(e.message(),
                     QStringLiteral("Configuração inválida: endereço da API precisa começar com "
                                    "%1:// (%2:// só é aceito para este computador). Ajuste o "
                                    "arquivo tarvio.ini.")
                         .arg(secure, secure.chopped(1)));
        }
        // Missing stays a missing setting, not an invalid one.
        QVERIFY_THROWS_EXCEPTION(Exception,
                                 Settings::requireSecureUrl({}, QStringLiteral("x"), secure));
    }

    void precedence_data() {
        QTest::addColumn<QByteArray>("env");  // "-": unset
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("system");
        QTest::addColumn<QString>("pairingUrl");
        QTest::addColumn<QString>("demoDocument");

        // demo_document has a built-in default while pairing_url has none, so where no source
        // holds the key one is this number and the other is empty.
        const QString dflt = QStringLiteral("11222333000181");
        QTest::newRow("nothing anywhere: defaults") << QByteArray("-") << "-"
                                                    << "-"
                                                    << "" << dflt;
        QTest::newRow("system file alone") << QByteArray("-") << "-"
                                           << "sys"
                                           << "sys"
                                           << "sys";
        QTest::newRow("per-user file over system file") << QByteArray("-") << "user"
                                                        << "sys"
                                                        << "user"
                                                        << "user";
        // The fallback works key by key, not file by file: a per-user file that exists but lacks
        // the key does not hide the system file.
        QTest::newRow("per-user file without the key: system file") << QByteArray("-") << "#"
                                                                    << "sys"
                                                                    << "sys"
                                                                    << "sys";
        QTest::newRow("system file without the key: default") << QByteArray("-") << "#"
                                                              << "#"
                                                              << "" << dflt;
        QTest::newRow("environment over both files") << QByteArray("env") << "user"
                                                     << "sys"
                                                     << "env"
                                                     << "env";
        // Set but empty differs from unset. Even demo_document comes out empty, so neither the
        // files nor the default may fill in for an empty variable.
        QTest::newRow("empty environment variable still wins") << QByteArray("") << "user"
                                                               << "sys"
                                                               << ""
                                                               << "";
        // The same rule for files: a line such as "pairing_url=" is an answer, and the search
        // stops there.
        QTest::newRow("empty per-user value still wins over the system file")
            << QByteArray("-") << ""
            << "sys"
            << ""
            << "";
    }
    void precedence() {
        QFETCH(QByteArray, env);
        QFETCH(QString, user);
        QFETCH(QString, system);
        QFETCH(QString, pairingUrl);
        QFETCH(QString, demoDocument);

        // "-": no file; "#": a file without the keys; else both keys with that value, so
        // one row checks a setting without a default and one with.
        const auto both = [](const QString& path, const QString& spec) {
            // Starts from no file, so "-" is done after this step and nothing from an earlier spec
            // can survive.
            QFile::remove(path);
            if (spec == u"-")
                return;
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // An unrelated key gives the "#" file real content, so that row tests a missing key
            // and not an empty file.
            f.write("other_key=x\n");
            // An empty spec passes this test too and writes both keys with nothing after the
            // equals sign.
            if (spec != u"#")
                f.write(QStringLiteral("pairing_url=%1\ndemo_document=%1\n").arg(spec).toUtf8());
        };
        both(userIni(), user);
        both(systemIni(), system);
        // An empty env is not "-", so it is set as an empty variable.
        if (env != "-") {
            qputenv("TARVIO_PAIRING_URL", env);
            qputenv("TARVIO_DEMO_DOCUMENT", env);
        }
        QCOMPARE(Settings::pairingUrl(), pairingUrl);
        QCOMPARE(Settings::demoDocument(), demoDocument);
    }

    // The file the package installs in /etc changes nothing until a technician fills it in.
    void shippedExampleChangesNothing() {
        // The path comes from whoever starts the test. If the variable is unset the path is empty,
        // and the check below fails instead of skipping the test.
        const QString example = qEnvironmentVariable("TARVIO_EXAMPLE_INI");
        QVERIFY2(QFile::exists(example), qPrintable(example));
        // QFile::copy does not overwrite, so this relies on cleanup having removed the system file
        // of the test before.
        QVERIFY(QFile::copy(example, systemIni()));
        QCOMPARE(Settings::pairingUrl(), QString());
        QCOMPARE(Settings::pairingKey(), QString());
        QCOMPARE(Settings::cloudApiUrl(), QString());
        QCOMPARE(Settings::aesKey(), QString());
        QCOMPARE(Settings::erpDbPassword(), QString());
        // Settings with a default must return it here. An active but empty line in the example
        // would override it with an empty string, as the precedence rows show.
        QCOMPARE(Settings::erpDbUser(), QStringLiteral("postgres"));
        QCOMPARE(Settings::erpDbSslMode(), QStringLiteral("prefer"));
        QCOMPARE(Settings::erpDbSslRootCert(), QString());
        QCOMPARE(Settings::analyticsUrl(), QString());
        QCOMPARE(Settings::demoDocument(), QStringLiteral("11222333000181"));
        QCOMPARE(Settings::demoAppName(), QStringLiteral("Loja Demo"));
        QCOMPARE(Settings::reachabilityUrls().size(), 3);
        QVERIFY(!Settings::windowed());

        // Every key it mentions is one the kiosk reads: a typo there would be a setting
        // that silently does nothing.
        QFile f(example);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Kept by hand: a new key has to be added both here and to the example, because the count
        // below compares the two.
        const QStringList known = {
            QStringLiteral("pairing_url"),       QStringLiteral("pairing_key"),
            QStringLiteral("cloud_api_url"),     QStringLiteral("cloud_api_key"),
            QStringLiteral("aes_key"),           QStringLiteral("aes_iv"),
            QStringLiteral("erp_db_password"),   QStringLiteral("erp_db_user"),
            QStringLiteral("erp_db_sslmode"),    QStringLiteral("erp_db_sslrootcert"),
            QStringLiteral("analytics_url"),     QStringLiteral("analytics_key"),
            QStringLiteral("demo_document"),     QStringLiteral("demo_app_name"),
            QStringLiteral("reachability_urls"), QStringLiteral("data_dir"),
            QStringLiteral("images_dir"),        QStringLiteral("windowed"),
        };
        int keys = 0;
        for (const QByteArray& raw : f.readAll().split('\n')) {
            const QString line = QString::fromUtf8(raw).trimmed();
            // Only lines of the form ";key=" are taken as keys; prose comments and sections fall
            // through. For ";pairing_url=", 13 characters long, mid(1, 11) yields "pairing_url". A
            // key shown with a sample value would be passed over, and the count would come out
            // short.
            if (!line.startsWith(u';') || !line.endsWith(u'='))
                continue;
            const QString key = line.mid(1, line.size() - 2);
            QVERIFY2(known.contains(key), qPrintable(key));
            ++keys;
        }
        // The loop catches keys that are unknown; this catches known ones the example leaves out.
        // With one of the 18 missing, keys would be 17.
        QCOMPARE(keys, int(known.size()));

        // Uncommented and filled in, a key takes effect.
        QFile copy(systemIni());
        // Append keeps the copied text. The line break written first stops the key from joining a
        // last line that has no ending, and close() flushes it before Settings reads the file.
        QVERIFY(copy.open(QIODevice::Append));
        copy.write("\npairing_url=wss://loja.example/api/v1\n");
        copy.close();
        QCOMPARE(Settings::pairingUrl(), QStringLiteral("wss://loja.example/api/v1"));
    }

    // A desk install keeps its data in the per-user data folder, except where an earlier
    // build already left a database in the working directory: that one stays in use.
    void defaultDataDir_data() {
        QTest::addColumn<bool>("inWorkingDir");
        QTest::addColumn<bool>("inPerUserDir");
        QTest::addColumn<bool>("expectWorkingDir");
        QTest::newRow("first run") << false << false << false;
        QTest::newRow("database of an earlier build") << true << false << true;
        QTest::newRow("already in the per-user folder") << false << true << false;
        QTest::newRow("both: the per-user one") << true << true << false;
    }
    void defaultDataDir() {
        QFETCH(bool, inWorkingDir);
        QFETCH(bool, inPerUserDir);
        QFETCH(bool, expectWorkingDir);
        QTemporaryDir working;
        const QString perUser = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        QVERIFY(!perUser.isEmpty());
        // A database left by an earlier row would change the choice, so the folder has to be gone
        // before the row sets up its own.
        QVERIFY(QDir(perUser).removeRecursively() || !QDir(perUser).exists());
        const auto database = [](const QString& dir) {
            QVERIFY(QDir().mkpath(dir + QStringLiteral("/databases")));
            // An empty file is enough: the choice rests on the file being there, not on its
            // content.
            QFile f(dir + QStringLiteral("/databases/ombrel.db"));
            QVERIFY(f.open(QIODevice::WriteOnly));
        };
        if (inWorkingDir)
            database(working.path());
        if (inPerUserDir)
            database(perUser);
        // The choice depends on the current folder, so the test moves into working. It moves back
        // before comparing, because a failed comparison returns early and working is deleted on
        // return.
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(working.path()));
        // Keeps a value inherited from the shell from deciding the result.
        qunsetenv("TARVIO_DATA_DIR");
        const QString chosen = Settings::dataDir();
        QDir::setCurrent(before);
        QDir(perUser).removeRecursively();
        // Both sides are normalised, so a trailing slash or a "." in the path makes no difference.
        QCOMPARE(QDir::cleanPath(chosen),
                 QDir::cleanPath(expectWorkingDir ? working.path() : perUser));
    }

    // A settings file the user cannot read (a desk user outside the group that may read
    // /etc/tarvio/tarvio.ini): its keys count as missing, and the message about a missing
    // one names the file instead of sending the user to look for a key that is there.
    void unreadableSystemFile() {
        QDir().mkpath(m_dir.path());
        {
            QFile f(systemIni());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("pairing_url=wss://loja.example/api/v1\n");
        }
        // The baseline: a readable system file is not listed, and neither is the per-user file,
        // which does not exist at this point. Missing is not the same as unreadable.
        QCOMPARE(Settings::unreadableFiles(), QStringList());
        QFile::setPermissions(systemIni(), QFile::WriteOwner);
        // Tries the file instead of asking for the user id, so it covers every account that can
        // still read it.
        if (QFile(systemIni()).open(QIODevice::ReadOnly)) {
            // Root reads any file: a folder in its place is unreadable to anyone.
            QFile::remove(systemIni());
            QVERIFY(QDir().mkpath(systemIni()));
        }
        QCOMPARE(Settings::unreadableFiles(), QStringList{systemIni()});
        QCOMPARE(Settings::pairingUrl(), QString());
        try {
            // The empty value makes require throw, and the message is then expected to carry the
            // path of the unreadable file along with the reason.
            Settings::require(Settings::pairingUrl(),
                              QStringLiteral("endereço do serviço de vinculação"));
            QFAIL("a missing value must throw");
        } catch (const Exception& e) {
            QVERIFY2(e.message().contains(QDir::toNativeSeparators(systemIni())),
                     qPrintable(e.message()));
            QVERIFY2(e.message().contains(QStringLiteral("não tem permissão para lê-lo")),
                     qPrintable(e.message()));
        }
        // Only one of these two calls succeeds, depending on whether a folder or a file stands
        // there. The folder has to go here, since QFile::remove in cleanup does not delete
        // folders.
        QDir().rmdir(systemIni());
        QFile::remove(systemIni());
        // Without an unreadable file the message stays the plain one.
        try {
            Settings::require(QString(), QStringLiteral("endereço do serviço de vinculação"));
            QFAIL("a missing value must throw");
        } catch (const Exception& e) {
            // The same call with the same label, but now nothing is unreadable, so the text must
            // not mention permissions.
            QVERIFY2(e.message().startsWith(QStringLiteral("Configuração ausente: endereço")),
                     qPrintable(e.message()));
            QVERIFY(!e.message().contains(QStringLiteral("permissão")));
        }
    }

    void windowed_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("expected");
        QTest::newRow("1") << QByteArray("1") << true;
        QTest::newRow("true") << QByteArray("true") << true;
        QTest::newRow("TRUE") << QByteArray("TRUE") << true;
        QTest::newRow("0") << QByteArray("0") << false;
        QTest::newRow("empty") << QByteArray("") << false;
        // Only "1" and "true", in upper or lower case, switch the window on. An unknown word
        // counts as off and raises no error.
        QTest::newRow("anything else") << QByteArray("talvez") << false;
    }
    void windowed() {
        QFETCH(QByteArray, value);
        QFETCH(bool, expected);
        qputenv("TARVIO_WINDOWED", value);
        QCOMPARE(Settings::windowed(), expected);
        // cleanup does not clear this variable, so the row does it; shippedExampleChangesNothing
        // expects windowed() to be false.
        qunsetenv("TARVIO_WINDOWED");
    }
};

// Creates a QCoreApplication only, so these tests run without a display.
QTEST_GUILESS_MAIN(TstSettings)
#include "tst_settings.moc"
