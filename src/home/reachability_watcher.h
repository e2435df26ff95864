#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

class QNetworkAccessManager;
class QNetworkReply;

// Follows whether the internet can be reached: on start and then every interval it sends
// an HTTP HEAD to each address (all at once, each with its own time-out). Any HTTP answer
// from any of them means connected. statusChanged is emitted only when the status differs
// from the last one delivered (the first probe always delivers).
class ReachabilityWatcher : public QObject {
    Q_OBJECT
public:
    enum class Status { unknown, connected, disconnected };
    Q_ENUM(Status)

    ReachabilityWatcher(QNetworkAccessManager* network, QStringList urls, int intervalMs = 10000,
                        int timeoutMs = 3000, QObject* parent = nullptr);
    ~ReachabilityWatcher() override;

    void start();
    // Cancels the probe under way and the periodic timer; no status is delivered afterwards.
    void stop();
    bool isRunning() const { return m_timer.isActive(); }
    Status status() const { return m_status; }

Q_SIGNALS:
    void statusChanged(ReachabilityWatcher::Status status);
    // After every probe, whether or not the status changed.
    void probed(bool reachable);

private:
    void probe();
    void finishProbe(bool reachable);
    void abortPending();

    QPointer<QNetworkAccessManager> m_network;
    QStringList m_urls;
    int m_timeoutMs;
    QTimer m_timer;
    QList<QPointer<QNetworkReply>> m_pending;
    int m_failed = 0;
    Status m_status = Status::unknown;
};
