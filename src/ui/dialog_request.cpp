#include "dialog_request.h"

#include <QQuickWindow>

DialogRequest::DialogRequest(Kind kind, QString message, QObject* parent)
    : QObject(parent), m_kind(kind), m_message(std::move(message)) {}

void DialogRequest::finish(const QVariant& result) {
    if (m_finished)
        return;
    m_finished = true;
    m_result = result;
    QMetaObject::invokeMethod(
        this, [this] { Q_EMIT finished(m_result); }, Qt::QueuedConnection);
}

void DialogRequest::close() {
    if (!m_finished)
        Q_EMIT closeRequested();
}

void DialogRequest::devolverFoco(QQuickItem* dialogo) {
    Q_EMIT letGo();
    QQuickItem* anterior = std::exchange(m_focoAnterior, nullptr);
    QQuickWindow* window = anterior ? anterior->window() : nullptr;
    if (!window || !anterior->isVisible() || !anterior->isEnabled())
        return;
    // A closing popup drops the keyboard to the window's root item, or keeps it on one of
    // its own items (a button pressed in a dialog that leaves the keyboard to the screen).
    // Anywhere else (another dialog still open, an item the screen chose meanwhile) it
    // stays where it is.
    QQuickItem* atual = window->activeFocusItem();
    const bool largado = !atual || atual == window->contentItem() ||
                         (dialogo && (atual == dialogo || dialogo->isAncestorOf(atual)));
    if (largado)
        anterior->forceActiveFocus(Qt::PopupFocusReason);
}
