/*
 * Probes a list of addresses on a timer and turns the replies into a connected or disconnected
 * status. A probe sends its requests together and keeps them in m_pending until they finish; the
 * first HTTP answer settles it and cancels the rest, and the result is negative only when all have
 * failed. stop() and the destructor cancel through the same path.
 */
#include "home/reachability_watcher.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

ReachabilityWatcher::ReachabilityWatcher(QNetworkAccessManager* network, QStringList urls,
                                         int intervalMs, int timeoutMs, QObject* parent)
    : QObject(parent), m_network(network), m_urls(std::move(urls)), m_timeoutMs(timeoutMs) {
    m_timer.setInterval(intervalMs);
    connect(&m_timer, &QTimer::timeout, this, &ReachabilityWatcher::probe);
}

ReachabilityWatcher::~ReachabilityWatcher() {
    abortPending();
}

void ReachabilityWatcher::start() {
    if (m_timer.isActive())
        return;
    m_timer.start();
    // The timer first fires after a full interval, so the first probe is made here.
    probe();
}

void ReachabilityWatcher::stop() {
    m_timer.stop();
    abortPending();
}

void ReachabilityWatcher::abortPending() {
    const auto pending = std::exchange(m_pending, {});
    for (const auto& reply : pending) {
        if (reply) {
            // abort() emits finished() at once, so the handler is disconnected first or it would
            // run for a cancelled reply.
            reply->disconnect(this);
            reply->abort();
            reply->deleteLater();
        }
    }
}

void ReachabilityWatcher::probe() {
    // A probe still waiting for its answers (a slow network) is not doubled up.
    if (!m_pending.isEmpty())
        return;
    if (!m_network || m_urls.isEmpty()) {
        finishProbe(false);
        return;
    }
    m_failed = 0;
    for (const QString& url : std::as_const(m_urls)) {
        QNetworkRequest request{QUrl(url)};
        request.setTransferTimeout(m_timeoutMs);
        QNetworkReply* reply = m_network->head(request);
        m_pending << reply;
        connect(reply, &QNetworkReply::finished, this, [this, reply] {
            reply->deleteLater();
            if (!m_pending.removeOne(reply))
                return;
            // Any HTTP status, even an error page, proves the way out is open.
            const bool answered =
                reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
            if (answered) {
                abortPending();
                finishProbe(true);
                return;
            }
            ++m_failed;
            // With three addresses, two failures leave one reply pending and decide nothing; the
            // third empties the list.
            if (m_pending.isEmpty())
                finishProbe(false);
        });
    }
}

void ReachabilityWatcher::finishProbe(bool reachable) {
    Q_EMIT probed(reachable);
    const Status status = reachable ? Status::connected : Status::disconnected;
    if (status == m_status)
        return;
    // Stored before the signal, so a slot that calls status() reads the new value.
    m_status = status;
    Q_EMIT statusChanged(status);
}
