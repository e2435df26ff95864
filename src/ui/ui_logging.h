#pragma once

#include <QLoggingCategory>

// Diagnostics of the screen layer (fonts, dialogs without a host).
Q_DECLARE_LOGGING_CATEGORY(lcUi)
