#include "app/app_main.h"

#include "core/async.h"
#include "core/database_local.h"
#include "core/exception.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <exception>

namespace {
// Failures nobody caught (outside coroutines) are printed and the process goes on.
void installLastResortHandler() {
    std::set_terminate([] {
        if (auto e = std::current_exception()) {
            try {
                std::rethrow_exception(e);
            } catch (const std::exception& ex) {
                reportUnhandled(ex);
            } catch (...) {
                reportUnhandled(QStringLiteral("Falha desconhecida"), currentStackTrace());
            }
        }
        std::abort();
    });
}
}  // namespace

int tarvioMain(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Tarvio"));
    QGuiApplication::setOrganizationName(QStringLiteral("Tarvio"));
    QGuiApplication::setApplicationVersion(QStringLiteral(TARVIO_VERSION));
    installLastResortHandler();

    QQmlApplicationEngine engine;
    // The database is created or upgraded before any screen exists; when it cannot be
    // opened the failure is printed and no screen starts.
    try {
        DatabaseLocal().open();
    } catch (const std::exception& e) {
        reportUnhandled(e);
        QQuickWindow window;
        window.setTitle(QStringLiteral("Tarvio"));
        window.setMinimumSize(QSize(620, 400));
        window.show();
        return app.exec();
    }

    engine.load(QUrl(QStringLiteral("qrc:/Tarvio/Main.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;
    return app.exec();
}
