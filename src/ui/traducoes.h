#pragma once

#include <QStringList>

// Installs Qt's own Brazilian Portuguese translations (the texts of Qt's dialogs and
// controls: "Cancelar", "Abrir", sizes and dates), from Qt's translations folder. Call
// once after the QGuiApplication exists and before any screen is built. A missing file
// (Debian's qt6-translations-l10n not installed) is logged and Qt's English texts stay.
// Returns the catalogues that were installed.
QStringList instalarTraducoesDoQt();
