/*
 * Swallows the automatic repeats of keys whose text starts with a printable character and hands
 * every other event on to QObject.
 */
#include "app/repeticao_tecla_filter.h"

#include <QKeyEvent>

bool RepeticaoTeclaFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        // Backspace carries a control character as its text, so isPrint() keeps its repeats
        // working.
        if (key->isAutoRepeat() && !text.isEmpty() && text.at(0).isPrint())
            return true;
    }
    return QObject::eventFilter(watched, event);
}
