#include "app/platform/tela.h"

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
    ::definirTelaCheia(window, telaCheia);
}
