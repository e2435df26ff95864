#pragma once

#include <QObject>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

// Ends the kiosk when its UI thread stops turning for `timeout`: a frozen screen in a store
// is worse than a restart, and the store session restarts the kiosk (cage ends with its
// client, the service starts it again). A timer on the UI thread marks each turn; a thread
// of its own looks at the mark. Used instead of systemd's watchdog because the session's
// logind scope hides the kiosk from systemd, which only hears the service's main process
// (cage).
class UiWatchdog : public QObject {
public:
    explicit UiWatchdog(std::chrono::milliseconds timeout, QObject* parent = nullptr);
    ~UiWatchdog() override;

private:
    void watch();

    using Clock = std::chrono::steady_clock;
    const std::chrono::milliseconds m_timeout;
    QTimer m_beat;
    std::atomic<Clock::rep> m_lastBeat;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::thread m_thread;
};
