// The bare window the kiosk's figures are compared with: 1920x1080, one text, nothing else.
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <cstdio>

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    // The text item holds the focus, so Return flips it between the two strings, giving the window
    // one visible change per key press.
    engine.loadData(R"(
import QtQuick
Window {
    width: 1920; height: 1080; visible: true; color: "#F5F5F5"
    Text {
        id: texto
        objectName: "texto"
        anchors.centerIn: parent
        font.pixelSize: 96
        text: "PASSE O PRODUTO"
        focus: true
        Keys.onReturnPressed: texto.text = texto.text === "PASSE O PRODUTO" ? "Arroz Branco Tipo 1"
                                                                             : "PASSE O PRODUTO"
    }
})");
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().value(0));
    // QML that fails to load leaves no root object; exiting here ends the process instead of
    // leaving it running without a window.
    if (!window)
        return 1;
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [] {
            // bench_kiosk waits for this exact text. Output to a pipe is buffered, so without the
            // flush it could sit unread.
            std::puts("anchor first-frame");
            std::fflush(stdout);
        },
        Qt::SingleShotConnection);
    return app.exec();
}
