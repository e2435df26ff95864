#pragma once

#include <QtGlobal>

class QCoreApplication;

// What the process sets up about itself before the window opens. On Linux: files it creates
// (database, logs, banners) are private to its user (umask 077), blocks of a megabyte and
// more (pictures) go back to the system when freed, and SIGTERM or SIGINT end
// the event loop as "Sair do aplicativo" does, status 0, so a service manager's stop is a
// clean exit that the compositor around the kiosk sees as its client leaving. Nothing on
// Windows.
void prepararProcesso(QCoreApplication* app);
