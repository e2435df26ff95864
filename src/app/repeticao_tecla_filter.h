#pragma once

#include <QObject>

// Drops the automatic repeats of keys that type a character. Under a Wayland compositor
// the repeats are made by the kiosk itself, from a timer started at the key's press: when
// the UI thread is held up between a press and its release (a busy store PC), the timer
// fires first and a scanner's digit arrives twice, a wrong code. Neither a scanner nor the
// keypad ever holds a key down, so a character key never repeats anywhere in the kiosk;
// Backspace, Delete and the arrows still do.
class RepeticaoTeclaFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
