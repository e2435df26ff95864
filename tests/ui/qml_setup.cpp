#include "ui/fonts.h"

#include <QQmlEngine>
#include <QStandardPaths>
#include <QtQuickTest>

// The QML tests' engine: the application's fonts and the area modules in resources.
class Setup : public QObject {
    Q_OBJECT

public Q_SLOTS:
    void applicationAvailable() {
        QStandardPaths::setTestModeEnabled(true);
        loadApplicationFonts();
    }
    void qmlEngineAvailable(QQmlEngine* engine) { engine->addImportPath(QStringLiteral("qrc:/")); }
};

QUICK_TEST_MAIN_WITH_SETUP(tst_ui_qml, Setup)
#include "qml_setup.moc"
