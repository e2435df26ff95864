/*
 * Checks the free text helpers and DateTimeUtils by comparing what they return with fixed
 * expectations. Most checks come in pairs: Qt Test runs the slot ending in _data first to fill a
 * table, then runs the slot of the same name once per row, where QFETCH reads the columns by name.
 * The date, list and UUID checks have no table and hold their cases inline. No slot leaves state
 * for another, so each can run alone.
 */
#include "core/exception.h"
#include "core/text_utils.h"

#include <QRegularExpression>
#include <QTest>

class TstTextUtils : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void money_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        // The separator is a no-break space (U+00A0). An ordinary space looks the same in a
        // failure message but compares unequal.
        const QString nbsp = QString(QChar(0x00A0));
        QTest::newRow("thousands")
            << 1234.5 << QStringLiteral("R$") + nbsp + QStringLiteral("1.234,50");
        QTest::newRow("zero") << 0.0 << QStringLiteral("R$") + nbsp + QStringLiteral("0,00");
        QTest::newRow("rounds up")
            << 18.899 << QStringLiteral("R$") + nbsp + QStringLiteral("18,90");
        // 0.125 is exact in binary, so this is a true tie: it must go up to 0,13, where rounding
        // half to even would give 0,12.
        QTest::newRow("half cent") << 0.125 << QStringLiteral("R$") + nbsp + QStringLiteral("0,13");
        QTest::newRow("millions") << 1234567.891
                                  << QStringLiteral("R$") + nbsp + QStringLiteral("1.234.567,89");
    }
    void money() {
        QFETCH(double, value);
        QFETCH(QString, expected);
        // The leading :: is needed: inside the class the plain name finds this slot, which takes
        // no arguments. The other slots named after their helper do the same.
        QCOMPARE(::money(value), expected);
    }

    // Documents reach the log masked: the first digits and the check digits only.
    void mascararDocumento_data() {
        QTest::addColumn<QString>("documento");
        QTest::addColumn<QString>("mascarado");
        // Of the 14 characters the first five and the last two stay readable; the mask's
        // punctuation is added even when the input has none.
        QTest::newRow("cnpj") << "45997418000153"
                              << "45.997.***/****-53";
        QTest::newRow("cnpj with its mask") << "45.997.418/0001-53"
                                            << "45.997.***/****-53";
        // Letters count as positions just like digits, and come out in upper case.
        QTest::newRow("alphanumeric cnpj") << "12.abc.345/01de-35"
                                           << "12.ABC.***/****-35";
        QTest::newRow("cpf") << "529.982.247-25"
                             << "529.***.***-25";
        // Text of neither length keeps only its last two characters, with one asterisk for each
        // hidden one: 12345 gives three asterisks and 45.
        QTest::newRow("something else") << "12345"
                                        << "***45";
        QTest::newRow("too short to show any") << "7"
                                               << "*";
        QTest::newRow("empty") << ""
                               << "";
    }
    void mascararDocumento() {
        QFETCH(QString, documento);
        QFETCH(QString, mascarado);
        QCOMPARE(::mascararDocumento(documento), mascarado);
    }

    void semControles_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("limpo");
        QTest::newRow("plain") << "K7Q2XP"
                               << "K7Q2XP";
        // The NUL is appended as a QChar because a plain C string would end at it and the row
        // would test nothing after K7.
        QTest::newRow("NUL and BEL") << QStringLiteral("K7") + QChar(0) + QChar(7) + "Q2"
                                     << "K7Q2";
        // U+202E is a format character, not a control code, so a filter on control codes alone
        // would fail this row.
        QTest::newRow("right-to-left override")
            << QStringLiteral("abc") + QChar(0x202E) + QStringLiteral("fed") << "abcfed";
        QTest::newRow("line breaks") << "a\nb\r\u2028c"
                                     << "abc";
        QTest::newRow("accents stay") << "Preço São João"
                                      << "Preço São João";
    }
    void semControles() {
        QFETCH(QString, texto);
        QFETCH(QString, limpo);
        QCOMPARE(::semControles(texto), limpo);
    }

    void extractNumbers_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("cnpj mask") << "11.222.333/0001-81"
                                   << "11222333000181";
        QTest::newRow("cpf mask") << "123.456.789-09"
                                  << "12345678909";
        QTest::newRow("no digits") << "abc"
                                   << "";
        QTest::newRow("spaces") << "   "
                                << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void extractNumbers() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(::extractNumbers(text), expected);
    }

    void extractDocumento_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("cnpj mask") << "11.222.333/0001-81"
                                   << "11222333000181";
        QTest::newRow("cpf mask") << "123.456.789-09"
                                  << "12345678909";
        QTest::newRow("alphanumeric cnpj") << "12.ABC.345/01DE-35"
                                           << "12ABC34501DE35";
        QTest::newRow("alphanumeric cnpj, lower case") << " 12.abc.345/01de-35 "
                                                       << "12ABC34501DE35";
        // Letters outside that form stay what they were before it: not part of the document.
        QTest::newRow("label before a cnpj") << "CNPJ 11.222.333/0001-81"
                                             << "11222333000181";
        // The last two places must be digits, so the X rules out the alphanumeric form and only
        // digits are kept: 12, 345, 01 and 3 make 12345013.
        QTest::newRow("letter in a check digit") << "12ABC34501DE3X"
                                                 << "12345013";
        QTest::newRow("no digits") << "abc"
                                   << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void extractDocumento() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(::extractDocumento(text), expected);
    }

    void parseIfNotNull() {
        // Null and blank text both mean no date and give an empty result; only non-blank text that
        // can't be read throws, as the last check shows.
        QVERIFY(!DateTimeUtils::parseIfNotNull(QString()));
        QVERIFY(!DateTimeUtils::parseIfNotNull(QStringLiteral("   ")));

        // UTC text comes back as the same instant in local time.
        const auto utc = DateTimeUtils::parseIfNotNull(QStringLiteral("2026-01-02T03:04:05.678Z"));
        QVERIFY(utc);
        // Comparing QDateTime values compares instants whatever their time spec, so the conversion
        // to local time needs its own check.
        QCOMPARE(utc->timeSpec(), Qt::LocalTime);
        QCOMPARE(utc->toUTC(), QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5, 678), Qt::UTC));

        const auto micro =
            DateTimeUtils::parseIfNotNull(QStringLiteral("2026-01-02T03:04:05.678901"));
        QVERIFY(micro);
        // Qt keeps milliseconds, rounding the rest.
        QCOMPARE(micro->time(), QTime(3, 4, 5, 679));

        QVERIFY_THROWS_EXCEPTION(TypeException,
                                 DateTimeUtils::parseIfNotNull(QStringLiteral("ontem")));
    }

    void dateTextRoundTrip() {
        const QDateTime now = QDateTime::currentDateTime();
        const QString text = DateTimeUtils::toText(now);
        QVERIFY2(QRegularExpression(
                     QStringLiteral("^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}\\.\\d{3}$"))
                     .match(text)
                     .hasMatch(),
                 qPrintable(text));
        // The text carries no zone, so this holds only if it is read back as local time. Three
        // decimals lose nothing, as the current time has millisecond precision.
        QCOMPARE(*DateTimeUtils::parseIfNotNull(text), now);
    }

    void findOrNull() {
        int calls = 0;
        const auto count = [&](int) {
            ++calls;
            return true;
        };
        QVERIFY(!::findOrNull(QList<int>{}, count));
        QCOMPARE(calls, 0);
        // 4 and 6 both match; the earlier one must win.
        QCOMPARE(::findOrNull(QList<int>{1, 4, 6}, [](int v) { return v % 2 == 0; }), 4);
        QVERIFY(!::findOrNull(QList<int>{1, 3}, [](int v) { return v % 2 == 0; }));
        QCOMPARE(::firstOrNull(QList<int>{7, 8}), 7);
    }

    void uuidIsTimeBased() {
        const QString a = uuidV1();
        const QString b = uuidV1();
        QVERIFY(a != b);
        // The 1 opening the third group is the UUID version digit. The anchors also rule out the
        // braces QUuid writes by default.
        QVERIFY2(
            QRegularExpression(
                QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-1[0-9a-f]{3}-[0-9a-f]{4}-[0-9a-f]{12}$"))
                .match(a)
                .hasMatch(),
            qPrintable(a));
    }
};

// Runs the tests under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TstTextUtils)
#include "tst_text_utils.moc"
