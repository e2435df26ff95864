/*
 * Checks two halves of entering a CPF or CNPJ: the validators, which judge a finished value, and
 * the formatter, which reshapes the text at each edit. The validator tests compare hasError or the
 * message from validate, where no message means the value is accepted. The formatter tests pass
 * the old and the new text to formatEditUpdate and then read currentMask, which reflects the
 * latest edit, so within a slot the order of the calls matters. Numeric and alphanumeric CNPJs are
 * covered on both sides.
 */
#include "core/cpf_cnpj_formatter.h"
#include "core/validators.h"

#include <QTest>

class TstValidators : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cnpjCpf_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("error");
        // Blank input, or separators alone, is no error here: whether a field must be filled in is
        // a separate rule, tested in inputValidator.
        QTest::newRow("empty") << "" << false;
        QTest::newRow("no digits") << "..-/" << false;
        QTest::newRow("valid cpf") << "529.982.247-25" << false;
        QTest::newRow("cpf last digit changed") << "529.982.247-24" << true;
        // Repeated digits need a refusal of their own because their check digits add up. For
        // 111.111.111 the weighted sum is 54, and 540 mod 11 is 1; the second sum is 65, and 650
        // mod 11 is 1 again, which gives the 11 at the end. All zeros work out to 00 in the same
        // way.
        QTest::newRow("cpf zeros") << "000.000.000-00" << true;
        QTest::newRow("cpf equal digits") << "111.111.111-11" << true;
        QTest::newRow("cpf short") << "529.982.247" << true;
        QTest::newRow("valid cnpj") << "11.222.333/0001-81" << false;
        QTest::newRow("cnpj last digit changed") << "11.222.333/0001-80" << true;
        QTest::newRow("cnpj zeros") << "00.000.000/0000-00" << true;
        // Twelve or thirteen digits are too many for a CPF and too few for a CNPJ, so neither form
        // may claim them.
        QTest::newRow("12 digits") << "112223330001" << true;
        QTest::newRow("13 digits") << "1122233300018" << true;
        QTest::newRow("another valid cnpj") << "11.444.777/0001-61" << false;
        // The alphanumeric CNPJ: letters among the first twelve, check digits numeric.
        QTest::newRow("alphanumeric cnpj") << "12ABC34501DE35" << false;
        QTest::newRow("alphanumeric cnpj, mask") << "12.ABC.345/01DE-35" << false;
        QTest::newRow("alphanumeric cnpj, lower case") << "12.abc.345/01de-35" << false;
        QTest::newRow("alphanumeric last digit changed") << "12.ABC.345/01DE-36" << true;
        QTest::newRow("alphanumeric first letter changed") << "12.ABD.345/01DE-35" << true;
        QTest::newRow("letter as check digit") << "12ABC34501DE3A" << true;
        QTest::newRow("alphanumeric, 13 characters") << "12ABC34501DE3" << true;
        QTest::newRow("alphanumeric, 15 characters") << "12ABC34501DE355" << true;
        // Letters count as content, so this is an error although it holds no digit, unlike the row
        // with separators alone.
        QTest::newRow("letters only") << "ABC" << true;
        QTest::newRow("cpf with a letter") << "529.982.247-25A" << true;
        // The number after the X is valid by itself; the row makes sure the stray letter is not
        // dropped before the check.
        QTest::newRow("letter before a valid cnpj") << "X11.222.333/0001-81" << true;
    }
    void cnpjCpf() {
        QFETCH(QString, value);
        QFETCH(bool, error);
        QCOMPARE(CnpjCpfValidator().hasError(value), error);
    }

    // Every character of the test vector, changed to any other it may hold, is caught,
    // except for a change by a multiple of 11 in value ("A" 17 and "L" 28): the mod-11
    // check digits cannot see those, for numeric CNPJs as much as for alphanumeric ones.
    void alphanumericEachCharacter() {
        const QString valido = QStringLiteral("12ABC34501DE35");
        const QString permitidos = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");
        QVERIFY(!CnpjValidator().hasError(valido));
        for (int i = 0; i < valido.size(); ++i) {
            for (const QChar c : permitidos) {
                // A character's value in the check sum is its code minus 48, so the difference
                // between two codes equals the difference between their values.
                const int diferenca = int(c.unicode()) - int(valido.at(i).unicode());
                // Zero is the valid number itself. Multiples of 11 count in both directions: "A"
                // to "6" is 54 - 65 = -11, whose remainder is also 0. Two digits differ by 9 at
                // most, so no swap of digit for digit is skipped except the digit itself.
                if (diferenca == 0 || diferenca % 11 == 0)
                    continue;
                QString trocado = valido;
                trocado[i] = c;
                QVERIFY2(CnpjValidator().hasError(trocado), qPrintable(trocado));
                // The combined validator must agree with the single one; a failure prints the
                // altered number.
                QVERIFY2(CnpjCpfValidator().hasError(trocado), qPrintable(trocado));
            }
        }
        // The blind spot from the comment above, pinned down: "L" in place of "A" adds 11 times
        // the weight to each sum, which leaves both remainders, and so the 35, unchanged.
        QVERIFY(!CnpjValidator().hasError(QStringLiteral("12LBC34501DE35")));
    }

    void singleValidatorsAcceptEmpty() {
        QVERIFY(!CpfValidator().hasError(QString()));
        QVERIFY(!CnpjValidator().hasError(QString()));
        // Only empty input is let through; text without a single digit is still an error for the
        // CPF validator.
        QVERIFY(CpfValidator().hasError(QStringLiteral("abc")));
        // Spaces alone do not satisfy a required field.
        QVERIFY(RequiredValidator().hasError(QStringLiteral("  ")));
    }

    void inputValidator() {
        // The second argument makes the field required. That rule is answered first for empty
        // text; a filled field goes on to the validators in the list, whose message is returned.
        const InputValidator field({std::make_shared<CnpjCpfValidator>()}, true);
        QCOMPARE(field.validate(QString()), QStringLiteral("Campo obrigatório"));
        QCOMPARE(field.validate(QStringLiteral("123")), QStringLiteral("CPF/CNPJ inválido"));
        QVERIFY(!field.validate(QStringLiteral("11.222.333/0001-81")));
        // With the flag off, empty text passes, because CnpjCpfValidator accepts it too.
        const InputValidator optional({std::make_shared<CnpjCpfValidator>()}, false);
        QVERIFY(!optional.validate(QString()));
    }

    void maskSwitchesWithDigitCount() {
        // One formatter serves the whole slot, so each currentMask check belongs to the edit just
        // before it.
        CpfCnpjTextInputFormatter f = InputMasked::cnpjCpf();
        QCOMPARE(f.formatEditUpdate({}, QStringLiteral("123")), QStringLiteral("123"));
        // Separators appear only once the digit after them is typed.
        QCOMPARE(f.formatEditUpdate({}, QStringLiteral("1234")), QStringLiteral("123.4"));
        QCOMPARE(f.formatEditUpdate({}, QStringLiteral("12345678909")),
                 QStringLiteral("123.456.789-09"));
        QCOMPARE(f.currentMask(), CpfCnpjTextInputFormatter::cpfMask);
        // The twelfth digit turns the CPF into a CNPJ: the old separators are removed and
        // 123456789091 is grouped afresh as 12.345.678/9091.
        QCOMPARE(
            f.formatEditUpdate(QStringLiteral("123.456.789-09"), QStringLiteral("123.456.789-091")),
            QStringLiteral("12.345.678/9091"));
        QCOMPARE(f.currentMask(), CpfCnpjTextInputFormatter::cnpjMask);
        QCOMPARE(f.formatEditUpdate({}, QStringLiteral("11222333000181")),
                 QStringLiteral("11.222.333/0001-81"));
        // Deleting back to 11 digits returns to the CPF form.
        QCOMPARE(f.formatEditUpdate({}, QStringLiteral("12.345.678/909")),
                 QStringLiteral("123.456.789-09"));
        QCOMPARE(f.currentMask(), CpfCnpjTextInputFormatter::cpfMask);
        // At most 14 digits, letters dropped.
        QCOMPARE(f.formatEditUpdate({}, QStringLiteral("1122233300018199")),
                 QStringLiteral("11.222.333/0001-81"));
        // This formatter drops letters, so "12a3" stays a partial CPF; the one built by
        // cnpjCpfAlfanumerico turns the same text into "12.A3".
        QCOMPARE(f.formatEditUpdate({}, QStringLiteral("12a3")), QStringLiteral("123"));
    }

    // The pairing screen's field: the same for digits, letters for an alphanumeric CNPJ.
    void maskWithLetters_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("mask");
        const QString cpf = CpfCnpjTextInputFormatter::cpfMask;
        const QString cnpj = CpfCnpjTextInputFormatter::cnpjMask;
        const QString alfa = CpfCnpjTextInputFormatter::cnpjAlfanumericoMask;
        QTest::newRow("cpf, partial") << "1234"
                                      << "123.4" << cpf;
        QTest::newRow("cpf") << "12345678909"
                             << "123.456.789-09" << cpf;
        QTest::newRow("numeric cnpj") << "11222333000181"
                                      << "11.222.333/0001-81" << cnpj;
        // The letter decides the form, not the length: three characters are enough to leave the
        // CPF mask, and the letter is raised to upper case.
        QTest::newRow("first letter switches to the cnpj form") << "12a"
                                                                << "12.A" << alfa;
        QTest::newRow("alphanumeric cnpj, raised") << "12abc34501de35"
                                                   << "12.ABC.345/01DE-35" << alfa;
        QTest::newRow("alphanumeric cnpj, retyped with its mask") << "12.ABC.345/01DE-35"
                                                                  << "12.ABC.345/01DE-35" << alfa;
        // After twelve characters only digits are accepted, so the X is skipped and the 35 behind
        // it still fills the check digits.
        QTest::newRow("letter in a check digit dropped") << "12ABC34501DEX35"
                                                         << "12.ABC.345/01DE-35" << alfa;
        // With the X dropped, nothing follows the twelfth character, so the hyphen is not shown
        // yet.
        QTest::newRow("a separator waits for the next character") << "12ABC34501DEX"
                                                                  << "12.ABC.345/01DE" << alfa;
        QTest::newRow("at most 14 characters") << "12ABC34501DE3599"
                                               << "12.ABC.345/01DE-35" << alfa;
        // The escape takes exactly four hex digits, so the text is 12, an accented e and 3. That
        // letter lies outside A to Z, so it is dropped and does not switch the mask.
        QTest::newRow("other letters dropped") << "12\u00e93"
                                               << "123" << cpf;
    }
    void maskWithLetters() {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, mask);
        CpfCnpjTextInputFormatter f = InputMasked::cnpjCpfAlfanumerico();
        // The format call must come first, since it is what selects the mask read on the next
        // line.
        QCOMPARE(f.formatEditUpdate({}, typed), shown);
        QCOMPARE(f.currentMask(), mask);
    }

    // Deleting the letter of a started CNPJ gives the CPF form back.
    void maskWithLettersBack() {
        CpfCnpjTextInputFormatter f = InputMasked::cnpjCpfAlfanumerico();
        QCOMPARE(f.formatEditUpdate({}, QStringLiteral("12a3")), QStringLiteral("12.A3"));
        // The separator left behind in "12.3" does not hold the CNPJ form; only the remaining
        // characters 123 are looked at.
        QCOMPARE(f.formatEditUpdate(QStringLiteral("12.A3"), QStringLiteral("12.3")),
                 QStringLiteral("123"));
        QCOMPARE(f.currentMask(), CpfCnpjTextInputFormatter::cpfMask);
    }
};

QTEST_GUILESS_MAIN(TstValidators)
#include "tst_validators.moc"
