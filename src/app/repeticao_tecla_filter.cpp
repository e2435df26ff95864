#include "app/repeticao_tecla_filter.h"

#include <QCoreApplication>
#include <QKeyEvent>

RepeticaoTeclaFilter::RepeticaoTeclaFilter(QObject* parent) : QObject(parent) {
    m_relogio.start();
}

qint64 RepeticaoTeclaFilter::instante(const QKeyEvent* key) const {
    // Window systems stamp their events; an event made by the kiosk itself may carry none.
    return key->timestamp() != 0 ? qint64(key->timestamp()) : m_relogio.elapsed();
}

bool RepeticaoTeclaFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const QString text = key->text();
    if (text.isEmpty() || key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete)
        return QObject::eventFilter(watched, event);

    const qint64 agora = instante(key);
    if (!key->isAutoRepeat()) {
        if (key->type() == QEvent::KeyPress)
            m_pressionada.insert(key->key(), agora);
        return QObject::eventFilter(watched, event);
    }

    const auto anterior = m_pressionada.constFind(key->key());
    const bool teclaSegurada = anterior == m_pressionada.constEnd() ||
                               agora - *anterior >= atrasoMinimoRepeticaoMs || agora < *anterior;
    if (teclaSegurada)
        return true;

    // A doubled character: delivered as the keystroke it is, so that no screen takes it
    // for a repeat.
    QKeyEvent toque(key->type(), key->key(), key->modifiers(), key->nativeScanCode(),
                    key->nativeVirtualKey(), key->nativeModifiers(), text, false, key->count(),
                    key->device());
    toque.setTimestamp(key->timestamp());
    QCoreApplication::sendEvent(watched, &toque);
    key->setAccepted(toque.isAccepted());
    return true;
}
