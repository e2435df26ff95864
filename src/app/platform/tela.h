#pragma once

#include <QCoroTask>

class QWindow;

// What the kiosk asks of the operating system about its display: full screen, and a
// display that never sleeps while the application runs.
class ITela {
public:
    virtual ~ITela() = default;
    // Asks the window for full screen (or its normal state) and returns at once.
    virtual void definirTelaCheia(QWindow* window, bool telaCheia) = 0;
    // Keeps the display on for the rest of the run. A system that cannot be asked is
    // logged and skipped: the kiosk works on, only the display may sleep.
    virtual QCoro::Task<> manterTelaLigada() = 0;
};

// The desktop's own implementation (D-Bus screen saver inhibit on Linux,
// SetThreadExecutionState on Windows).
class TelaDesktop : public ITela {
public:
    void definirTelaCheia(QWindow* window, bool telaCheia) override;
    QCoro::Task<> manterTelaLigada() override;
};

// Full screen on or off through the window itself, without waiting for it to change.
// Where nothing honours the request (an X server without a window manager), the window
// covers its screen by itself and follows the screen's resolution.
void definirTelaCheia(QWindow* window, bool telaCheia);
