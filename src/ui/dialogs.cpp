/*
 * Turns calls for dialogs and notices into calls on the QML host attached last. Each dialog is a
 * DialogRequest: present() hands it to the host, waitFinished() suspends the caller until finish()
 * has been called on it, and the result travels back inside the request. show() joins both steps
 * for error, success and confirm, while runInProgress() keeps them apart so that its task runs in
 * between. Without a host present() finishes the request itself, so the waiting code needs no
 * separate path.
 */
#include "dialogs.h"

#include "loading_dialog_controller.h"
#include "ui_logging.h"

#include <QCoroQml>
#include <QCoroSignal>
#include <QJSEngine>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTimer>
#include <exception>

namespace {
// A waiting coroutine resumes from the request's own `finished` signal, so deleting the request
// directly could destroy the sender in the middle of its emission; the event loop deletes it
// afterwards.
struct DeleteLater {
    void operator()(QObject* o) const { o->deleteLater(); }
};
using RequestPtr = std::unique_ptr<DialogRequest, DeleteLater>;
}  // namespace

Dialogs::Dialogs() = default;

Dialogs::~Dialogs() = default;

Dialogs* Dialogs::instance() {
    // Lives as long as the process: QML engines and C++ controllers share it.
    static Dialogs* dialogs = new Dialogs;
    return dialogs;
}

Dialogs* Dialogs::create(QQmlEngine*, QJSEngine*) {
    // QmlTask must be known to QML before the first dialog call returns one.
    static const bool registered = [] {
        QCoro::Qml::registerTypes();
        return true;
    }();
    Q_UNUSED(registered);
    Dialogs* dialogs = instance();
    // Without this an engine would take the singleton as its own and delete it on shutdown, while
    // C++ callers still hold it.
    QJSEngine::setObjectOwnership(dialogs, QJSEngine::CppOwnership);
    return dialogs;
}

QCoro::QmlTask Dialogs::success(const QString& message) {
    return showSuccess(message);
}

QCoro::QmlTask Dialogs::confirm(const QString& question, const QString& confirmLabel) {
    return showConfirm(question, confirmLabel);
}

void Dialogs::toast(const QString& message) {
    QQuickItem* host = currentHost();
    if (!host || toastsPaused()) {
        qCInfo(lcUi).noquote() << "Aviso:" << message;
        return;
    }
    QMetaObject::invokeMethod(host, "mostrarToast", Q_ARG(QVariant, QVariant(message)));
}

void Dialogs::pauseToasts() {
    // Pauses nest: only the step from 0 to 1 hides the notice showing.
    if (m_toastPauses++ > 0)
        return;
    if (QQuickItem* host = currentHost())
        QMetaObject::invokeMethod(host, "esconderToast");
}

// The stored margin counts only while its owner lives; once the QPointer is null the default
// applies, whatever value is still stored.
qreal Dialogs::toastBottomMargin() const {
    return m_toastMarginOwner ? m_toastBottomMargin : defaultToastBottomMargin;
}

void Dialogs::reserveToastBottomMargin(QObject* owner, qreal margin) {
    const qreal antes = toastBottomMargin();
    if (m_toastMarginOwner != owner) {
        if (m_toastMarginOwner)
            disconnect(m_toastMarginOwner, &QObject::destroyed, this, nullptr);
        m_toastMarginOwner = owner;
        // Qt clears QPointers before emitting destroyed(), so listeners that read the margin again
        // already get the default.
        if (owner)
            connect(owner, &QObject::destroyed, this,
                    [this] { Q_EMIT toastBottomMarginChanged(); });
    }
    m_toastBottomMargin = margin;
    // Compares the margins in effect, not the stored ones: going from no owner to a reservation of
    // 120 signals 50 to 120, while a new owner asking for the same 120 signals nothing.
    if (!qFuzzyCompare(antes, toastBottomMargin()))
        Q_EMIT toastBottomMarginChanged();
}

void Dialogs::releaseToastBottomMargin(QObject* owner) {
    if (!owner || m_toastMarginOwner != owner)
        return;
    reserveToastBottomMargin(nullptr, defaultToastBottomMargin);
}

void Dialogs::resumeToasts() {
    // Two pauses need two resumes; a surplus resume is ignored, so the count stays at zero or
    // above.
    if (m_toastPauses > 0)
        --m_toastPauses;
}

void Dialogs::attachHost(QQuickItem* host) {
    if (!host)
        return;
    // A host attached again moves to the end of the list instead of appearing twice, which makes
    // it the current one.
    m_hosts.removeAll(host);
    m_hosts.append(host);
    Q_EMIT hostChanged();
}

void Dialogs::detachHost(QQuickItem* host) {
    m_hosts.removeAll(host);
    Q_EMIT hostChanged();
}

bool Dialogs::hasHost() const {
    return currentHost() != nullptr;
}

QQuickItem* Dialogs::currentHost() const {
    // Newest first, skipping hosts destroyed without detaching, whose pointers are null.
    for (auto it = m_hosts.crbegin(); it != m_hosts.crend(); ++it) {
        if (*it)
            return it->data();
    }
    return nullptr;
}

bool Dialogs::present(DialogRequest* request) {
    QQuickItem* host = currentHost();
    if (!host) {
        request->finish();
        return false;
    }
    // Read before the host opens the dialog, which may take the keyboard itself.
    if (QQuickWindow* window = host->window())
        request->setFocoAnterior(window->activeFocusItem());
    QMetaObject::invokeMethod(host, "abrir",
                              Q_ARG(QVariant, QVariant::fromValue<QObject*>(request)));
    Q_EMIT dialogOpened(request);
    return true;
}

QCoro::Task<QVariant> Dialogs::waitFinished(DialogRequest* request) {
    // A request finished earlier, as without a host, must not be awaited on a signal that may
    // already have passed.
    if (!request->isFinished())
        co_await qCoro(request, &DialogRequest::finished);
    co_return request->result();
}

// Takes ownership of the request: callers must not use it once the returned task has completed.
QCoro::Task<QVariant> Dialogs::show(DialogRequest* request) {
    RequestPtr owned(request);
    present(request);
    co_return co_await waitFinished(request);
}

QCoro::Task<> Dialogs::showError(QString message, QString stackTrace, ErrorDialogOptions options) {
    // Printed before anything else, also when the user closes the dialog at once.
    qWarning().noquote() << "Erro:" << message;
    if (!stackTrace.isEmpty())
        qWarning().noquote() << stackTrace;
    const std::shared_ptr<DialogCloser> closer = options.closer;
    // A closer that is already closed leaves the failure in the log only.
    if (closer && closer->closed())
        co_return;
    auto* request = new DialogRequest(DialogRequest::Error, message);
    request->setTakesKeyboard(options.takesKeyboard);
    // The request is the timer's context, so a dialog closed earlier takes its pending timer with
    // it.
    if (options.closeAfterMs > 0)
        QTimer::singleShot(options.closeAfterMs, request, [request] { request->close(); });
    if (closer) {
        // The closer may outlive the request, hence the guarded pointer.
        QPointer<DialogRequest> alvo(request);
        closer->setAction([alvo] {
            if (alvo)
                alvo->close();
        });
        QObject::connect(request, &DialogRequest::letGo, request, [closer] { closer->letGo(); });
    }
    co_await show(request);
    if (closer) {
        closer->setAction({});
        // Covers a dialog that ended without emitting letGo, such as one with no host; after an
        // earlier letGo this does nothing, because the callback runs once.
        closer->letGo();
    }
}

QCoro::Task<> Dialogs::showSuccess(QString message) {
    if (!hasHost())
        qCInfo(lcUi).noquote() << "Sucesso:" << message;
    auto* request = new DialogRequest(DialogRequest::Success, message);
    co_await show(request);
}

QCoro::Task<bool> Dialogs::showConfirm(QString question, QString confirmLabel,
                                       std::shared_ptr<DialogCloser> closer) {
    if (closer && closer->closed())
        co_return false;
    auto* request = new DialogRequest(DialogRequest::Confirm, question);
    request->setConfirmLabel(confirmLabel);
    if (closer) {
        QPointer<DialogRequest> alvo(request);
        closer->setAction([alvo] {
            if (alvo)
                alvo->close();
        });
    }
    QCoro::Task<QVariant> mostrado = show(request);
    const QVariant result = co_await std::move(mostrado);
    if (closer)
        closer->setAction({});
    // Dismissing the sheet yields no value, which counts as "no".
    co_return result.typeId() == QMetaType::Bool&& result.toBool();
}

// The task is taken by value, so the captures of a coroutine lambda stay alive in this frame while
// it is suspended.
QCoro::Task<QVariant> Dialogs::runInProgress(QString message, Task task, bool cancelavel) {
    auto controller = std::make_unique<LoadingDialogController>(message);
    RequestPtr request(new DialogRequest(DialogRequest::Loading, message));
    request->setController(controller.get());
    request->setCancelavel(cancelavel);
    present(request.get());

    QVariant result;
    std::exception_ptr failure;
    try {
        result = co_await task(controller.get());
    } catch (...) {
        // co_await is not allowed inside a handler, so the failure is kept until the dialog has
        // closed. A cancel the task does not catch arrives here too, thrown by the controller's
        // setMessage().
        failure = std::current_exception();
    }

    // Closes this dialog only, whatever else is open above it.
    request->close();
    co_await waitFinished(request.get());
    if (failure)
        std::rethrow_exception(failure);
    co_return result;
}

QCoro::Task<> QmlDialogs::error(const QString& message, const QString& stackTrace) {
    return m_dialogs->showError(message, stackTrace);
}

QCoro::Task<> QmlDialogs::errorWith(const QString& message, const QString& stackTrace,
                                    ErrorDialogOptions options) {
    return m_dialogs->showError(message, stackTrace, std::move(options));
}

QCoro::Task<> QmlDialogs::success(const QString& message) {
    return m_dialogs->showSuccess(message);
}

QCoro::Task<bool> QmlDialogs::confirm(const QString& question, const QString& confirmLabel) {
    return m_dialogs->showConfirm(question, confirmLabel);
}

QCoro::Task<bool> QmlDialogs::confirmWith(const QString& question, const QString& confirmLabel,
                                          std::shared_ptr<DialogCloser> closer) {
    return m_dialogs->showConfirm(question, confirmLabel, std::move(closer));
}

QCoro::Task<QVariant> QmlDialogs::inProgress(
    const QString& message, std::function<QCoro::Task<QVariant>(LoadingDialogController*)> task) {
    // Leaves `cancelavel` at its default, false.
    return m_dialogs->runInProgress(message, std::move(task));
}

void QmlDialogs::toast(const QString& message) {
    m_dialogs->toast(message);
}
