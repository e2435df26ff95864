#include "dialog_request.h"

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
