#include "app/kiosk.h"
#include "await_task.h"
#include "core/database_local.h"
#include "core/vinculacao_repository_local.h"
#include "temp_data_dir.h"
#include "vinculacao_builder.h"

#include <QtQml/qqml.h>
#include <QCoroTask>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQuickTest>

// What the QML tests of the shell need from C++: the kiosk's objects, the stored pairing
// and key events that TestCase cannot make (auto-repeat).
class ShellTestSupport : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* kiosk READ kiosk CONSTANT)
public:
    using QObject::QObject;

    std::unique_ptr<Kiosk> m_kiosk;
    QObject* kiosk() const { return m_kiosk.get(); }
    // The screen changes the controllers ask for, by the screen's number (Tela).
    Q_INVOKABLE void substituir(int tela) { m_kiosk->navegador()->substituir(Tela(tela)); }
    Q_INVOKABLE void voltarAoInicio() { m_kiosk->navegador()->voltarAoInicio(); }

    // Stores a pairing with the given application (3 = demonstration) and no local server.
    Q_INVOKABLE void parear(int aplicativo) {
        VinculacaoService service(std::make_shared<VinculacaoRepositoryLocal>());
        VinculacaoBuilder()
            .aplicativo(AplicativoEnum(aplicativo))
            .nomeAplicativo(QStringLiteral("Loja Demo"))
            .nomeEmpresa(QStringLiteral("Loja Demo"))
            .replaceIn(service);
    }
    Q_INVOKABLE void desparear() {
        VinculacaoService service(std::make_shared<VinculacaoRepositoryLocal>());
        for (const auto& v : service.getAll())
            service.remove(v);
    }
    // Where screen pictures go; empty (the default) skips them.
    Q_INVOKABLE QString renderDir() const { return qEnvironmentVariable("TARVIO_RENDER_DIR"); }
    // The window back to normal at the given size (the splash asked for full screen).
    Q_INVOKABLE void redimensionar(QObject* item, int width, int height) {
        auto* quickItem = qobject_cast<QQuickItem*>(item);
        if (QWindow* window = quickItem ? quickItem->window() : nullptr) {
            window->showNormal();
            window->resize(width, height);
        }
    }
    Q_INVOKABLE void tecla(QObject* item, int key, bool pressed, bool autoRepeat) {
        auto* quickItem = qobject_cast<QQuickItem*>(item);
        QWindow* window = quickItem ? quickItem->window() : nullptr;
        if (!window)
            return;
        QKeyEvent event(pressed ? QEvent::KeyPress : QEvent::KeyRelease, key, Qt::NoModifier,
                        QString(), autoRepeat);
        QGuiApplication::sendEvent(window, &event);
    }
};

class Setup : public QObject {
    Q_OBJECT
public Q_SLOTS:
    void applicationAvailable() {
        m_data = std::make_unique<TempDataDir>();
        m_support.m_kiosk = std::make_unique<Kiosk>();
    }
    void qmlEngineAvailable(QQmlEngine* engine) {
        engine->addImportPath(QStringLiteral("qrc:/"));
        qmlRegisterSingletonInstance("Tarvio.ShellTest", 1, 0, "ShellTest", &m_support);
    }
    void cleanupTestCase() {
        m_support.m_kiosk.reset();
        m_data.reset();
    }

private:
    std::unique_ptr<TempDataDir> m_data;
    ShellTestSupport m_support;
};

QUICK_TEST_MAIN_WITH_SETUP(tst_shell_qml, Setup)
#include "qml_setup.moc"
