/*
 * Loads a small QML scene in an engine of its own, shows it, and lets a test look up items and
 * send them mouse and key input. Lookups walk the visual item tree from the window's content item,
 * and a click lands on an item's centre in scene coordinates. The window pointer stays null if the
 * QML fails to load: find and openDialogs accept that, but click and key need a loaded window.
 */
#pragma once

#include "ui/fonts.h"

#include <QGuiApplication>
#include <QPointF>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSize>
#include <QTest>

// A window holding a DialogHost, as the app's root view has, at a given size.
class UiWindow {
public:
    explicit UiWindow(QSize size = {1920, 1080}, const QByteArray& extraItems = {}) {
        loadApplicationFonts();
        m_engine.addImportPath(QStringLiteral("qrc:/"));
        // extraItems is pasted in unchanged after the DialogHost, so it must be valid content for
        // a Window body and can use only the imports listed here.
        const QByteArray qml =
            "import QtQuick\nimport QtQuick.Window\nimport Tarvio.Ui\n"
            "Window { width: " +
            QByteArray::number(size.width()) + "; height: " + QByteArray::number(size.height()) +
            "; visible: true; color: Theme.pageBackground\n"
            "DialogHost { objectName: \"host\" }\n" +
            extraItems + "\n}\n";
        m_engine.loadData(qml, QUrl(QStringLiteral("qrc:/tests/UiWindow.qml")));
        if (!m_engine.rootObjects().isEmpty())
            m_window = qobject_cast<QQuickWindow*>(m_engine.rootObjects().constFirst());
        if (m_window) {
            m_window->show();
            (void)QTest::qWaitForWindowExposed(m_window);
        }
    }

    QQuickWindow* window() const { return m_window; }
    QQmlApplicationEngine& engine() { return m_engine; }

    // The visible item of that objectName, searched through the whole scene (dialogs live
    // in the window's overlay).
    QQuickItem* find(const QString& objectName) const {
        return m_window ? find(m_window->contentItem(), objectName) : nullptr;
    }

    static QQuickItem* find(QQuickItem* root, const QString& objectName) {
        // A hidden item ends the search of its whole branch, so an item inside a closed dialog is
        // not returned.
        if (!root || !root->isVisible())
            return nullptr;
        if (root->objectName() == objectName)
            return root;
        // Depth first in child order: when several visible items share the name, the first one
        // reached is returned.
        for (QQuickItem* child : root->childItems()) {
            if (QQuickItem* hit = find(child, objectName))
                return hit;
        }
        return nullptr;
    }

    QPoint centreOf(QQuickItem* item) const {
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }
    void click(QQuickItem* item) { click(centreOf(item)); }
    void click(QPoint p) { QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, p); }
    void key(Qt::Key k) { QTest::keyClick(m_window, k); }

    // Popups the DialogHost has open (modal dialogs and the bottom sheet).
    int openDialogs() const {
        int n = 0;
        if (m_window)
            countPopups(m_window->contentItem(), n);
        return n;
    }

private:
    static void countPopups(QQuickItem* item, int& n) {
        for (QQuickItem* child : item->childItems()) {
            // Matching on the class name avoids Qt's private headers. A popup still playing its
            // exit transition is visible and still counts.
            if (QByteArray(child->metaObject()->className()).contains("QQuickPopupItem") &&
                child->isVisible())
                ++n;
            // Goes into popups as well, so one nested in another is counted too.
            countPopups(child, n);
        }
    }

    QQmlApplicationEngine m_engine;
    // Owned by m_engine, as the root object it loaded.
    QQuickWindow* m_window = nullptr;
};
