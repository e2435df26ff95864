#include "core/cpf_cnpj_formatter.h"
#include "core/validators.h"

#include <QTest>

class TstValidators : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cnpjCpf_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("error");
        QTest::newRow("empty") << "" << false;
        QTest::newRow("no digits") << "..-/" << false;
        QTest::newRow("valid cpf") << "529.982.247-25" << false;
        QTest::newRow("cpf last digit changed") << "529.982.247-24" << true;
        QTest::newRow("cpf zeros") << "000.000.000-00" << true;
        QTest::newRow("cpf equal digits") << "111.111.111-11" << true;
        QTest::newRow("cpf short") << "529.982.247" << true;
        QTest::newRow("valid cnpj") << "11.222.333/0001-81" << false;
        QTest::newRow("cnpj last digit changed") << "11.222.333/0001-80" << true;
        QTest::newRow("cnpj zeros") << "00.000.000/0000-00" << true;
        QTest::newRow("12 digits") << "112223330001" << true;
        QTest::newRow("13 digits") << "1122233300018" << true;
        QTest::newRow("another valid cnpj") << "11.444.777/0001-61" << false;
    }
    void cnpjCpf() {
        QFETCH(QString, value);
        QFETCH(bool, error);
        QCOMPARE(CnpjCpfValidator().hasError(value), error);
    }

    void singleValidatorsAcceptEmpty() {
        QVERIFY(!CpfValidator().hasError(QString()));
        QVERIFY(!CnpjValidator().hasError(QString()));
        QVERIFY(CpfValidator().hasError(QStringLiteral("abc")));
        QVERIFY(RequiredValidator().hasError(QStringLiteral("  ")));
    }

    void inputValidator() {
        const InputValidator field({std::make_shared<CnpjCpfValidator>()}, true);
        QCOMPARE(field.validate(QString()), QStringLiteral("Campo obrigatório"));
        QCOMPARE(field.validate(QStringLiteral("123")), QStringLiteral("CPF/CNPJ inválido"));
        QVERIFY(!field.validate(QStringLiteral("11.222.333/0001-81")));
        const InputValidator optional({std::make_shared<CnpjCpfValidator>()}, false);
        QVERIFY(!optional.validate(QString()));
    }

    void maskSwitchesWithDigitCount() {
        CpfCnpjTextInputFormatter f = InputMasked::cnpjCpf();
        QCOMPARE(f.formatEditUpdate({}, QStringLiteral("123")), QStringLiteral("123"));
        // Separators appear only once the digit after them is typed.
        QCOMPARE(f.formatEditUpdate({}, QStringLiteral("1234")), QStringLiteral("123.4"));
        QCOMPARE(f.formatEditUpdate({}, QStringLiteral("12345678909")),
                 QStringLiteral("123.456.789-09"));
        QCOMPARE(f.currentMask(), CpfCnpjTextInputFormatter::cpfMask);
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
        QCOMPARE(f.formatEditUpdate({}, QStringLiteral("12a3")), QStringLiteral("123"));
    }
};

QTEST_GUILESS_MAIN(TstValidators)
#include "tst_validators.moc"
