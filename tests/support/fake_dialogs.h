#pragma once

#include "ui/idialogs.h"

#include <QCoroSignal>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <functional>

// Records the dialogs asked for. A confirmation gets `answer`; with holdErrors an error
// dialog stays open until the test calls closeError() (or its opener closes that one).
class FakeDialogs : public QObject, public IDialogs {
    Q_OBJECT
    Q_PROPERTY(QStringList errors READ errors NOTIFY changed)
    Q_PROPERTY(QStringList successes READ successes NOTIFY changed)
    Q_PROPERTY(QStringList questions READ questions NOTIFY changed)
    Q_PROPERTY(bool answer MEMBER answer)
public:
    bool answer = false;
    bool holdErrors = false;
    bool holdConfirms = false;

    QStringList errors() const { return m_errors; }
    QStringList successes() const { return m_successes; }
    // Each as "question | confirm label".
    QStringList questions() const { return m_questions; }
    QStringList progress() const { return m_progress; }
    QStringList toasts() const { return m_toasts; }
    QList<ErrorDialogOptions> errorOptions() const { return m_errorOptions; }
    // An error dialog opened with options is on the screen.
    bool isOpen() const { return m_open > 0; }
    // How many of those are on the screen at once.
    int openCount() const { return m_open; }

    QCoro::Task<> error(const QString& message, const QString& = {}) override {
        m_errors << message;
        Q_EMIT changed();
        Q_EMIT errorShown();
        if (holdErrors) {
            auto closed = qCoro(this, &FakeDialogs::closeRequested);
            co_await std::move(closed);
        }
    }
    // Held dialogs also close when their opener closes them; the options are recorded.
    QCoro::Task<> errorWith(const QString& message, const QString&,
                            ErrorDialogOptions options) override {
        m_errorOptions << options;
        if (options.closer && options.closer->closed())
            co_return;
        m_errors << message;
        ++m_open;
        const int id = ++m_lastId;
        if (options.closer)
            options.closer->setAction([this, id] { Q_EMIT closeRequested(id); });
        Q_EMIT changed();
        Q_EMIT errorShown();
        // Its opener closes this dialog only; closeError() closes every one.
        while (holdErrors) {
            auto closed = qCoro(this, &FakeDialogs::closeRequested);
            const int which = co_await std::move(closed);
            if (which == id || which == kAll)
                break;
        }
        if (options.closer)
            options.closer->setAction({});
        --m_open;
        Q_EMIT changed();
    }
    QCoro::Task<> success(const QString& message) override {
        m_successes << message;
        Q_EMIT changed();
        co_return;
    }
    QCoro::Task<bool> confirm(const QString& question, const QString& label) override {
        m_questions << question + QStringLiteral(" | ") + label;
        Q_EMIT changed();
        co_return answer;
    }
    // With holdConfirms a sheet given a closer stays open until that closer closes it,
    // which answers "no".
    QCoro::Task<bool> confirmWith(const QString& question, const QString& label,
                                  std::shared_ptr<DialogCloser> closer) override {
        if (!holdConfirms || !closer) {
            QCoro::Task<bool> plain = confirm(question, label);
            co_return co_await std::move(plain);
        }
        m_questions << question + QStringLiteral(" | ") + label;
        if (closer->closed())
            co_return false;
        ++m_open;
        Q_EMIT changed();
        auto fechado = std::make_shared<bool>(false);
        closer->setAction([this, fechado] {
            *fechado = true;
            Q_EMIT confirmClosed();
        });
        while (!*fechado) {
            auto sinal = qCoro(this, &FakeDialogs::confirmClosed);
            co_await std::move(sinal);
        }
        --m_open;
        Q_EMIT changed();
        co_return false;
    }
    QCoro::Task<QVariant> inProgress(
        const QString& message,
        std::function<QCoro::Task<QVariant>(LoadingDialogController*)> task) override {
        m_progress << message;
        QCoro::Task<QVariant> work = task(nullptr);
        co_return co_await std::move(work);
    }
    void toast(const QString& message) override { m_toasts << message; }

    void closeError() { Q_EMIT closeRequested(kAll); }
    Q_INVOKABLE void clear() {
        m_errors.clear();
        m_successes.clear();
        m_questions.clear();
        m_progress.clear();
        m_toasts.clear();
        m_errorOptions.clear();
        Q_EMIT changed();
    }

Q_SIGNALS:
    void confirmClosed();
    void changed();
    void errorShown();
    void closeRequested(int id);

private:
    QStringList m_errors, m_successes, m_questions, m_progress, m_toasts;
    QList<ErrorDialogOptions> m_errorOptions;
    static constexpr int kAll = 0;
    int m_open = 0;
    int m_lastId = 0;
};
