#include "app/ui_watchdog.h"

#include <QDebug>
#include <cstdlib>

UiWatchdog::UiWatchdog(std::chrono::milliseconds timeout, QObject* parent)
    : QObject(parent), m_timeout(timeout), m_lastBeat(Clock::now().time_since_epoch().count()) {
    // Several marks per period, so one late timer never looks like a frozen thread.
    m_beat.setInterval(std::max(timeout / 4, std::chrono::milliseconds(10)));
    connect(&m_beat, &QTimer::timeout, this,
            [this] { m_lastBeat = Clock::now().time_since_epoch().count(); });
    m_beat.start();
    m_thread = std::thread([this] { watch(); });
}

UiWatchdog::~UiWatchdog() {
    {
        const std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void UiWatchdog::watch() {
    const auto step = std::max(m_timeout / 10, std::chrono::milliseconds(10));
    std::unique_lock lock(m_mutex);
    while (!m_wake.wait_for(lock, step, [this] { return m_stop; })) {
        const Clock::time_point last{Clock::duration(m_lastBeat.load())};
        const auto frozen = Clock::now() - last;
        if (frozen < m_timeout)
            continue;
        // The log is written under its own lock and reaches the file before this returns.
        qCritical().noquote()
            << QStringLiteral(
                   "A interface está parada há %1 s: o Tarvio é encerrado para ser "
                   "reiniciado.")
                   .arg(std::chrono::duration_cast<std::chrono::seconds>(frozen).count());
        std::abort();
    }
}
