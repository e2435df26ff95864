/*
 * Defines the single lcUi category that the header declares.
 */
#include "ui_logging.h"

Q_LOGGING_CATEGORY(lcUi, "tarvio.ui")
