#pragma once

#include "dialog_request.h"
#include "ui/idialogs.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroQmlTask>
#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <functional>
#include <memory>

class LoadingDialogController;
class QQmlEngine;
class QJSEngine;

// The shared dialogs and notices. A DialogHost placed in the window (once, by the app;
// tests place their own) attaches itself here and draws every dialog this object asks
// for. From QML: `Dialogs.success(message)`,
// `Dialogs.confirm(question, label).then(ok => ...)` and `Dialogs.toast(message)`. From
// C++: a QmlDialogs over it, which the kiosk builds once and hands to every controller, or
// the coroutines below. A failure is shown from C++ only (mostrarFalha, or the price-check
// screen's own dialog), so that it is printed with its stack and goes with the screen that
// had it.
//
// Without a host (nothing on screen to draw on) the calls do not wait for a user: the
// error and success texts are printed, confirm yields false, a progress task runs
// without its dialog, and the toast is printed.
class Dialogs : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool hasHost READ hasHost NOTIFY hostChanged)
    // How far above the window's bottom edge the notice sits: 50, unless a screen keeps
    // something of its own at the bottom (the price-check screen's prompt and controls).
    Q_PROPERTY(qreal toastBottomMargin READ toastBottomMargin NOTIFY toastBottomMarginChanged)

public:
    using Task = std::function<QCoro::Task<QVariant>(LoadingDialogController*)>;

    ~Dialogs() override;

    // The process-wide object that QML's `Dialogs` stands for.
    static Dialogs* instance();
    static Dialogs* create(QQmlEngine* qmlEngine, QJSEngine* jsEngine);

    Q_INVOKABLE QCoro::QmlTask success(const QString& message);
    Q_INVOKABLE QCoro::QmlTask confirm(const QString& question, const QString& confirmLabel);
    Q_INVOKABLE void toast(const QString& message);
    // While a product is on screen no notice may cover it: pauseToasts() takes the notice
    // showing off at once and holds new ones back until the matching resumeToasts(). A
    // notice held back is dropped, not shown later: it belonged to a moment that passed.
    Q_INVOKABLE void pauseToasts();
    Q_INVOKABLE void resumeToasts();
    bool toastsPaused() const { return m_toastPauses > 0; }
    static constexpr qreal defaultToastBottomMargin = 50;
    qreal toastBottomMargin() const;
    // The screen `owner` keeps its bottom `margin` pixels for itself; release when it goes.
    // The screen that asked last wins, and a screen going away (an old page fading out
    // after the new one opened) does not take the new one's margin with it.
    Q_INVOKABLE void reserveToastBottomMargin(QObject* owner, qreal margin);
    Q_INVOKABLE void releaseToastBottomMargin(QObject* owner);

    // Called by DialogHost; the host attached last draws the dialogs.
    Q_INVOKABLE void attachHost(QQuickItem* host);
    Q_INVOKABLE void detachHost(QQuickItem* host);
    bool hasHost() const;

    // Prints the message and the stack, then shows the message.
    QCoro::Task<> showError(QString message, QString stackTrace = {},
                            ErrorDialogOptions options = {});
    QCoro::Task<> showSuccess(QString message);
    QCoro::Task<bool> showConfirm(QString question, QString confirmLabel,
                                  std::shared_ptr<DialogCloser> closer = {});
    // Runs the task under a progress dialog the user cannot close; the dialog closes when
    // the task ends, and then the task's result is returned or its failure rethrown as is.
    QCoro::Task<QVariant> runInProgress(QString message, Task task, bool cancelavel = false);
    // Shows any request on the host and waits until its dialog has closed; the request is
    // deleted afterwards. Without a host it finishes at once with no result.
    QCoro::Task<QVariant> show(DialogRequest* request);

Q_SIGNALS:
    void hostChanged();
    void toastBottomMarginChanged();
    // A dialog has been handed to the host (tests wait on it).
    void dialogOpened(DialogRequest* request);

private:
    // One per process (instance()); QML reaches it through create().
    Dialogs();

    QQuickItem* currentHost() const;
    bool present(DialogRequest* request);
    static QCoro::Task<QVariant> waitFinished(DialogRequest* request);

    QList<QPointer<QQuickItem>> m_hosts;
    int m_toastPauses = 0;
    QPointer<QObject> m_toastMarginOwner;
    qreal m_toastBottomMargin = defaultToastBottomMargin;
};

// IDialogs over Dialogs, for controllers written in C++.
class QmlDialogs : public IDialogs {
public:
    explicit QmlDialogs(Dialogs* dialogs) : m_dialogs(dialogs) {}

    QCoro::Task<> error(const QString& message, const QString& stackTrace = {}) override;
    QCoro::Task<> errorWith(const QString& message, const QString& stackTrace,
                            ErrorDialogOptions options) override;
    QCoro::Task<> success(const QString& message) override;
    QCoro::Task<bool> confirm(const QString& question, const QString& confirmLabel) override;
    QCoro::Task<bool> confirmWith(const QString& question, const QString& confirmLabel,
                                  std::shared_ptr<DialogCloser> closer) override;
    QCoro::Task<QVariant> inProgress(
        const QString& message,
        std::function<QCoro::Task<QVariant>(LoadingDialogController*)> task) override;
    void toast(const QString& message) override;

private:
    Dialogs* m_dialogs;
};
