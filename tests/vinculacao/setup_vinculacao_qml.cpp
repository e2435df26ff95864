/*
 * Runs the QML tests under Qt Quick Test: it loads the fonts once the application exists and then
 * gives the engine one shared Ambiente object, released at the end.
 */
#include "ambiente.h"
#include "ui/fonts.h"

#include <QQmlEngine>
#include <QtQuickTest>

// Gives the QML tests their surroundings as the singleton `Ambiente` of the import
// Tarvio.VinculacaoTeste.
class Setup : public QObject {
    Q_OBJECT
public Q_SLOTS:
    void applicationAvailable() { loadApplicationFonts(); }
    void qmlEngineAvailable(QQmlEngine* engine) {
        engine->addImportPath(QStringLiteral("qrc:/"));
        m_ambiente = std::make_unique<Ambiente>();
        qmlRegisterSingletonInstance("Tarvio.VinculacaoTeste", 1, 0, "Ambiente", m_ambiente.get());
        // QML can name this type and use its properties and methods, but instances come only from
        // C++.
        qmlRegisterUncreatableType<FakeApiVinculacao>("Tarvio.VinculacaoTeste", 1, 0,
                                                      "FakeApiVinculacao", "teste");
        qmlRegisterUncreatableType<FakeNavigator>("Tarvio.VinculacaoTeste", 1, 0, "FakeNavigator",
                                                  "teste");
        qmlRegisterUncreatableType<FakeDialogs>("Tarvio.VinculacaoTeste", 1, 0, "FakeDialogs",
                                                "teste");
    }
    void cleanupTestCase() { m_ambiente.reset(); }

private:
    // The registration does not take ownership, so the object must live here while the engine uses
    // it.
    std::unique_ptr<Ambiente> m_ambiente;
};

QUICK_TEST_MAIN_WITH_SETUP(tst_vinculacao_qml, Setup)

#include "setup_vinculacao_qml.moc"
