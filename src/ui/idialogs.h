#pragma once

#include "core/exception.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <utility>

class LoadingDialogController;

// Lets the one who opened a dialog close it before the user does, when something newer has
// made it pointless. Closing before the dialog is up means it is not shown at all.
class DialogCloser {
public:
    void close() {
        if (m_closed)
            return;
        m_closed = true;
        // Taken out first: the action may end the dialog, which then clears it.
        const std::function<void()> action = std::exchange(m_action, nullptr);
        if (action)
            action();
    }
    bool closed() const { return m_closed; }
    // Set by the dialogs implementation while the dialog is open.
    void setAction(std::function<void()> action) { m_action = std::move(action); }
    // Told when the dialog starts to close and gives the keyboard back, whoever closed it:
    // from then on keys are the screen's again, though the closing fade still runs.
    void setOnLetGo(std::function<void()> onLetGo) { m_onLetGo = std::move(onLetGo); }
    void letGo() {
        if (const std::function<void()> onLetGo = std::exchange(m_onLetGo, nullptr))
            onLetGo();
    }

private:
    bool m_closed = false;
    std::function<void()> m_action;
    std::function<void()> m_onLetGo;
};

// How an error dialog lets go of the screen under it.
struct ErrorDialogOptions {
    // Closes by itself after this many milliseconds; 0: only the user closes it.
    int closeAfterMs = 0;
    // false: the keyboard stays with the screen under the dialog (a scanner keeps typing
    // into it); the dialog is still closed by touch.
    bool takesKeyboard = true;
    std::shared_ptr<DialogCloser> closer;
};

// The shared dialogs and notices, for controllers written in C++. The screen layer
// implements it with the QML dialogs; tests pass a recording fake. Every call returns only
// after the dialog has closed.
class IDialogs {
public:
    virtual ~IDialogs() = default;
    // Prints message and stack first, then shows the message.
    virtual QCoro::Task<> error(const QString& message, const QString& stackTrace = {}) = 0;
    // The same dialog, with the given ways to let go; completes when it has closed,
    // whoever closed it. Where a dialog cannot honour the options it is the plain one.
    virtual QCoro::Task<> errorWith(const QString& message, const QString& stackTrace,
                                    ErrorDialogOptions options) {
        Q_UNUSED(options);
        QCoro::Task<> plain = error(message, stackTrace);
        co_await std::move(plain);
    }
    virtual QCoro::Task<> success(const QString& message) = 0;
    // Bottom sheet with "VOLTAR" and the confirm label; true only for the confirm button.
    virtual QCoro::Task<bool> confirm(const QString& question, const QString& confirmLabel) = 0;
    // The same sheet, closed (as "no") when `closer` is: it goes with the screen that asked.
    virtual QCoro::Task<bool> confirmWith(const QString& question, const QString& confirmLabel,
                                          std::shared_ptr<DialogCloser> closer) {
        if (closer && closer->closed())
            co_return false;
        QCoro::Task<bool> plain = confirm(question, confirmLabel);
        co_return co_await std::move(plain);
    }
    // Runs the task under a progress dialog that the user cannot close; the task's failure
    // is passed on unchanged after the dialog has closed.
    virtual QCoro::Task<QVariant> inProgress(
        const QString& message,
        std::function<QCoro::Task<QVariant>(LoadingDialogController*)> task) = 0;
    virtual void toast(const QString& message) = 0;
};

// The one error dialog a screen shows at a time. Owned by the screen's controller: a new
// failure replaces the dialog shown, and the dialog goes with the screen rather than staying
// over the next one.
class DialogoDaTela {
public:
    DialogoDaTela() = default;
    DialogoDaTela(const DialogoDaTela&) = delete;
    DialogoDaTela& operator=(const DialogoDaTela&) = delete;
    ~DialogoDaTela() { fechar(); }

    // The closer for the next dialog; the one shown before closes.
    std::shared_ptr<DialogCloser> proximo() {
        fechar();
        m_atual = std::make_shared<DialogCloser>();
        return m_atual;
    }
    void fechar() {
        if (const std::shared_ptr<DialogCloser> atual = std::exchange(m_atual, nullptr))
            atual->close();
    }
    // For a failure that arrives after its screen has gone: logged, never shown over
    // another screen.
    static std::shared_ptr<DialogCloser> fechado() {
        auto closer = std::make_shared<DialogCloser>();
        closer->close();
        return closer;
    }

private:
    std::shared_ptr<DialogCloser> m_atual;
};

// A caught failure in the error dialog. The dialogs are held here, not through the screen
// that caught it, which may be gone by the time the failure is shown; `closer` (from the
// screen's DialogoDaTela) lets the screen close it.
inline QCoro::Task<> mostrarFalha(std::shared_ptr<IDialogs> dialogs, Falha falha,
                                  std::shared_ptr<DialogCloser> closer = {}) {
    if (!closer) {
        QCoro::Task<> aviso = dialogs->error(falha.texto, falha.pilha);
        co_await std::move(aviso);
        co_return;
    }
    ErrorDialogOptions opcoes;
    opcoes.closer = std::move(closer);
    QCoro::Task<> aviso = dialogs->errorWith(falha.texto, falha.pilha, std::move(opcoes));
    co_await std::move(aviso);
}
