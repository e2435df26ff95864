#include "app/platform/service_notifier.h"

#ifndef Q_OS_WIN

#include <systemd/sd-daemon.h>

namespace {
// Talks to the socket named by NOTIFY_SOCKET; without it sd_notify does nothing.
class SystemdNotifier : public IServiceNotifier {
public:
    void ready() override { sd_notify(0, "READY=1"); }
    void watchdog() override { sd_notify(0, "WATCHDOG=1"); }
    std::chrono::microseconds watchdogTimeout() const override {
        uint64_t usec = 0;
        // Zero also when WATCHDOG_PID names another process: the ping is then not ours.
        if (sd_watchdog_enabled(0, &usec) <= 0)
            return std::chrono::microseconds(0);
        return std::chrono::microseconds(usec);
    }
};
}  // namespace

std::unique_ptr<IServiceNotifier> platformServiceNotifier() {
    return std::make_unique<SystemdNotifier>();
}

#endif
