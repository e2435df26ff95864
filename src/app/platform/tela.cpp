#include "app/platform/tela.h"

#include "core/settings.h"

#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace {

// A bare X server (no window manager) records the full-screen request and leaves the
// window at its normal size. Once the window has settled after the request without
// covering its screen, it takes the screen's geometry itself, without decorations, and
// follows the screen when its resolution changes; leaving full screen gives the normal
// window back.
class TelaCheiaPropria : public QObject {
public:
    static TelaCheiaPropria* da(QWindow* window) {
        // By name: without a meta-object of its own, a cast by type would match any child.
        const QList<QObject*> filhos = window->children();
        for (QObject* o : filhos)
            if (o->objectName() == nome)
                if (auto* t = dynamic_cast<TelaCheiaPropria*>(o))
                    return t;
        return new TelaCheiaPropria(window);
    }

    void definir(bool telaCheia) {
        if (telaCheia) {
            if (!m_querida && !m_propria && m_window->visibility() != QWindow::FullScreen)
                m_normal = m_window->geometry();
            m_querida = true;
            // A window not yet shown starts with the screen's size: its first frame is drawn
            // full screen whoever (if anyone) manages it.
            if (!m_window->isVisible())
                cobrirTela();
            m_window->showFullScreen();
            m_conferir.start();
            return;
        }
        const bool estava = std::exchange(m_querida, false);
        m_conferir.stop();
        m_window->showNormal();
        if (std::exchange(m_propria, false))
            m_window->setFlag(Qt::FramelessWindowHint, false);
        // Nothing else may give the normal size back; a window manager that does ends
        // where this puts it.
        if (estava && m_normal.isValid())
            m_window->setGeometry(m_normal);
    }

private:
    explicit TelaCheiaPropria(QWindow* window) : QObject(window), m_window(window) {
        setObjectName(nome);
        // Long enough for a window manager to answer, even on a busy PC; each move or
        // resize on the way starts the wait again.
        m_conferir.setSingleShot(true);
        m_conferir.setInterval(atrasoMs);
        connect(&m_conferir, &QTimer::timeout, this, &TelaCheiaPropria::conferir);
        const auto mudou = [this] {
            if (m_querida && !m_propria)
                m_conferir.start();
        };
        connect(window, &QWindow::xChanged, this, mudou);
        connect(window, &QWindow::yChanged, this, mudou);
        connect(window, &QWindow::widthChanged, this, mudou);
        connect(window, &QWindow::heightChanged, this, mudou);
        connect(window, &QWindow::screenChanged, this, &TelaCheiaPropria::seguirTela);
        seguirTela(window->screen());
    }

    void seguirTela(QScreen* screen) {
        disconnect(m_tela);
        if (screen)
            m_tela = connect(screen, &QScreen::geometryChanged, this, [this] {
                if (!m_querida)
                    return;
                if (m_propria)
                    cobrirTela();
                else
                    m_conferir.start();
            });
        if (m_querida && m_propria)
            cobrirTela();
    }

    void conferir() {
        const QScreen* screen = m_window->screen();
        if (!m_querida || m_propria || !screen || m_window->geometry() == screen->geometry())
            return;
        m_propria = true;
        m_window->setFlag(Qt::FramelessWindowHint, true);
        cobrirTela();
    }

    void cobrirTela() {
        if (const QScreen* screen = m_window->screen())
            m_window->setGeometry(screen->geometry());
    }

    static constexpr int atrasoMs = 600;
    static inline const QString nome = QStringLiteral("tarvioTelaCheiaPropria");
    QWindow* m_window;
    QTimer m_conferir;
    QMetaObject::Connection m_tela;
    QRect m_normal;
    bool m_querida = false;
    bool m_propria = false;
};

}  // namespace

void definirTelaCheia(QWindow* window, bool telaCheia) {
    if (!window)
        return;
    TelaCheiaPropria::da(window)->definir(telaCheia);
}

void TelaDesktop::definirTelaCheia(QWindow* window, bool telaCheia) {
    // Staff at a desk (--windowed) keep their window; F11 still switches.
    if (telaCheia && Settings::windowed())
        return;
    ::definirTelaCheia(window, telaCheia);
}
