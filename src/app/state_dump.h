#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class QQuickWindow;

// A read-only picture of what the window shows, written as JSON to a file for the
// black-box acceptance suite: the window state, the open screens in painting order, the
// texts a person can see and where the keyboard focus is. It reads the scene and never
// changes it; the kiosk writes it only when TARVIO_STATE_DUMP names the file.
class StateDump : public QObject {
public:
    StateDump(QQuickWindow* window, QString path, QObject* parent = nullptr);

    // The JSON text of the current state.
    QByteArray snapshot() const;

private:
    void write();

    QPointer<QQuickWindow> m_window;
    QString m_path;
    // The window as the first frame was drawn (state, size, screen size), so the suite can
    // tell a window that opened full screen from one that turned full screen later. Taken
    // while the scene synchronises, possibly on the render thread.
    mutable QMutex m_primeiroQuadroMutex;
    QJsonObject m_primeiroQuadro;
    QByteArray m_last;
    QTimer m_timer;
};
