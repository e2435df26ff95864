#include "core/async.h"

#include "core/exception.h"
#include "core/spawned.h"

#include <QCoroTimer>
#include <QDebug>
#include <QTimer>
#include <chrono>

void reportUnhandled(const QString& text, const QString& stack) {
    qWarning().noquote() << text;
    if (!stack.isEmpty())
        qWarning().noquote() << stack;
}

void reportUnhandled(const std::exception& e) {
    reportUnhandled(exceptionText(e), exceptionStack(e));
}

namespace {
// UI thread only, like every spawned task.
int g_running = 0;

QCoro::Task<> guarded(QCoro::Task<> task) {
    try {
        co_await std::move(task);
    } catch (const std::exception& e) {
        reportUnhandled(e);
    } catch (...) {
        reportUnhandled(QStringLiteral("Falha desconhecida"), currentStackTrace());
    }
    --g_running;
}
}  // namespace

void spawn(QCoro::Task<> task) {
    ++g_running;
    // The coroutine frame outlives the discarded Task object and frees itself at the end.
    guarded(std::move(task));
}

int spawnedRunning() {
    return g_running;
}

QCoro::Task<> sleepFor(int milliseconds) {
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(std::chrono::milliseconds(milliseconds));
    co_await timer;
}
