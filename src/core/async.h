#pragma once

#include <QCoroTask>
#include <QString>
#include <exception>

// Work started without waiting ends here when it fails: the failure's text and stack
// trace are printed and the process goes on.
void reportUnhandled(const std::exception& e);
void reportUnhandled(const QString& text, const QString& stack);

// Runs a task without waiting for it; a failure reaches reportUnhandled.
void spawn(QCoro::Task<> task);

// co_await sleepFor(ms): a single-shot timer on the event loop.
QCoro::Task<> sleepFor(int milliseconds);
