#include "app/bench_probe.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>

namespace {
bool shows(const QQuickItem* item, const QString& name) {
    if (!item || !item->isVisible())
        return false;
    if (item->objectName() == name)
        return true;
    const auto children = item->childItems();
    for (const QQuickItem* child : children) {
        if (shows(child, name))
            return true;
    }
    return false;
}

void say(const char* line) {
    std::fputs(line, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}
}  // namespace

void installBenchProbe(QQuickWindow* window) {
    if (!window || !qEnvironmentVariableIsSet("TARVIO_BENCH_PROBE"))
        return;
    auto first = std::make_shared<bool>(true);
    auto home = std::make_shared<bool>(true);
    // Queued to this thread: with a render thread the signal comes from there.
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [window, first, home] {
            if (std::exchange(*first, false)) {
                say("tarvio-bench first-frame");
                // For profiling the start alone (callgrind, perf): nothing after it counts.
                if (qEnvironmentVariable("TARVIO_BENCH_PROBE") == QLatin1String("exit-first-frame"))
                    std::_Exit(0);
            }
            // The bar under the banners is on screen only once the screen has its data.
            if (*home && shows(window->contentItem(), QStringLiteral("barra"))) {
                *home = false;
                say("tarvio-bench home-frame");
            }
        },
        Qt::QueuedConnection);
}
