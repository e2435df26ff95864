#include "app/repeticao_tecla_filter.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTest>

namespace {

// Counts the key presses that reach it, and how many came marked as repeats.
class Alvo : public QObject {
public:
    int teclas = 0;
    int repeticoes = 0;

protected:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::KeyPress) {
            ++teclas;
            repeticoes += static_cast<QKeyEvent*>(e)->isAutoRepeat();
        }
        return QObject::event(e);
    }
};

// A "6" as the window system stamps it.
void tecla(QObject* alvo, QEvent::Type tipo, bool repeat, quint64 timestamp) {
    QKeyEvent e(tipo, Qt::Key_6, Qt::NoModifier, QStringLiteral("6"), repeat);
    e.setTimestamp(timestamp);
    QCoreApplication::sendEvent(alvo, &e);
}

}  // namespace

class TstRepeticaoTecla : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A scanner's digit repeated by a late release must not reach a screen twice; keys
    // that edit rather than type still repeat.
    void repeticoes_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("repeat");
        QTest::addColumn<bool>("chega");
        QTest::newRow("digit") << int(Qt::Key_7) << QStringLiteral("7") << false << true;
        QTest::newRow("digit repeated") << int(Qt::Key_7) << QStringLiteral("7") << true << false;
        QTest::newRow("letter repeated") << int(Qt::Key_A) << QStringLiteral("a") << true << false;
        QTest::newRow("space repeated")
            << int(Qt::Key_Space) << QStringLiteral(" ") << true << false;
        QTest::newRow("backspace repeated")
            << int(Qt::Key_Backspace) << QStringLiteral("\b") << true << true;
        QTest::newRow("left repeated") << int(Qt::Key_Left) << QString() << true << true;
        QTest::newRow("enter") << int(Qt::Key_Return) << QStringLiteral("\r") << false << true;
        QTest::newRow("enter repeated")
            << int(Qt::Key_Return) << QStringLiteral("\r") << true << false;
        QTest::newRow("keypad enter repeated")
            << int(Qt::Key_Enter) << QStringLiteral("\r") << true << false;
        QTest::newRow("group separator repeated")
            << int(Qt::Key_BracketRight) << QStringLiteral("\x1d") << true << false;
        QTest::newRow("delete repeated")
            << int(Qt::Key_Delete) << QStringLiteral("\x7f") << true << true;
    }
    void repeticoes() {
        QFETCH(int, key);
        QFETCH(QString, text);
        QFETCH(bool, repeat);
        QFETCH(bool, chega);
        Alvo alvo;
        RepeticaoTeclaFilter filtro;
        alvo.installEventFilter(&filtro);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text, repeat);
        QCoreApplication::sendEvent(&alvo, &press);
        QCOMPARE(alvo.teclas, chega ? 1 : 0);
    }

    // X11 reports a release and a press with the same timestamp as a repeat: a scanner's
    // doubled digit ("…66…") typed fast looks exactly like that. Only a key held past a
    // keyboard's repeat delay repeats; the doubled digit reaches the screen as a keystroke
    // of its own.
    void digitoDobrado_data() {
        QTest::addColumn<int>("intervaloMs");  // from the key's press to the "repeat"
        QTest::addColumn<int>("teclas");
        QTest::newRow("scanner a 1 ms por tecla") << 1 << 2;
        QTest::newRow("mesmo instante") << 0 << 2;
        QTest::newRow("scanner a 40 ms por tecla") << 40 << 2;
        QTest::newRow("digitação rápida, 120 ms") << 120 << 2;
        QTest::newRow("tecla segurada, 200 ms") << 200 << 1;
        QTest::newRow("tecla segurada, 660 ms") << 660 << 1;
    }
    void digitoDobrado() {
        QFETCH(int, intervaloMs);
        QFETCH(int, teclas);
        Alvo alvo;
        RepeticaoTeclaFilter filtro;
        alvo.installEventFilter(&filtro);
        const quint64 t0 = 5000000;
        tecla(&alvo, QEvent::KeyPress, false, t0);
        tecla(&alvo, QEvent::KeyRelease, true, t0 + quint64(intervaloMs));
        tecla(&alvo, QEvent::KeyPress, true, t0 + quint64(intervaloMs));
        QCOMPARE(alvo.teclas, teclas);
        QCOMPARE(alvo.repeticoes, 0);

        // A third "6" right after the second is a keystroke too: each one counts from the
        // last press that went through.
        if (teclas == 2) {
            tecla(&alvo, QEvent::KeyRelease, true, t0 + quint64(intervaloMs) + 1);
            tecla(&alvo, QEvent::KeyPress, true, t0 + quint64(intervaloMs) + 1);
            QCOMPARE(alvo.teclas, 3);
            QCOMPARE(alvo.repeticoes, 0);
        }
    }
};

// The event is sent straight to the object without a window, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TstRepeticaoTecla)
#include "tst_repeticao_tecla.moc"
