#include "app/platform/service_notifier.h"

#ifdef Q_OS_WIN

namespace {
// The kiosk is not run as a supervised service on Windows: nothing to tell.
class NoServiceNotifier : public IServiceNotifier {
public:
    void ready() override {}
    void watchdog() override {}
    std::chrono::microseconds watchdogTimeout() const override {
        return std::chrono::microseconds(0);
    }
};
}  // namespace

std::unique_ptr<IServiceNotifier> platformServiceNotifier() {
    return std::make_unique<NoServiceNotifier>();
}

#endif
