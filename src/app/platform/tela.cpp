#include "app/platform/tela.h"

#include "core/settings.h"

#include <QWindow>

void definirTelaCheia(QWindow* window, bool telaCheia) {
    if (!window)
        return;
    if (telaCheia)
        window->showFullScreen();
    else
        window->showNormal();
}

void TelaDesktop::definirTelaCheia(QWindow* window, bool telaCheia) {
    // Staff at a desk (--windowed) keep their window; F11 still switches.
    if (telaCheia && Settings::windowed())
        return;
    ::definirTelaCheia(window, telaCheia);
}
