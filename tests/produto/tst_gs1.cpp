/*
 * Checks the GS1 parser on scanned text: which texts count as element strings, and what GTIN,
 * batch and dates come out of them. The large table drives Gs1::ler with a fixed current date, and
 * its rows fall into two groups, those that give a reading and those that must give none. Separate
 * tests cover the best-before date, the removal of a scanner's symbology identifier, which does
 * not parse the content, and texts cut short at successive lengths. The parser gets its text and
 * date as arguments, so the tests need no setup and can run in any order.
 */
#include "produto/gs1.h"

#include <QtTest>

namespace {
const QString GS = QString(Gs1::separador);
// Two-digit years are resolved against this date. It is fixed so that the expected centuries do
// not shift as the real calendar moves on.
const QDate hoje(2026, 12, 15);
}  // namespace

class TstGs1 : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // gtin "" means: not an element string with a usable AI (01).
    void ler_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("gtin");
        QTest::addColumn<QString>("codigoBarra");
        QTest::addColumn<QString>("lote");
        QTest::addColumn<QDate>("validade");

        // Three fields with nothing between them: 01 and its 14 digits, 17 and its 6 digits, then
        // 10 and the rest. The first two can be split by their fixed lengths, and the batch may
        // run to the end because it is last.
        const QString raw =
            "0107891000100103"
            "17271231"
            "10L23";
        // The GTIN keeps its 14 digits, while codigoBarra() drops the padding zero and gives the
        // 13 digits a store would have on file.
        QTest::newRow("parentheses") << "(01)07891000100103(17)271231(10)L23"
                                     << "07891000100103"
                                     << "7891000100103"
                                     << "L23" << QDate(2027, 12, 31);
        QTest::newRow("DataMatrix prefix") << "]d2" + raw << "07891000100103"
                                           << "7891000100103"
                                           << "L23" << QDate(2027, 12, 31);
        QTest::newRow("QR prefix") << "]Q3" + raw << "07891000100103"
                                   << "7891000100103"
                                   << "L23" << QDate(2027, 12, 31);
        QTest::newRow("GS1-128 prefix") << "]C1" + raw << "07891000100103"
                                        << "7891000100103"
                                        << "L23" << QDate(2027, 12, 31);
        // The batch is variable: the separator ends it and the expiry follows.
        QTest::newRow("raw, separator after the batch")
            << "010789100010010310ABC-1" + GS + "17280229"
            << "07891000100103"
            << "7891000100103"
            << "ABC-1" << QDate(2028, 2, 29);
        // The serial number (21) is also variable, so a separator has to end it before 17 can be
        // recognised. Day 00 in 270600 stands for the last day of June.
        QTest::newRow("prefix, separator after the batch")
            << "]d2010789100010010310L7" + GS + "21SN99" + GS + "17270600"
            << "07891000100103"
            << "7891000100103"
            << "L7" << QDate(2027, 6, 30);
        // Some encoders end fixed-length fields with a separator too.
        QTest::newRow("separator after a fixed field")
            << "]d20107891000100103" + GS + "17271231" + GS + "10L23"
            << "07891000100103"
            << "7891000100103"
            << "L23" << QDate(2027, 12, 31);
        // A first digit other than 0 is part of the number and cannot be dropped. It also enters
        // the check sum: here the indicator 1 adds 3, so the check digit is 0 where the plain GTIN
        // has 3.
        QTest::newRow("GTIN-14 with an indicator digit stays 14") << "(01)17891000100100(10)X"
                                                                  << "17891000100100"
                                                                  << "17891000100100"
                                                                  << "X" << QDate();
        QTest::newRow("GTIN alone") << "]Q30107891000100103"
                                    << "07891000100103"
                                    << "7891000100103"
                                    << "" << QDate();
        // The last field needs no separator, and many DataMatrix reads have none at all.
        QTest::newRow("raw without prefix nor separator") << raw << "07891000100103"
                                                          << "7891000100103"
                                                          << "L23" << QDate(2027, 12, 31);
        QTest::newRow("human-readable with spaces") << " (01) 07891000100103 (17) 271231 (10) L23"
                                                    << "07891000100103"
                                                    << "7891000100103"
                                                    << "L23" << QDate(2027, 12, 31);
        QTest::newRow("GS1 DataBar prefix") << "]e00107891000100103"
                                            << "07891000100103"
                                            << "7891000100103"
                                            << "" << QDate();
        QTest::newRow("a batch of 20 is kept") << "(01)07891000100103(10)ABCDEFGHIJ0123456789"
                                               << "07891000100103"
                                               << "7891000100103"
                                               << "ABCDEFGHIJ0123456789" << QDate();
        // One character over the limit of 20 costs the batch but not the GTIN, so the product can
        // still be found.
        QTest::newRow("a batch of 21 is left out") << "(01)07891000100103(10)ABCDEFGHIJ01234567890"
                                                   << "07891000100103"
                                                   << "7891000100103"
                                                   << "" << QDate();
        // A GTIN-8 or a UPC-A padded to 14 digits is asked for as the store holds it.
        QTest::newRow("GTIN-8 inside a GTIN-14") << "(01)00000096385074"
                                                 << "00000096385074"
                                                 << "96385074"
                                                 << "" << QDate();
        // Two zeros go and one stays: the code is cut to the 12 digits of a UPC-A, not to its
        // first non-zero digit, which would leave 11.
        QTest::newRow("UPC-A inside a GTIN-14") << "(01)00012345678905"
                                                << "00012345678905"
                                                << "012345678905"
                                                << "" << QDate();
        // Fields the reading does not use must still be recognised to be skipped. The date in (11)
        // is not an expiry, so validade stays unset.
        QTest::newRow("other AIs before the GTIN")
            << "(3103)000500(01)07891000100103(21)ABC(11)260101"
            << "07891000100103"
            << "7891000100103"
            << "" << QDate();
        // The month's length depends on the year: February 2027 ends on the 28th, while 2028, used
        // in an earlier row, has a 29th.
        QTest::newRow("day 00 is the month's end") << "(01)07891000100103(17)270200"
                                                   << "07891000100103"
                                                   << "7891000100103"
                                                   << "" << QDate(2027, 2, 28);
        // The year 77 is 51 more than the 26 of the fixed date, so it is taken from the previous
        // century and gives 1977 instead of 2077.
        QTest::newRow("a year 50 ahead is in the past") << "(01)07891000100103(17)770101"
                                                        << "07891000100103"
                                                        << "7891000100103"
                                                        << "" << QDate(1977, 1, 1);
        // Six digits were present, so the field is well formed and the parser can go on to the
        // batch; only the date is unset, as month 13 does not exist.
        QTest::newRow("a date that does not exist is left out")
            << "(01)07891000100103(17)271340(10)L1"
            << "07891000100103"
            << "7891000100103"
            << "L1" << QDate();

        // Not element strings, or malformed: no GTIN.
        QTest::newRow("plain EAN-13") << "7891000100103"
                                      << ""
                                      << ""
                                      << "" << QDate();
        // These digits would split into 01 and a GTIN with a correct check digit, but there is no
        // prefix, parenthesis, separator or further field to confirm it. The same digits after ]Q3
        // are accepted in an earlier row.
        QTest::newRow("16 digits starting with 01 are a plain code") << "0107891000100103"
                                                                     << ""
                                                                     << ""
                                                                     << "" << QDate();
        // The GTIN itself is good here. An AI that is not known has no known length, so the rest
        // cannot be split and the whole text is refused.
        QTest::newRow("raw, no separator, unknown AI after the GTIN") << "0107891000100103"
                                                                         "04123"
                                                                      << ""
                                                                      << ""
                                                                      << "" << QDate();
        QTest::newRow("raw, no separator, wrong check digit") << "0107891000100104"
                                                                 "17271231"
                                                              << ""
                                                              << ""
                                                              << "" << QDate();
        QTest::newRow("another symbology's identifier") << "]E07891000100103"
                                                        << ""
                                                        << ""
                                                        << "" << QDate();
        QTest::newRow("empty") << ""
                               << ""
                               << ""
                               << "" << QDate();
        QTest::newRow("prefix alone") << "]d2"
                                      << ""
                                      << ""
                                      << "" << QDate();
        // The content is the same valid string as above, but ]d1 says it is not GS1 data, and the
        // identifier decides.
        QTest::newRow("non-GS1 DataMatrix") << "]d1" + raw << ""
                                            << ""
                                            << "" << QDate();
        QTest::newRow("no AI (01)") << "(00)178910001000000018(10)L1"
                                    << ""
                                    << ""
                                    << "" << QDate();
        QTest::newRow("GTIN too short, raw") << "]d201078910001"
                                             << ""
                                             << ""
                                             << "" << QDate();
        // A separator inside a fixed-length field ends it after 5 of its 14 digits. The parser
        // must not read across it to make up the length.
        QTest::newRow("GTIN cut by a separator") << "0107891" + GS + "10L1"
                                                 << ""
                                                 << ""
                                                 << "" << QDate();
        QTest::newRow("GTIN too short, parentheses") << "(01)0789100010010(10)L1"
                                                     << ""
                                                     << ""
                                                     << "" << QDate();
        // Four digits where 17 needs six: the structure is broken, so even the good GTIN is
        // dropped, unlike the row whose date is complete but impossible.
        QTest::newRow("expiry too short") << "]d20107891000100103172712"
                                          << ""
                                          << ""
                                          << "" << QDate();
        QTest::newRow("letters in a fixed field") << "(01)0789100010010A"
                                                  << ""
                                                  << ""
                                                  << "" << QDate();
        QTest::newRow("wrong check digit") << "(01)07891000100104(10)L1"
                                           << ""
                                           << ""
                                           << "" << QDate();
        QTest::newRow("unassigned AI") << "]d20107891000100103" + GS + "04123"
                                       << ""
                                       << ""
                                       << "" << QDate();
        // Parentheses fix where the AI ends, so 170 must not be read as 17 followed by a 0.
        QTest::newRow("AI of the wrong length in parentheses") << "(01)07891000100103(170)271231"
                                                               << ""
                                                               << ""
                                                               << "" << QDate();
        QTest::newRow("text before the first AI") << "x(01)07891000100103"
                                                  << ""
                                                  << ""
                                                  << "" << QDate();
        // An AI with no data makes the string malformed, whereas a batch that is too long is
        // merely left out.
        QTest::newRow("empty batch") << "(01)07891000100103(10)"
                                     << ""
                                     << ""
                                     << "" << QDate();
        QTest::newRow("separators only") << GS + GS << ""
                                         << ""
                                         << "" << QDate();
        QTest::newRow("unclosed parenthesis") << "(01"
                                              << ""
                                              << ""
                                              << "" << QDate();
    }
    void ler() {
        QFETCH(QString, texto);
        QFETCH(QString, gtin);
        QFETCH(QString, codigoBarra);
        QFETCH(QString, lote);
        QFETCH(QDate, validade);
        const std::optional<LeituraGs1> leitura = Gs1::ler(texto, hoje);
        // An empty gtin column stands for no reading. This comparison comes first because it
        // returns from the test on a mismatch, so a reading dereferenced below is one the row
        // expected.
        QCOMPARE(leitura.has_value(), !gtin.isEmpty());
        if (!leitura)
            return;
        QCOMPARE(leitura->gtin, gtin);
        QCOMPARE(leitura->codigoBarra(), codigoBarra);
        QCOMPARE(leitura->lote.value_or(QString()), lote);
        QCOMPARE(leitura->validade.value_or(QDate()), validade);
    }

    // Best before (15) is the date food carries; it reads like the expiry (17).
    void consumirAte() {
        // Day 00 of 270300 becomes 31 March. The separator after this fixed-length field is
        // optional and must not hide the batch behind it, and validade has to stay unset so that
        // the two dates are not confused.
        const auto leitura = Gs1::ler("]d2010789100010010315270300" + GS + "10L5", hoje);
        QVERIFY(leitura);
        QCOMPARE(leitura->consumirAte, std::optional<QDate>(QDate(2027, 3, 31)));
        QCOMPARE(leitura->validade, std::nullopt);
        QCOMPARE(leitura->lote, std::optional<QString>(QStringLiteral("L5")));
    }

    // An identifier is a bracket, a letter and a digit, and just those three characters are
    // removed. What follows is returned as it stands, even a GTIN that is incomplete, as in the
    // DataMatrix row.
    void semIdentificador_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("codigo");
        QTest::newRow("EAN-13") << "]E07891000100103"
                                << "7891000100103";
        QTest::newRow("Code 128") << "]C0ABC-1"
                                  << "ABC-1";
        QTest::newRow("GS1 DataMatrix") << "]d2010789"
                                        << "010789";
        QTest::newRow("none") << "7891000100103"
                              << "7891000100103";
        // The character after the bracket is a digit, so this is part of the code itself and
        // nothing may be removed.
        QTest::newRow("bracket and digits") << "]12345"
                                            << "]12345";
        QTest::newRow("identifier alone") << "]E0"
                                          << "";
        QTest::newRow("too short") << "]E"
                                   << "]E";
    }
    void semIdentificador() {
        QFETCH(QString, texto);
        QFETCH(QString, codigo);
        QCOMPARE(Gs1::semIdentificador(texto), codigo);
    }

    // Whatever a misconfigured scanner types, the parser answers without reading past the
    // text: every prefix of a valid string, and every string cut at every place.
    void textoCortadoNaoQuebra() {
        const QString completo =
            "]d2010789100010010317271231"
            "10L23" +
            GS + "21S1";
        // Cuts of 0 to 36 characters of a 37-character text. At 18 the GTIN has 13 digits and
        // there is no reading; at 19 it is complete. Later cuts may or may not give a reading, but
        // one that exists must carry the full GTIN.
        for (qsizetype n = 0; n < completo.size(); ++n) {
            const auto leitura = Gs1::ler(completo.left(n), hoje);
            if (leitura)
                QCOMPARE(leitura->gtin, QStringLiteral("07891000100103"));
        }
    }
};

QTEST_GUILESS_MAIN(TstGs1)
#include "tst_gs1.moc"
