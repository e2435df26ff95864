/*
 * Keeps its own full-screen flag; an F11 press sends the opposite state to the window and then
 * flips the flag.
 */
#include "app/shortcut_custom.h"

#include "app/platform/tela.h"
#include "core/settings.h"

// The splash turns full screen on, except for a kiosk started --windowed.
ShortcutCustom::ShortcutCustom(QObject* parent)
    : QObject(parent), m_telaCheia(!Settings::windowed()) {}

void ShortcutCustom::setTelaCheia(bool value) {
    if (m_telaCheia == value)
        return;
    m_telaCheia = value;
    Q_EMIT telaCheiaChanged();
}

void ShortcutCustom::setWindow(QWindow* window) {
    if (m_window == window)
        return;
    m_window = window;
    Q_EMIT windowChanged();
}

bool ShortcutCustom::handleKeypress(int key, bool pressed, bool autoRepeat) {
    if (key == Qt::Key_F11 && pressed && !autoRepeat) {
        // Both calls negate the same old value: with the flag true, the window is asked for false,
        // then the flag becomes false. Flipped first, the window would be asked for the state it
        // was just in.
        definirTelaCheia(m_window, !m_telaCheia);
        setTelaCheia(!m_telaCheia);
        if (m_telaCheia)
            Q_EMIT aviso(avisoTelaCheia);
    }
    return false;
}
