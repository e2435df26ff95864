#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QWindow>

class ITela;

// The root's key handler for F11: each key-down of F11 (not a repeat, not a release)
// asks the window for the opposite of the last F11 state, without waiting. telaCheia is
// never read back from the window: it starts true because the splash turns full screen on
// (false when started --windowed, where the splash leaves the window as it is).
class ShortcutCustom : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool telaCheia READ telaCheia WRITE setTelaCheia NOTIFY telaCheiaChanged)
    Q_PROPERTY(QWindow* window READ window WRITE setWindow NOTIFY windowChanged)
public:
    static inline const QString avisoTelaCheia =
        QStringLiteral("Pressione F11 para sair do modo tela cheia");

    explicit ShortcutCustom(QObject* parent = nullptr);

    bool telaCheia() const { return m_telaCheia; }
    void setTelaCheia(bool value);
    QWindow* window() const { return m_window; }
    void setWindow(QWindow* window);

    // Sees every key event that reaches the root. Never consumes it: the result is always
    // false, so the event goes on as if the handler were not there.
    Q_INVOKABLE bool handleKeypress(int key, bool pressed, bool autoRepeat);

Q_SIGNALS:
    void telaCheiaChanged();
    void windowChanged();
    // The notice to show (a toast) when F11 turned full screen on.
    void aviso(const QString& mensagem);

private:
    bool m_telaCheia = true;
    QPointer<QWindow> m_window;
};
