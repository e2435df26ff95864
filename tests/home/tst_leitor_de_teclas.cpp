/*
 * Feeds key events one at a time to LeitorDeTeclas and checks which codes come out. A data row
 * builds a list of Tecla values; the test hands each to tecla(), gathers the code of every result
 * marked lida, and looks at codigo() for what is still being collected. Enter is what turns the
 * collected characters into a code and empties the buffer. The second pair of functions types up
 * to and past tamanhoMaximo and checks that a read over the cap ends as an empty code and leaves
 * no trace in the next one.
 */
#include "home/leitor_de_teclas.h"

#include <QTest>

namespace {

// One key as the window hands it over.
struct Tecla {
    int key;
    Qt::KeyboardModifiers modifiers;
    QString text;
};

// Only digits get a real key: '7' becomes Qt::Key_0 + 7, which is Qt::Key_7. A letter such as the
// L of "10L23" comes with Key_unknown, so the reader has to take it from the text.
Tecla caractere(QChar c) {
    return {c.isDigit() ? Qt::Key_0 + c.digitValue() : int(Qt::Key_unknown), Qt::NoModifier,
            QString(c)};
}
const Tecla kEnter{Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")};
const Tecla kEnterTeclado{Qt::Key_Enter, Qt::KeypadModifier, QStringLiteral("\r")};
// There is no text to go by here, so the key and its modifier alone have to give the separator.
const Tecla kCtrlColcheteDireito{Qt::Key_BracketRight, Qt::ControlModifier, QString()};
const Tecla kCtrlColcheteDireitoComTexto{Qt::Key_BracketRight, Qt::ControlModifier,
                                         QStringLiteral("\x1d")};
// The same key on the Brazilian ABNT2 layout.
const Tecla kCtrlColcheteEsquerdo{Qt::Key_BracketLeft, Qt::ControlModifier, QStringLiteral("\x1b")};
const Tecla kSeparadorNu{Qt::Key_unknown, Qt::NoModifier, QStringLiteral("\x1d")};
// Carries the same text as Ctrl+[ above, so only the key and the modifier tell the two apart.
const Tecla kEscape{Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b")};
const Tecla kF11{Qt::Key_F11, Qt::NoModifier, QString()};
const Tecla kShift{Qt::Key_Shift, Qt::ShiftModifier, QString()};

QList<Tecla> digitado(const QString& texto) {
    QList<Tecla> teclas;
    for (const QChar c : texto)
        teclas << caractere(c);
    return teclas;
}

}  // namespace

// QTest stores column values by their meta type; the macro has to stand outside any namespace.
Q_DECLARE_METATYPE(QList<Tecla>)

class TstLeitorDeTeclas : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Key sequences and the codes they make, each ended by an Enter.
    void codigos_data() {
        QTest::addColumn<QList<Tecla>>("teclas");
        QTest::addColumn<QStringList>("codigos");
        QTest::addColumn<QString>("resto");  // typed after the last Enter
        const QString gs = QStringLiteral("\x1d");
        QTest::newRow("EAN-13") << (digitado("7891000100103") << kEnter)
                                << QStringList{"7891000100103"} << QString();
        QTest::newRow("keypad Enter")
            << (digitado("789") << kEnterTeclado) << QStringList{"789"} << QString();
        QTest::newRow("Enter alone: the empty code")
            << QList<Tecla>{kEnter} << QStringList{QString()} << QString();
        // Had the first Enter left the buffer filled, the second code would come out as "12345".
        QTest::newRow("two codes, each one whole")
            << (digitado("12") << kEnter << digitado("345") << kEnter) << QStringList{"12", "345"}
            << QString();
        QTest::newRow("a code not yet ended")
            << (digitado("12") << kEnter << digitado("34")) << QStringList{"12"} << "34";
        // A scanner types the doubled digits of a code as keystrokes of their own.
        QTest::newRow("doubled digits stay doubled")
            << (digitado("7890066600") << kEnter) << QStringList{"7890066600"} << QString();
        // The separator takes one place between the fields: 16 digits, 0x1d and 5 characters make
        // a code of 22.
        QTest::newRow("GS1 with Ctrl+]")
            << (digitado("0107891000100103") << kCtrlColcheteDireito << digitado("10L23") << kEnter)
            << QStringList{"0107891000100103" + gs + "10L23"} << QString();
        // The key and its text both mean the separator, yet it is added once: 5 + 1 + 8
        // characters, not 15.
        QTest::newRow("GS1 with Ctrl+] and its text")
            << (digitado("10L23") << kCtrlColcheteDireitoComTexto << digitado("17271231") << kEnter)
            << QStringList{"10L23" + gs + "17271231"} << QString();
        QTest::newRow("GS1 with Ctrl+[ (ABNT2)")
            << (digitado("10L23") << kCtrlColcheteEsquerdo << digitado("17271231") << kEnter)
            << QStringList{"10L23" + gs + "17271231"} << QString();
        // Two separators in a row both stay, even when they arrive in different forms.
        QTest::newRow("GS1 with a bare separator")
            << (digitado("01") << kCtrlColcheteDireito << kSeparadorNu << kEnter)
            << QStringList{"01" + gs + gs} << QString();
        QTest::newRow("keys without a character add nothing")
            << (digitado("9") << kF11 << kShift << digitado("8") << kEnter) << QStringList{"98"}
            << QString();
        // A control character stays in the code, so the whole read is refused rather than
        // the rest being looked up as another code.
        QTest::newRow("line feed kept")
            << (digitado("2") << Tecla{Qt::Key_unknown, Qt::NoModifier, "\n"} << kEnter)
            << QStringList{"2\n"} << QString();
        QTest::newRow("NUL kept") << (digitado("2")
                                      << Tecla{Qt::Key_unknown, Qt::NoModifier, QString(QChar(0))}
                                      << kEnter)
                                  << QStringList{QStringLiteral("2") + QChar(0)} << QString();
        QTest::newRow("Escape is no separator")
            << (digitado("2") << kEscape << kEnter) << QStringList{"2\x1b"} << QString();
        // One key event adds two QChars, because this character is stored as a surrogate pair; the
        // halves have to stay together.
        QTest::newRow("a character of two units")
            << (digitado("1") << Tecla{Qt::Key_unknown, Qt::NoModifier, "\U0001F600"} << kEnter)
            << QStringList{"1\U0001F600"} << QString();
    }
    void codigos() {
        QFETCH(QList<Tecla>, teclas);
        QFETCH(QStringList, codigos);
        QFETCH(QString, resto);
        LeitorDeTeclas leitor;
        QStringList lidos;
        for (const Tecla& t : teclas) {
            const qsizetype antes = leitor.codigo().size();
            const LeitorDeTeclas::Resultado r = leitor.tecla(t.key, t.modifiers, t.text);
            if (r.acao == LeitorDeTeclas::Acao::lida) {
                // The finished code is in the result, not in codigo(). The check below is skipped
                // because Enter breaks its rule: pressed alone it leaves the size at 0 and still
                // is not ignored.
                lidos << r.codigo;
                continue;
            }
            QVERIFY(r.codigo.isEmpty());
            // What the screen lets go on to the root: only the keys that added nothing.
            QCOMPARE(r.acao == LeitorDeTeclas::Acao::ignorada, leitor.codigo().size() == antes);
        }
        QCOMPARE(lidos, codigos);
        // Rows that end in Enter expect an empty buffer here; "a code not yet ended" expects the
        // 34 typed after it.
        QCOMPARE(leitor.codigo(), resto);
    }

    // A scanner left typing (or a key stuck down) never grows the code without bound: past
    // the cap the read is refused whole, and the next code is read as usual.
    void leituraLongaDemais_data() {
        QTest::addColumn<qsizetype>("tamanho");
        QTest::addColumn<bool>("aceita");
        QTest::newRow("at the cap") << LeitorDeTeclas::tamanhoMaximo << true;
        QTest::newRow("one over") << LeitorDeTeclas::tamanhoMaximo + 1 << false;
        // A reader that started collecting again after passing the cap could hand over the tail as
        // a code; this length would show it.
        QTest::newRow("far over") << 20 * LeitorDeTeclas::tamanhoMaximo << false;
    }
    void leituraLongaDemais() {
        QFETCH(qsizetype, tamanho);
        QFETCH(bool, aceita);
        LeitorDeTeclas leitor;
        for (qsizetype i = 0; i < tamanho; ++i)
            leitor.tecla(Qt::Key_7, Qt::NoModifier, QStringLiteral("7"));
        // Checked before Enter, so the bound holds while the keys are still coming in, not just
        // once the read has ended.
        QVERIFY(leitor.codigo().size() <= LeitorDeTeclas::tamanhoMaximo);
        const LeitorDeTeclas::Resultado r = leitor.tecla(kEnter.key, kEnter.modifiers, kEnter.text);
        QCOMPARE(r.acao, LeitorDeTeclas::Acao::lida);
        // A refused read still ends as lida, but with an empty code, the same result as Enter
        // pressed alone.
        QCOMPARE(r.codigo, aceita ? QString(tamanho, u'7') : QString());
        QCOMPARE(leitor.codigo(), QString());

        // The refusal must end with its own Enter: were it to last, or any 7 to remain, "123"
        // would not come out whole.
        for (const Tecla& t : digitado("123"))
            leitor.tecla(t.key, t.modifiers, t.text);
        QCOMPARE(leitor.tecla(kEnter.key, kEnter.modifiers, kEnter.text).codigo,
                 QStringLiteral("123"));
    }
};

QTEST_GUILESS_MAIN(TstLeitorDeTeclas)
#include "tst_leitor_de_teclas.moc"
