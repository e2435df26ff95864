#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>

class LoadingDialogController;

// The shared dialogs and notices, for controllers written in C++. The screen layer
// implements it with the QML dialogs; tests pass a recording fake. Every call returns only
// after the dialog has closed.
class IDialogs {
public:
    virtual ~IDialogs() = default;
    // Prints message and stack first; shows the message without any "Exception: ".
    virtual QCoro::Task<> error(const QString& message, const QString& stackTrace = {}) = 0;
    virtual QCoro::Task<> success(const QString& message) = 0;
    // Bottom sheet with "VOLTAR" and the confirm label; true only for the confirm button.
    virtual QCoro::Task<bool> confirm(const QString& question, const QString& confirmLabel) = 0;
    // Runs the task under a progress dialog that the user cannot close; the task's failure
    // is passed on unchanged after the dialog has closed.
    virtual QCoro::Task<QVariant> inProgress(
        const QString& message,
        std::function<QCoro::Task<QVariant>(LoadingDialogController*)> task) = 0;
    virtual void toast(const QString& message) = 0;
};
