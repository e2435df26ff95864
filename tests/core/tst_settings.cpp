#include "core/settings.h"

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

    QString userIni() const {
        return QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
            .filePath(QStringLiteral("tarvio.ini"));
    }
    QString systemIni() const { return m_dir.filePath(QStringLiteral("etc-tarvio.ini")); }

private Q_SLOTS:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setOrganizationName(QStringLiteral("TarvioTest"));
        QCoreApplication::setApplicationName(QStringLiteral("tst_settings"));
        qputenv("TARVIO_SYSTEM_INI", systemIni().toUtf8());
    }
    void cleanup() {
        QFile::remove(userIni());
        QFile::remove(systemIni());
        qunsetenv("TARVIO_PAIRING_URL");
        qunsetenv("TARVIO_DEMO_DOCUMENT");
    }

    void precedence_data() {
        QTest::addColumn<QByteArray>("env");  // "-": unset
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("system");
        QTest::addColumn<QString>("pairingUrl");
        QTest::addColumn<QString>("demoDocument");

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
        QTest::newRow("empty environment variable still wins") << QByteArray("") << "user"
                                                               << "sys"
                                                               << ""
                                                               << "";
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
            QFile::remove(path);
            if (spec == u"-")
                return;
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("other_key=x\n");
            if (spec != u"#")
                f.write(QStringLiteral("pairing_url=%1\ndemo_document=%1\n").arg(spec).toUtf8());
        };
        both(userIni(), user);
        both(systemIni(), system);
        if (env != "-") {
            qputenv("TARVIO_PAIRING_URL", env);
            qputenv("TARVIO_DEMO_DOCUMENT", env);
        }
        QCOMPARE(Settings::pairingUrl(), pairingUrl);
        QCOMPARE(Settings::demoDocument(), demoDocument);
    }

    // The file the package installs in /etc changes nothing until a technician fills it in.
    void shippedExampleChangesNothing() {
        const QString example = qEnvironmentVariable("TARVIO_EXAMPLE_INI");
        QVERIFY2(QFile::exists(example), qPrintable(example));
        QVERIFY(QFile::copy(example, systemIni()));
        QCOMPARE(Settings::pairingUrl(), QString());
        QCOMPARE(Settings::pairingKey(), QString());
        QCOMPARE(Settings::cloudApiUrl(), QString());
        QCOMPARE(Settings::aesKey(), QString());
        QCOMPARE(Settings::erpDbPassword(), QString());
        QCOMPARE(Settings::analyticsUrl(), QString());
        QCOMPARE(Settings::demoDocument(), QStringLiteral("11222333000181"));
        QCOMPARE(Settings::demoAppName(), QStringLiteral("Loja Demo"));
        QCOMPARE(Settings::reachabilityUrls().size(), 3);
        QVERIFY(!Settings::windowed());

        // Every key it mentions is one the kiosk reads: a typo there would be a setting
        // that silently does nothing.
        QFile f(example);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QStringList known = {
            QStringLiteral("pairing_url"),     QStringLiteral("pairing_key"),
            QStringLiteral("cloud_api_url"),   QStringLiteral("cloud_api_key"),
            QStringLiteral("aes_key"),         QStringLiteral("aes_iv"),
            QStringLiteral("erp_db_password"), QStringLiteral("analytics_url"),
            QStringLiteral("analytics_key"),   QStringLiteral("demo_document"),
            QStringLiteral("demo_app_name"),   QStringLiteral("reachability_urls"),
            QStringLiteral("data_dir"),        QStringLiteral("images_dir"),
            QStringLiteral("windowed"),
        };
        int keys = 0;
        for (const QByteArray& raw : f.readAll().split('\n')) {
            const QString line = QString::fromUtf8(raw).trimmed();
            if (!line.startsWith(u';') || !line.endsWith(u'='))
                continue;
            const QString key = line.mid(1, line.size() - 2);
            QVERIFY2(known.contains(key), qPrintable(key));
            ++keys;
        }
        QCOMPARE(keys, int(known.size()));

        // Uncommented and filled in, a key takes effect.
        QFile copy(systemIni());
        QVERIFY(copy.open(QIODevice::Append));
        copy.write("\npairing_url=wss://loja.example/api/v1\n");
        copy.close();
        QCOMPARE(Settings::pairingUrl(), QStringLiteral("wss://loja.example/api/v1"));
    }

    void windowed_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("expected");
        QTest::newRow("1") << QByteArray("1") << true;
        QTest::newRow("true") << QByteArray("true") << true;
        QTest::newRow("TRUE") << QByteArray("TRUE") << true;
        QTest::newRow("0") << QByteArray("0") << false;
        QTest::newRow("empty") << QByteArray("") << false;
        QTest::newRow("anything else") << QByteArray("talvez") << false;
    }
    void windowed() {
        QFETCH(QByteArray, value);
        QFETCH(bool, expected);
        qputenv("TARVIO_WINDOWED", value);
        QCOMPARE(Settings::windowed(), expected);
        qunsetenv("TARVIO_WINDOWED");
    }
};

QTEST_GUILESS_MAIN(TstSettings)
#include "tst_settings.moc"
