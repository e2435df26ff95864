#include "app/platform/tela.h"

#ifdef Q_OS_WIN

#include <windows.h>
#include <QDebug>

QCoro::Task<> TelaDesktop::manterTelaLigada() {
    // ES_CONTINUOUS keeps the request in force until the process ends.
    if (SetThreadExecutionState(ES_CONTINUOUS | ES_DISPLAY_REQUIRED) == 0)
        qInfo().noquote() << "Não foi possível manter a tela ligada.";
    co_return;
}

#endif
