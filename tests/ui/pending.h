#pragma once

#include <QCoroTask>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

// The outcome of a coroutine a test starts and then drives through the screen.
template <typename T>
struct Pending {
    bool done = false;
    std::optional<T> value;
    std::exception_ptr failure;
    // Runs the moment the awaited task has finished, before anything else.
    std::function<void()> onDone;
};

template <typename T>
QCoro::Task<> followTask(QCoro::Task<T> task, std::shared_ptr<Pending<T>> p) {
    try {
        p->value = co_await std::move(task);
    } catch (...) {
        p->failure = std::current_exception();
    }
    if (p->onDone)
        p->onDone();
    p->done = true;
}

inline QCoro::Task<> followVoid(QCoro::Task<> task, std::shared_ptr<Pending<bool>> p) {
    try {
        co_await std::move(task);
        p->value = true;
    } catch (...) {
        p->failure = std::current_exception();
    }
    if (p->onDone)
        p->onDone();
    p->done = true;
}

// Starts the task; its frame lives on until it ends.
template <typename T>
std::shared_ptr<Pending<T>> follow(QCoro::Task<T> task, std::function<void()> onDone = {}) {
    auto p = std::make_shared<Pending<T>>();
    p->onDone = std::move(onDone);
    followTask(std::move(task), p);
    return p;
}

inline std::shared_ptr<Pending<bool>> follow(QCoro::Task<> task,
                                             std::function<void()> onDone = {}) {
    auto p = std::make_shared<Pending<bool>>();
    p->onDone = std::move(onDone);
    followVoid(std::move(task), p);
    return p;
}
