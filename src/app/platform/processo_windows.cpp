/*
 * Gives Windows builds an empty body for the shared declaration.
 */
#include "app/platform/processo.h"

#ifdef Q_OS_WIN

void prepararProcesso(QCoreApplication*) {}

#endif
