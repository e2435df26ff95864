/*
 * Passes text changes and a one-way cancel flag between task and dialog, signalling only real
 * changes.
 */
#include "loading_dialog_controller.h"

LoadingDialogController::LoadingDialogController(QString message, QObject* parent)
    : QObject(parent), m_message(std::move(message)) {}

void LoadingDialogController::setMessage(const QString& message) {
    if (m_cancel)
        throw LoadingDialogCancelException();
    if (m_message == message)
        return;
    m_message = message;
    Q_EMIT messageChanged();
}

void LoadingDialogController::setCancel() {
    if (m_cancel)
        return;
    m_cancel = true;
    Q_EMIT canceladoChanged();
}

void LoadingDialogController::cancelar() {
    if (m_cancel)
        return;
    // This must come before setCancel(), because setMessage() throws once the flag is set.
    setMessage(QStringLiteral("Cancelando, aguarde..."));
    setCancel();
}
