#pragma once

#include "core/exception.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

// Raised by LoadingDialogController::setMessage once the user has cancelled; its text is
// the message alone.
class LoadingDialogCancelException : public Exception {
public:
    LoadingDialogCancelException() : Exception(QStringLiteral("Ação cancelada pelo usuário.")) {}
};

// Shared by a progress dialog and the task it runs: the task updates the line under the
// spinner, and a cancel from the dialog reaches the task at its next setMessage.
class LoadingDialogController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by Dialogs for each progress dialog")
    Q_PROPERTY(QString message READ message NOTIFY messageChanged)
    Q_PROPERTY(bool cancelado READ cancelado NOTIFY canceladoChanged)

public:
    explicit LoadingDialogController(QString message, QObject* parent = nullptr);

    QString message() const { return m_message; }
    bool cancelado() const { return m_cancel; }

    // Throws LoadingDialogCancelException after setCancel(); the message then stays.
    void setMessage(const QString& message);
    void setCancel();

    // The dialog's "Cancelar" button: says so, then flags the cancel for the task.
    Q_INVOKABLE void cancelar();

Q_SIGNALS:
    void messageChanged();
    void canceladoChanged();

private:
    QString m_message;
    bool m_cancel = false;
};
