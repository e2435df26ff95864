#pragma once

#include <QCoroSignal>
#include <QCoroTask>
#include <QObject>
#include <exception>
#include <memory>

// Carries the one notification of a Completer.
class CompleterSignal : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void settled();
};

// A one-time completion that any number of coroutines can wait for: completes once, with
// success or with a failure that every waiter then receives. Waiters keep the state alive,
// so the owner may go away while they wait.
class Completer {
public:
    Completer() : m_state(std::make_shared<State>()) {}

    bool isDone() const { return m_state->done; }
    void complete() { settle(nullptr); }
    void fail(std::exception_ptr error) { settle(std::move(error)); }

    QCoro::Task<> wait() const {
        const auto state = m_state;
        if (!state->done)
            co_await qCoro(&state->signal, &CompleterSignal::settled);
        if (state->error)
            std::rethrow_exception(state->error);
    }

private:
    struct State {
        bool done = false;
        std::exception_ptr error;
        CompleterSignal signal;
    };

    void settle(std::exception_ptr error) {
        if (m_state->done)
            return;
        m_state->done = true;
        m_state->error = std::move(error);
        Q_EMIT m_state->signal.settled();
    }

    std::shared_ptr<State> m_state;
};
