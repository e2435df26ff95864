/*
 * Sends one key press per row to a plain QObject that has RepeticaoTeclaFilter installed, and uses
 * a counter to see whether the press got past the filter. Repeated digits, letters and spaces must
 * be stopped, while first presses and repeated editing keys must arrive.
 */
#include "app/repeticao_tecla_filter.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTest>

namespace {

// Counts the key presses that reach it.
class Alvo : public QObject {
public:
    int teclas = 0;

protected:
    // Event filters run before event(), so a press the filter swallows is never counted.
    bool event(QEvent* e) override {
        if (e->type() == QEvent::KeyPress)
            ++teclas;
        return QObject::event(e);
    }
};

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
        // Backspace carries text too, "\b", so the filter cannot drop a repeat merely because its
        // text is not empty.
        QTest::newRow("backspace repeated")
            << int(Qt::Key_Backspace) << QStringLiteral("\b") << true << true;
        QTest::newRow("left repeated") << int(Qt::Key_Left) << QString() << true << true;
        QTest::newRow("enter") << int(Qt::Key_Return) << QStringLiteral("\r") << false << true;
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
};

// The event is sent straight to the object without a window, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TstRepeticaoTecla)
#include "tst_repeticao_tecla.moc"
