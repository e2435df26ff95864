#include "app/desenho_por_software.h"

#include <QDebug>
#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QSGRendererInterface>

bool renderizadorPorSoftware(const QString& renderizador) {
    static const char* const nomes[] = {"llvmpipe", "softpipe", "swrast", "software rasterizer",
                                        "gdi generic"};
    for (const char* nome : nomes) {
        if (renderizador.contains(QLatin1String(nome), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

QString renderizadorOpenGL() {
    QOpenGLContext contexto;
    if (!contexto.create())
        return {};
    QOffscreenSurface superficie;
    superficie.setFormat(contexto.format());
    superficie.create();
    if (!superficie.isValid() || !contexto.makeCurrent(&superficie))
        return {};
    const auto* texto =
        reinterpret_cast<const char*>(contexto.functions()->glGetString(GL_RENDERER));
    const QString nome = texto ? QString::fromLatin1(texto) : QString();
    contexto.doneCurrent();
    return nome;
}

QString escolherDesenho() {
    if (qEnvironmentVariableIsSet("QT_QUICK_BACKEND") ||
        qEnvironmentVariableIsSet("QSG_RHI_BACKEND"))
        return {};
    const QString plataforma = QGuiApplication::platformName();
    if (plataforma == QLatin1String("offscreen") || plataforma == QLatin1String("minimal"))
        return {};
    const QString nome = renderizadorOpenGL();
    // Under a Wayland compositor that repaints only what changed (cage), the software scene
    // graph commits frames without damage whenever a frame changes nothing on screen; no
    // frame callback answers them, Qt takes the window for hidden and stops polishing it,
    // and the screen stands still half laid out (the password keypad's keys all in one
    // place). OpenGL damages the whole surface at every frame, so there it stays.
    if (plataforma.startsWith(QLatin1String("wayland"))) {
        if (renderizadorPorSoftware(nome))
            qInfo().noquote() << "OpenGL desenhado pelo processador (" + nome +
                                     "): sob Wayland a tela continua em OpenGL.";
        return nome;
    }
    if (renderizadorPorSoftware(nome)) {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        qInfo().noquote() << "OpenGL desenhado pelo processador (" + nome +
                                 "): a tela usa o desenho por software.";
    }
    return nome;
}
