#include "app/state_dump.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSaveFile>
#include <QScreen>
#include <algorithm>

namespace {

// Below this an item is as good as invisible (fading pages, hidden slots).
constexpr qreal minOpacity = 0.05;

QString pageOf(const QQuickItem* item) {
    for (const QQuickItem* p = item; p; p = p->parentItem()) {
        if (p->property("telaAberta").toBool())
            return p->property("path").toString();
        if (p->inherits("QQuickOverlay"))
            return QStringLiteral("overlay");
    }
    return QString();
}

bool isTextItem(const QQuickItem* item) {
    return item->inherits("QQuickText") || item->inherits("QQuickTextInput") ||
           item->inherits("QQuickTextEdit");
}

QString visibleText(const QQuickItem* item) {
    // A password field shows its mask, never what was typed.
    if (item->inherits("QQuickTextInput"))
        return item->property("displayText").toString();
    return item->property("text").toString();
}

QJsonObject rectOf(const QQuickItem* item) {
    const QRectF r = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    return QJsonObject{{QStringLiteral("x"), qRound(r.x())},
                       {QStringLiteral("y"), qRound(r.y())},
                       {QStringLiteral("w"), qRound(r.width())},
                       {QStringLiteral("h"), qRound(r.height())}};
}

// What a press on the item reaches: the item itself or the nearest item around it that
// takes presses (a button, a field, a mouse area), within its screen or popup. Its size is
// the size of the target a finger has to hit.
const QQuickItem* controlOf(const QQuickItem* item) {
    for (const QQuickItem* p = item; p; p = p->parentItem()) {
        // A plain text takes presses only to look for a link in them, and lets them pass.
        if (p->acceptedMouseButtons() != Qt::NoButton && !p->inherits("QQuickText"))
            return p;
        if (p->property("telaAberta").toBool() || p->inherits("QQuickOverlay"))
            break;
    }
    return nullptr;
}

void addControl(QJsonObject& o, const QQuickItem* item) {
    if (const QQuickItem* c = controlOf(item))
        o.insert(QStringLiteral("control"), rectOf(c));
}

struct Walk {
    QJsonArray pages;
    QJsonArray texts;
    QJsonArray named;
    QJsonArray popups;

    void visit(QQuickItem* item, qreal parentOpacity) {
        if (!item->isVisible())
            return;
        const qreal opacity = parentOpacity * item->opacity();
        if (opacity < minOpacity)
            return;
        if (item->property("telaAberta").toBool()) {
            pages.append(
                QJsonObject{{QStringLiteral("path"), item->property("path").toString()},
                            {QStringLiteral("opacity"), opacity},
                            {QStringLiteral("closing"), item->property("closing").toBool()}});
        }
        if (item->inherits("QQuickPopupItem"))
            popups.append(item->metaObject()->className());
        if (isTextItem(item)) {
            const QString t = visibleText(item);
            if (!t.trimmed().isEmpty()) {
                QJsonObject o = rectOf(item);
                o.insert(QStringLiteral("text"), t);
                o.insert(QStringLiteral("page"), pageOf(item));
                addControl(o, item);
                texts.append(o);
            }
        }
        if (!item->objectName().isEmpty()) {
            QJsonObject o = rectOf(item);
            o.insert(QStringLiteral("name"), item->objectName());
            o.insert(QStringLiteral("enabled"), item->isEnabled());
            o.insert(QStringLiteral("page"), pageOf(item));
            addControl(o, item);
            named.append(o);
        }
        // Painting order: by z, then by order of creation, as the scene graph draws them.
        QList<QQuickItem*> children = item->childItems();
        std::stable_sort(children.begin(), children.end(),
                         [](const QQuickItem* a, const QQuickItem* b) { return a->z() < b->z(); });
        for (QQuickItem* c : children)
            visit(c, opacity);
    }
};

QString visibilityName(QWindow::Visibility v) {
    switch (v) {
        case QWindow::FullScreen:
            return QStringLiteral("fullscreen");
        case QWindow::Maximized:
            return QStringLiteral("maximized");
        case QWindow::Minimized:
            return QStringLiteral("minimized");
        case QWindow::Hidden:
            return QStringLiteral("hidden");
        default:
            return QStringLiteral("normal");
    }
}

QString nomeDoDesenho(QQuickWindow* window) {
    switch (window->rendererInterface()->graphicsApi()) {
        case QSGRendererInterface::Unknown:
            return QStringLiteral("unknown");
        case QSGRendererInterface::Software:
            return QStringLiteral("software");
        case QSGRendererInterface::OpenGL:
            return QStringLiteral("opengl");
        default:
            return QStringLiteral("other");
    }
}

}  // namespace

StateDump::StateDump(QQuickWindow* window, QString path, QObject* parent)
    : QObject(parent), m_window(window), m_path(std::move(path)) {
    // Polling keeps the scene untouched by any hook; a tenth of a second is finer than
    // any step a person takes.
    m_timer.setInterval(100);
    connect(&m_timer, &QTimer::timeout, this, &StateDump::write);
    m_timer.start();
    // The UI thread waits while the scene synchronises, so reading the window here is safe
    // even from the render thread.
    if (window)
        connect(
            window, &QQuickWindow::beforeSynchronizing, this,
            [this, window] {
                const QRect tela = window->screen() ? window->screen()->geometry() : QRect();
                const QMargins m = window->frameMargins();
                const int moldura = m.left() + m.top() + m.right() + m.bottom();
                const QMutexLocker lock(&m_primeiroQuadroMutex);
                m_primeiroQuadro = {
                    {QStringLiteral("visibility"), visibilityName(window->visibility())},
                    {QStringLiteral("width"), window->width()},
                    {QStringLiteral("height"), window->height()},
                    {QStringLiteral("screenWidth"), tela.width()},
                    {QStringLiteral("screenHeight"), tela.height()},
                    // Decorations around the window (a title bar): none when full screen.
                    {QStringLiteral("frame"), moldura}};
            },
            Qt::ConnectionType(Qt::DirectConnection | Qt::SingleShotConnection));
}

QByteArray StateDump::snapshot() const {
    QJsonObject root;
    if (!m_window)
        return QJsonDocument(root).toJson(QJsonDocument::Compact);
    Walk walk;
    walk.visit(m_window->contentItem(), 1.0);
    QJsonObject focus;
    if (const QQuickItem* f = m_window->activeFocusItem()) {
        focus.insert(QStringLiteral("class"), QString::fromLatin1(f->metaObject()->className()));
        focus.insert(QStringLiteral("name"), f->objectName());
        focus.insert(QStringLiteral("page"), pageOf(f));
    }
    const QRect tela = m_window->screen() ? m_window->screen()->geometry() : QRect();
    root.insert(QStringLiteral("window"),
                QJsonObject{{QStringLiteral("visibility"), visibilityName(m_window->visibility())},
                            {QStringLiteral("active"), m_window->isActive()},
                            {QStringLiteral("x"), m_window->x()},
                            {QStringLiteral("y"), m_window->y()},
                            {QStringLiteral("width"), m_window->width()},
                            {QStringLiteral("height"), m_window->height()},
                            {QStringLiteral("screenWidth"), tela.width()},
                            {QStringLiteral("screenHeight"), tela.height()},
                            // How the scene graph draws: "software" or the GPU API.
                            {QStringLiteral("graphicsApi"), nomeDoDesenho(m_window)}});
    {
        const QMutexLocker lock(&m_primeiroQuadroMutex);
        root.insert(QStringLiteral("firstFrame"), m_primeiroQuadro);
    }
    root.insert(QStringLiteral("focus"), focus);
    root.insert(QStringLiteral("pages"), walk.pages);
    root.insert(QStringLiteral("popups"), walk.popups);
    root.insert(QStringLiteral("texts"), walk.texts);
    root.insert(QStringLiteral("named"), walk.named);
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

void StateDump::write() {
    const QByteArray now = snapshot();
    if (now == m_last)
        return;
    // Written whole and renamed into place, so a reader never sees half a state.
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(now);
    if (file.commit())
        m_last = now;
}
