#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QObject>

// Drops the automatic repeats of keys that type a character. Under a Wayland compositor
// the repeats are made by the kiosk itself, from a timer started at the key's press: when
// the UI thread is held up between a press and its release (a busy store PC), the timer
// fires first and a scanner's digit arrives twice, a wrong code (or its Enter twice, a
// second lookup). Neither a scanner nor the keypad ever holds a key down, so a key that
// types something (a character, Enter, the group separator) never repeats anywhere in the
// kiosk; Backspace, Delete and the keys without text (the arrows) still do. This is the
// one place where repeats are told apart: the screens take every key that reaches them.
//
// What counts as a repeat is told by time: a held key repeats only after hundreds of
// milliseconds. X11 takes a release and a press with the same timestamp for a repeat, and
// a fast scanner typing a doubled digit ("…66…") makes exactly that; such a "repeat" that
// comes soon after the key's own press is a new keystroke and goes on as one.
class RepeticaoTeclaFilter : public QObject {
public:
    // Below any keyboard's repeat delay (X11 and the compositors start at 200 to 660 ms),
    // above the gap between two keystrokes of a scanner or a typist.
    static constexpr qint64 atrasoMinimoRepeticaoMs = 150;

    explicit RepeticaoTeclaFilter(QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    qint64 instante(const class QKeyEvent* key) const;

    QElapsedTimer m_relogio;
    // When each character key was last pressed, in the events' own clock.
    QHash<int, qint64> m_pressionada;
};
