#pragma once

#include <QByteArray>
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
    QByteArray m_last;
    QTimer m_timer;
};
