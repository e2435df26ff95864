/*
 * Runs a ReachabilityWatcher against small HTTP servers on the local machine and checks which
 * status it delivers and when. Each test gives the watcher a list of addresses, an interval and a
 * time-out in milliseconds, connects signal spies, and only then calls start, because answers come
 * in through the event loop. The probed signal shows that probing goes on, statusChanged that the
 * result differs from the one before; comparing their counts tells a quiet watcher from a stopped
 * one.
 */
#include "fake_http_server.h"
#include "home/reachability_watcher.h"

#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTest>
#include <memory>

using Status = ReachabilityWatcher::Status;
// Lets a Status travel inside a QVariant, as it does in the test data and in the arguments a spy
// records.
Q_DECLARE_METATYPE(ReachabilityWatcher::Status)

namespace {
// A port nobody listens on: a server that was opened and closed again.
QString refusedUrl() {
    QTcpServer server;
    // With no port given the system picks a free one. Its number must be read before close, while
    // the server still has it.
    server.listen(QHostAddress::LocalHost);
    const quint16 port = server.serverPort();
    server.close();
    return QStringLiteral("http://127.0.0.1:%1").arg(port);
}
}  // namespace

class TstReachabilityWatcher : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Any HTTP answer from any address means connected; refused or silent addresses alone
    // mean disconnected.
    void firstProbe_data() {
        QTest::addColumn<QStringList>("kinds");
        QTest::addColumn<Status>("expected");
        QTest::newRow("answers 200") << QStringList{"200"} << Status::connected;
        QTest::newRow("answers 404") << QStringList{"404"} << Status::connected;
        QTest::newRow("refused") << QStringList{"refused"} << Status::disconnected;
        QTest::newRow("silent, times out") << QStringList{"silent"} << Status::disconnected;
        QTest::newRow("silent and refused")
            << QStringList{"silent", "refused"} << Status::disconnected;
        QTest::newRow("refused, then one answers")
            << QStringList{"refused", "silent", "200"} << Status::connected;
        QTest::newRow("no address") << QStringList{} << Status::disconnected;
    }
    void firstProbe() {
        QFETCH(QStringList, kinds);
        QFETCH(Status, expected);
        std::vector<std::unique_ptr<FakeHttpServer>> servers;
        QStringList urls;
        for (const QString& kind : kinds) {
            if (kind == QLatin1String("refused")) {
                urls << refusedUrl();
                continue;
            }
            auto server = std::make_unique<FakeHttpServer>();
            // The kind doubles as the status code, so "404" becomes 404; "silent" gives 0 and gets
            // a handler of its own.
            server->answerAll(kind.toInt());
            if (kind == QLatin1String("silent"))
                server->respond = [](const HttpRequest&) { return HttpResponse::silence(); };
            urls << server->url();
            // Kept until the end of the test: a server destroyed inside the loop would leave an
            // address that refuses.
            servers.push_back(std::move(server));
        }
        QNetworkAccessManager network;
        // The 60-second interval keeps a second round out of the 5-second wait, so the change
        // counted comes from the first one; 300 ms ends the wait for a silent address.
        ReachabilityWatcher watcher(&network, urls, 60000, 300);
        QSignalSpy changed(&watcher, &ReachabilityWatcher::statusChanged);
        watcher.start();
        QTRY_COMPARE_WITH_TIMEOUT(changed.count(), 1, 5000);
        QCOMPARE(changed.at(0).at(0).value<Status>(), expected);
        QCOMPARE(watcher.status(), expected);
        for (const auto& server : servers) {
            for (const auto& request : server->requests())
                QCOMPARE(request.method, QByteArray("HEAD"));
        }
    }

    // Probes repeat on the interval, but a status is delivered only when it changes.
    void deliversOnlyChanges() {
        FakeHttpServer server;
        server.answerAll(200);
        QNetworkAccessManager network;
        ReachabilityWatcher watcher(&network, {server.url()}, 50, 300);
        QSignalSpy changed(&watcher, &ReachabilityWatcher::statusChanged);
        QSignalSpy probed(&watcher, &ReachabilityWatcher::probed);
        watcher.start();
        QTRY_VERIFY_WITH_TIMEOUT(probed.count() >= 3, 5000);
        // Three probes with the same result make one delivery, the first.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).value<Status>(), Status::connected);

        server.close();
        QTRY_COMPARE_WITH_TIMEOUT(changed.count(), 2, 5000);
        QCOMPARE(changed.at(1).at(0).value<Status>(), Status::disconnected);
        // Counted anew after the change, so three further probes must pass while the server is
        // down without a third delivery.
        const qsizetype seen = probed.count();
        QTRY_VERIFY_WITH_TIMEOUT(probed.count() >= seen + 3, 5000);
        QCOMPARE(changed.count(), 2);
    }

    // After stop nothing more is probed or delivered, also for a probe that was under way.
    void stopEndsProbing() {
        FakeHttpServer silent;
        silent.respond = [](const HttpRequest&) { return HttpResponse::silence(); };
        QNetworkAccessManager network;
        ReachabilityWatcher watcher(&network, {silent.url()}, 50, 200);
        QSignalSpy probed(&watcher, &ReachabilityWatcher::probed);
        watcher.start();
        // Once the server holds the request, the probe is surely under way when stop is called,
        // and no answer will end it.
        QTRY_COMPARE_WITH_TIMEOUT(silent.requests().size(), 1, 5000);
        watcher.stop();
        QVERIFY(!watcher.isRunning());
        // Longer than the time-out and several intervals.
        QVERIFY(!probed.wait(400));
        QCOMPARE(silent.requests().size(), 1);
    }
};

QTEST_GUILESS_MAIN(TstReachabilityWatcher)
#include "tst_reachability_watcher.moc"
