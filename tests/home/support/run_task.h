/*
 * Turns an asynchronous task into a blocking call: a wrapper coroutine awaits the task, stores its
 * value or exception through pointers into the caller's frame, then sets a flag and quits the
 * local event loop on which the caller is waiting.
 */
#pragma once

#include <QCoroTask>
#include <QEventLoop>
#include <exception>
#include <optional>

// Waits for a task inside a test function and rethrows its failure. (QCoro::waitFor never
// returns when the task fails.)
namespace test {

template <typename T>
QCoro::Task<> capture(QCoro::Task<T> task, std::optional<T>* result, std::exception_ptr* error,
                      bool* done, QEventLoop* loop) {
    try {
        result->emplace(co_await std::move(task));
    } catch (...) {
        *error = std::current_exception();
    }
    *done = true;
    loop->quit();
}

inline QCoro::Task<> captureVoid(QCoro::Task<> task, std::exception_ptr* error, bool* done,
                                 QEventLoop* loop) {
    try {
        co_await std::move(task);
    } catch (...) {
        *error = std::current_exception();
    }
    *done = true;
    loop->quit();
}

template <typename T>
T run(QCoro::Task<T> task) {
    QEventLoop loop;
    std::optional<T> result;
    std::exception_ptr error;
    bool done = false;
    auto runner = capture(std::move(task), &result, &error, &done, &loop);
    // A task that ends without suspending has already called quit on a loop that was not running,
    // which has no effect; exec would then wait for good, so the flag skips it.
    if (!done)
        loop.exec();
    if (error)
        std::rethrow_exception(error);
    return std::move(*result);
}

inline void run(QCoro::Task<> task) {
    QEventLoop loop;
    std::exception_ptr error;
    bool done = false;
    auto runner = captureVoid(std::move(task), &error, &done, &loop);
    if (!done)
        loop.exec();
    if (error)
        std::rethrow_exception(error);
}

}  // namespace test
