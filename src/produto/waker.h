#pragma once

#include <coroutine>
#include <utility>

// One coroutine waits (co_await waker.wait()) until someone calls wake(). wake() resumes
// it at once, exactly once; a wake with nobody waiting is dropped, so callers look at
// their state again after every wait.
class Waker {
public:
    struct Awaiter {
        Waker* waker;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> h) noexcept { waker->m_handle = h; }
        void await_resume() const noexcept {}
    };

    Awaiter wait() { return Awaiter{this}; }
    bool waiting() const { return bool(m_handle); }
    void wake() {
        if (auto h = std::exchange(m_handle, {}))
            h.resume();
    }

private:
    std::coroutine_handle<> m_handle;
};
