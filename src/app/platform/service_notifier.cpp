#include "app/platform/service_notifier.h"

#include <QQuickWindow>

ServiceSupervision::ServiceSupervision(std::unique_ptr<IServiceNotifier> notifier,
                                       QQuickWindow* window, QObject* parent)
    : QObject(parent), m_notifier(std::move(notifier)) {
    if (window) {
        // frameSwapped comes from the render thread when there is one: queued, so READY=1
        // is sent from here and only once.
        m_firstFrame = connect(
            window, &QQuickWindow::frameSwapped, this,
            [this] {
                // Frames already queued behind the first one still arrive.
                if (m_ready)
                    return;
                m_ready = true;
                disconnect(m_firstFrame);
                m_notifier->ready();
            },
            Qt::QueuedConnection);
    }
    const auto timeout = m_notifier->watchdogTimeout();
    if (timeout.count() > 0) {
        const auto half = std::chrono::duration_cast<std::chrono::milliseconds>(timeout / 2);
        m_ping.setInterval(std::max(half, std::chrono::milliseconds(1)));
        connect(&m_ping, &QTimer::timeout, this, [this] { m_notifier->watchdog(); });
        m_ping.start();
        m_notifier->watchdog();
    }
}

ServiceSupervision::~ServiceSupervision() = default;
