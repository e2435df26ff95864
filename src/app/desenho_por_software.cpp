#include "app/desenho_por_software.h"

#include <QDebug>
#include <QEvent>
#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPlatformSurfaceEvent>
#include <QQuickWindow>
#include <QSGRendererInterface>

#if defined(Q_OS_LINUX)
#include <qpa/qplatformnativeinterface.h>
#include <wayland-client.h>
#endif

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

namespace {

#if defined(Q_OS_LINUX)
// Qt's Wayland plugin asks for a frame callback with every buffer it commits, holds the
// window's next update until it comes, and takes the window for hidden when it is 100 ms
// late. The software scene graph commits only the region that changed, and nothing at all
// for a frame that changes no pixel (a polish, a binding that lands on the same value); a
// compositor that repaints only damage (cage) then never draws, never answers, and the
// window stops polishing half laid out. One pixel of damage after each frame, of the buffer
// already on screen, makes every frame one the compositor draws and answers.
void danificarUmPixel(QQuickWindow* janela) {
    QPlatformNativeInterface* nativo = QGuiApplication::platformNativeInterface();
    if (!nativo)
        return;
    auto* superficie = static_cast<wl_surface*>(nativo->nativeResourceForWindow("surface", janela));
    if (!superficie)
        return;
    wl_surface_damage(superficie, 0, 0, 1, 1);
    wl_surface_commit(superficie);
    if (auto* display = static_cast<wl_display*>(
            nativo->nativeResourceForIntegration(QByteArrayLiteral("wl_display"))))
        wl_display_flush(display);
}

// Watches for every Qt Quick window's native surface and follows its frames.
class QuadrosRespondidos : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* alvo, QEvent* evento) override {
        if (evento->type() == QEvent::PlatformSurface &&
            static_cast<QPlatformSurfaceEvent*>(evento)->surfaceEventType() ==
                QPlatformSurfaceEvent::SurfaceCreated) {
            if (auto* janela = qobject_cast<QQuickWindow*>(alvo)) {
                // Once per window: a surface made again after a hide keeps the connection.
                if (!janela->property(propriedade).toBool()) {
                    janela->setProperty(propriedade, true);
                    connect(
                        janela, &QQuickWindow::frameSwapped, janela,
                        [janela] { danificarUmPixel(janela); }, Qt::DirectConnection);
                }
            }
        }
        return QObject::eventFilter(alvo, evento);
    }

private:
    static constexpr const char* propriedade = "_tarvioQuadrosRespondidos";
};
#endif

// Under Wayland the software scene graph needs every frame answered (above); elsewhere, and
// where that cannot be arranged, OpenGL stays.
bool acompanharQuadrosWayland() {
#if defined(Q_OS_LINUX)
    auto* filtro = new QuadrosRespondidos(qApp);
    qApp->installEventFilter(filtro);
    return true;
#else
    return false;
#endif
}

}  // namespace

QString escolherDesenho() {
    const QString plataforma = QGuiApplication::platformName();
    const bool wayland = plataforma.startsWith(QLatin1String("wayland"));
    QString nome;
    if (!qEnvironmentVariableIsSet("QT_QUICK_BACKEND") &&
        !qEnvironmentVariableIsSet("QSG_RHI_BACKEND") && plataforma != QLatin1String("offscreen") &&
        plataforma != QLatin1String("minimal")) {
        nome = renderizadorOpenGL();
        if (renderizadorPorSoftware(nome)) {
            if (wayland && !acompanharQuadrosWayland()) {
                qInfo().noquote() << "OpenGL desenhado pelo processador (" + nome +
                                         "): sob Wayland a tela continua em OpenGL.";
                return nome;
            }
            QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
            qInfo().noquote() << "OpenGL desenhado pelo processador (" + nome +
                                     "): a tela usa o desenho por software.";
            return nome;
        }
    }
    // The software scene graph asked for by the environment needs the same under Wayland.
    if (wayland && QQuickWindow::graphicsApi() == QSGRendererInterface::Software)
        acompanharQuadrosWayland();
    return nome;
}
