#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <chrono>
#include <memory>

class QQuickWindow;

// What the kiosk tells the service manager that runs it (systemd on a store's Debian PC):
// that it is up, and, at the interval the manager asks for, that its event loop still
// turns. Outside a service (started by hand, on Windows) every call does nothing.
class IServiceNotifier {
public:
    virtual ~IServiceNotifier() = default;
    virtual void ready() = 0;
    virtual void watchdog() = 0;
    // The manager restarts the kiosk when no watchdog ping came within this time; zero
    // when it asked for none.
    virtual std::chrono::microseconds watchdogTimeout() const = 0;
};

// sd_notify on Linux; nothing on Windows.
std::unique_ptr<IServiceNotifier> platformServiceNotifier();

// Says READY=1 once the window has drawn its first frame, and pings the watchdog from a
// timer on the UI thread at half the manager's time-out: a frozen event loop stops the
// pings and the manager restarts the kiosk.
class ServiceSupervision : public QObject {
    Q_OBJECT
public:
    ServiceSupervision(std::unique_ptr<IServiceNotifier> notifier, QQuickWindow* window,
                       QObject* parent = nullptr);
    ~ServiceSupervision() override;

    bool watchdogActive() const { return m_ping.isActive(); }

private:
    std::unique_ptr<IServiceNotifier> m_notifier;
    QTimer m_ping;
    QMetaObject::Connection m_firstFrame;
    bool m_ready = false;
};
