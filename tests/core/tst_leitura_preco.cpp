/*
 * Checks, row by row, the Portuguese text that LeituraPreco builds from a price, a product
 * description, a unit of sale and a scale's label. Each _data slot fills a table, and QtTest runs
 * the slot of the same name once per row, which picks up its values with QFETCH. The first slots
 * test the parts on their own: amounts, descriptions and units. The frase slots then test the
 * whole sentence joined from those parts. A price that cannot be said gives an empty optional and
 * no sentence, while an unknown unit or a word that is no quantity passes through as written.
 */
#include "core/leitura_preco.h"

#include <QDate>
#include <QTest>
#include <limits>
#include <optional>

// Lets std::optional<double> be a test column: fraseComEtiqueta_data declares two of them. The
// macro specializes a Qt template, so it has to stand at global scope and before the first use of
// the type.
Q_DECLARE_METATYPE(std::optional<double>)

class TstLeituraPreco : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The rows sit where Portuguese changes form: singular and plural, cem and cento, mil with and
    // without "e", and the two ends of the range.
    void valorPorExtenso_data() {
        QTest::addColumn<double>("valor");
        QTest::addColumn<QString>("texto");
        // Nothing at all is still said, in the plural and without a centavos part.
        QTest::newRow("zero") << 0.0 << "zero reais";
        QTest::newRow("one centavo") << 0.01 << "um centavo";
        // A whole part of zero is dropped rather than said: 0.5 is 50 centavos, not "zero reais e
        // cinquenta centavos".
        QTest::newRow("centavos alone") << 0.5 << "cinquenta centavos";
        QTest::newRow("one real") << 1.0 << "um real";
        // Each part takes its own singular: 1 real and 1 centavo, where 2.0 gives "reais".
        QTest::newRow("one and one") << 1.01 << "um real e um centavo";
        QTest::newRow("two") << 2.0 << "dois reais";
        QTest::newRow("teens") << 14.15 << "quatorze reais e quinze centavos";
        QTest::newRow("example") << 18.9 << "dezoito reais e noventa centavos";
        QTest::newRow("tens and units") << 21.99 << "vinte e um reais e noventa e nove centavos";
        // Exactly 100 is "cem"; as soon as something follows, as in 101, it becomes "cento".
        QTest::newRow("hundred") << 100.0 << "cem reais";
        QTest::newRow("cento e um") << 101.0 << "cento e um reais";
        QTest::newRow("hundreds") << 345.67
                                  << "trezentos e quarenta e cinco reais e sessenta e sete "
                                     "centavos";
        // One thousand is "mil" alone, never "um mil"; from 2000 on the multiplier is said.
        QTest::newRow("thousand") << 1000.0 << "mil reais";
        QTest::newRow("mil e um") << 1001.0 << "mil e um reais";
        // "e" follows mil when the rest is below one hundred or a round hundred: 1200 leaves 200
        // and takes it, as 1001 does with its 1.
        QTest::newRow("mil e round hundred") << 1200.0 << "mil e duzentos reais";
        // Here the rest is 230, neither small nor round, so no "e" joins it to mil; the one inside
        // "duzentos e trinta" belongs to the rest itself.
        QTest::newRow("mil without e") << 1230.0 << "mil duzentos e trinta reais";
        QTest::newRow("mil e cem") << 1100.0 << "mil e cem reais";
        QTest::newRow("thousands") << 2000.0 << "dois mil reais";
        // The rest after the thousands is zero, so "reais" comes straight after mil and the 50
        // centavos follow it.
        QTest::newRow("tens of thousands")
            << 21000.5 << "vinte e um mil reais e cinquenta centavos";
        QTest::newRow("hundred thousand") << 100000.0 << "cem mil reais";
        // Both groups of three digits are 101. The second gets no "e" after mil, by the same rule
        // as 1230.
        QTest::newRow("cento e um mil") << 101101.0 << "cento e um mil cento e um reais";
        // The last amount that can be said. One centavo more is a million, which foraDaFaixa
        // expects to be refused.
        QTest::newRow("largest") << 999999.99
                                 << "novecentos e noventa e nove mil novecentos e noventa e nove "
                                    "reais e noventa e nove centavos";
        // Prices arrive as binary fractions: 4.35 * 100 is 434.99999...
        QTest::newRow("rounded to the centavo") << 4.35 << "quatro reais e trinta e cinco centavos";
        // 0.005 * 100 is 0.5 centavo, which goes up to 1. Cutting off the fraction would give
        // "zero reais".
        QTest::newRow("half centavo up") << 0.005 << "um centavo";
    }
    // The expected text is wrapped in an optional, so a refused value fails the comparison just as
    // a wrong word does.
    void valorPorExtenso() {
        QFETCH(double, valor);
        QFETCH(QString, texto);
        QCOMPARE(LeituraPreco::valorPorExtenso(valor), std::optional<QString>(texto));
    }

    // Prices that have no spoken form: below zero, from a million up, and the values that are no
    // number or have no end.
    void foraDaFaixa_data() {
        QTest::addColumn<double>("valor");
        QTest::newRow("negative") << -0.01;
        QTest::newRow("a million") << 1000000.0;
        // In centavos this is 99999999.6, which rounds to 100000000, a full million. The limit
        // therefore has to hold for the rounded amount, not just for the value passed in.
        QTest::newRow("just above") << 999999.996;
        // Comparisons such as less than or greater than are false for NaN, so a plain range check
        // written as "too small or too large" would let it pass.
        QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity();
    }
    // The description and the unit are fine here; the price alone must be enough to withhold the
    // whole sentence.
    void foraDaFaixa() {
        QFETCH(double, valor);
        QVERIFY(!LeituraPreco::valorPorExtenso(valor));
        QVERIFY(!LeituraPreco::frase(QStringLiteral("Arroz"), valor, QStringLiteral("UN")));
    }

    // What ERPs write in descriptions, as a person would say it.
    void descricaoFalada_data() {
        QTest::addColumn<QString>("descricao");
        QTest::addColumn<QString>("falada");
        // Number and unit are recognised without a blank between them, and the unit takes the
        // plural from the number. The words around the quantity keep their spelling and case.
        QTest::newRow("kilos together") << "Arroz Branco 5kg"
                                        << "Arroz Branco cinco quilos";
        QTest::newRow("grams, upper case") << "CAFE TRADICIONAL 500G"
                                           << "CAFE TRADICIONAL quinhentos gramas";
        // The blank between number and unit is optional, and 1 gives the singular "litro".
        QTest::newRow("one litre, a blank apart") << "Leite Integral 1 L"
                                                  << "Leite Integral um litro";
        QTest::newRow("one kilo") << "Feijão Carioca 1 kg"
                                  << "Feijão Carioca um quilo";
        QTest::newRow("two litres") << "Refrigerante Cola 2L"
                                    << "Refrigerante Cola dois litros";
        QTest::newRow("millilitres") << "Cerveja Lata 350ml"
                                     << "Cerveja Lata trezentos e "
                                        "cinquenta mililitros";
        // The comma is the decimal sign. A half is said after the unit, "um litro e meio", not as
        // 500 millilitres.
        QTest::newRow("litre and a half") << "Agua Mineral 1,5L"
                                          << "Agua Mineral um litro e meio";
        // With no whole part the half comes before the unit, and no zero is said.
        QTest::newRow("half a kilo") << "Queijo 0,5kg"
                                     << "Queijo meio quilo";
        // Other fractions of a kilo turn into grams: 1,6 is 1 kilo and 0,6 * 1000 = 600 grams.
        QTest::newRow("kilo and grams") << "Sabao em Po 1,6kg"
                                        << "Sabao em Po um quilo e seiscentos gramas";
        // Below one litre just the smaller unit is said: 0,75 * 1000 = 750 millilitres.
        QTest::newRow("less than a litre") << "Suco 0,75 L"
                                           << "Suco setecentos e cinquenta "
                                              "mililitros";
        // Unidade is feminine, which 12 does not show; the next two rows do, with "uma" and
        // "duzentas". The hundreds have to agree in gender as well as the units.
        QTest::newRow("feminine units") << "Ovos 12un"
                                        << "Ovos doze unidades";
        QTest::newRow("one unit, feminine") << "Pilha 1 UN"
                                            << "Pilha uma unidade";
        QTest::newRow("two hundred units") << "Copo 200 und"
                                           << "Copo duzentas unidades";
        QTest::newRow("decimal metres") << "Mangueira 2,5m"
                                        << "Mangueira dois metros e meio";
        // A metre is not split into a smaller unit, so a fraction other than a half is read digit
        // by digit after "vírgula". The zero must be said, or 1,05 would sound like 1,5. With a
        // whole part of 1 the unit stays singular.
        QTest::newRow("decimal with zero") << "Fio 1,05 m"
                                           << "Fio um vírgula zero cinco metro";
        // The dot groups thousands and is no decimal sign: 1.000 is one thousand, not one.
        QTest::newRow("thousands dot") << "Amaciante 1.000ml"
                                       << "Amaciante mil mililitros";
        // Two quantities in one description are both replaced, and the percent sign counts as a
        // unit.
        QTest::newRow("watts and percent") << "Lampada 9W Desconto 10%"
                                           << "Lampada nove watts Desconto dez por cento";
        // Some unit codes are said even without a number in front, here and in the box row below.
        QTest::newRow("unit alone") << "Biscoito Recheado UN"
                                    << "Biscoito Recheado unidade";
        QTest::newRow("box alone") << "Leite CX"
                                   << "Leite caixa";
        // The slash is what marks these abbreviations; it goes away together with the letter when
        // the word is written out.
        QTest::newRow("with and without") << "Cafe C/ Leite S/ Acucar P/ Viagem"
                                          << "Cafe com Leite sem Acucar para Viagem";
        // The abbreviation touches the number, so both replacements have to work on the same run
        // of characters: C/ becomes "com" and 12UN becomes "doze unidades".
        QTest::newRow("with and a quantity") << "Sabonete C/12UN"
                                             << "Sabonete com doze unidades";
        // Unlike UN or CX, a lone M keeps its letter; it is read as a metre just when a number
        // precedes it, as in 2,5m.
        QTest::newRow("a size is not a metre") << "Camiseta M"
                                               << "Camiseta M";
        // A number without a unit after it is part of the name and stays in digits.
        QTest::newRow("type number stays") << "Arroz Branco Tipo 1"
                                           << "Arroz Branco Tipo 1";
        // A unit has to end where the word ends: in 5kgx the trailing x stops the match, and in
        // Kgrande the letters belong to a longer word.
        QTest::newRow("letters inside a word stay") << "Kgrande 5kgx"
                                                    << "Kgrande 5kgx";
        // 1234567 lies past the million where amounts in words stop, so the quantity is left whole
        // instead of being half translated.
        QTest::newRow("too large stays") << "Lote 1234567kg"
                                         << "Lote 1234567kg";
    }
    void descricaoFalada() {
        QFETCH(QString, descricao);
        QFETCH(QString, falada);
        QCOMPARE(LeituraPreco::descricaoFalada(descricao), falada);
    }

    // The units of sale ERPs send, the word said and the price per unit with its article.
    void unidade_data() {
        // Codes are given as an ERP sends them. The second column is the bare word and the third
        // the same word with its article, as said after a price.
        QTest::addColumn<QString>("unidade");
        QTest::addColumn<QString>("falada");
        QTest::addColumn<QString>("porUnidade");
        QTest::newRow("UN") << "UN"
                            << "unidade"
                            << "a unidade";
        QTest::newRow("UNI") << "UNI"
                             << "unidade"
                             << "a unidade";
        // Codes match in any case, and several spellings (UN, UNI, UND) lead to one word.
        QTest::newRow("UND lower case") << "und"
                                        << "unidade"
                                        << "a unidade";
        QTest::newRow("KG") << "KG"
                            << "quilo"
                            << "o quilo";
        QTest::newRow("KGS") << "KGS"
                             << "quilo"
                             << "o quilo";
        QTest::newRow("LT") << "LT"
                            << "litro"
                            << "o litro";
        QTest::newRow("LTS") << "LTS"
                             << "litro"
                             << "o litro";
        QTest::newRow("ML") << "ML"
                            << "mililitro"
                            << "o mililitro";
        // The digit belongs to the code here; it is neither a quantity nor a reason to read the M
        // as a plain metre.
        QTest::newRow("M2") << "M2"
                            << "metro quadrado"
                            << "o metro quadrado";
        QTest::newRow("CX") << "CX"
                            << "caixa"
                            << "a caixa";
        QTest::newRow("FD") << "FD"
                            << "fardo"
                            << "o fardo";
        QTest::newRow("PC") << "PC"
                            << "peça"
                            << "a peça";
        // PCT begins with PC, which is "peça" in the row above, so a code has to be compared whole
        // and not by its beginning.
        QTest::newRow("PCT") << "PCT"
                             << "pacote"
                             << "o pacote";
        QTest::newRow("PT is a pot") << "PT"
                                     << "pote"
                                     << "o pote";
        QTest::newRow("DZ") << "DZ"
                            << "dúzia"
                            << "a dúzia";
        QTest::newRow("LA") << "LA"
                            << "lata"
                            << "a lata";
        QTest::newRow("BD") << "BD"
                            << "bandeja"
                            << "a bandeja";
        QTest::newRow("FR") << "FR"
                            << "frasco"
                            << "o frasco";
        QTest::newRow("TB") << "TB"
                            << "tubo"
                            << "o tubo";
        QTest::newRow("CT") << "CT"
                            << "cartela"
                            << "a cartela";
        QTest::newRow("PAR") << "par"
                             << "par"
                             << "o par";
        // Blanks around the code are dropped before it is looked up.
        QTest::newRow("blanks around") << " kg "
                                       << "quilo"
                                       << "o quilo";
        // An unknown code is trimmed but keeps its case, and gets no article, since its gender is
        // not known.
        QTest::newRow("unknown as written") << " Xyz "
                                            << "Xyz"
                                            << "Xyz";
        // Without a unit both texts are empty; an article standing alone would end up in the
        // sentence.
        QTest::newRow("empty") << ""
                               << ""
                               << "";
    }
    // Both functions get the same code in each row, so the word and the article cannot drift apart
    // unnoticed.
    void unidade() {
        QFETCH(QString, unidade);
        QFETCH(QString, falada);
        QFETCH(QString, porUnidade);
        QCOMPARE(LeituraPreco::unidadeFalada(unidade), falada);
        QCOMPARE(LeituraPreco::porUnidade(unidade), porUnidade);
    }

    // Rows for the full sentence without a label: description, comma, price, then the unit with
    // its article and no comma before it.
    void frase_data() {
        QTest::addColumn<QString>("descricao");
        QTest::addColumn<double>("preco");
        QTest::addColumn<QString>("unidade");
        QTest::addColumn<QString>("frase");
        QTest::newRow("demo product") << "Arroz Branco Tipo 1" << 18.9 << "UN"
                                      << "Arroz Branco Tipo 1, dezoito reais e noventa centavos "
                                         "a unidade";
        QTest::newRow("kilo, lower case") << "Feijão Carioca" << 8.49 << "kg"
                                          << "Feijão Carioca, oito reais e quarenta e nove "
                                             "centavos o quilo";
        // The 5kg in the description and the unit of sale are independent: the bag holds five
        // kilos, the price is for the bale.
        QTest::newRow("bale") << "Arroz Branco 5kg" << 24.75 << "FD"
                              << "Arroz Branco cinco quilos, vinte e quatro reais e setenta e "
                                 "cinco centavos o fardo";
        QTest::newRow("box") << "Leite Integral 1 L" << 59.9 << "CX"
                             << "Leite Integral um litro, cinquenta e nove reais e noventa "
                                "centavos a caixa";
        QTest::newRow("litre") << "Alcool" << 7.0 << "LTS"
                               << "Alcool, sete reais o litro";
        // An unknown unit has no article to tie it to the price, so a comma sets it apart.
        QTest::newRow("unknown unit as written") << "Tecido" << 3.0 << " Xyz "
                                                 << "Tecido, três reais, Xyz";
        QTest::newRow("no unit") << "Pão" << 0.5 << ""
                                 << "Pão, cinquenta centavos";
        // A description of blanks counts as none: the sentence starts with the price, without a
        // leading comma.
        QTest::newRow("no description, spaces folded") << "  " << 1.0 << "UN"
                                                       << "um real a unidade";
        // The line break and the double blank each become one blank, and the quantity after them
        // is still recognised.
        QTest::newRow("line break in description")
            << "Leite\nIntegral  1 L" << 5.0 << "UN"
            << "Leite Integral um litro, cinco reais a unidade";
        // ERP descriptions run up to 120 characters: the first 60 or so are said, up to the
        // last whole word, and the price is not kept waiting for the rest.
        QTest::newRow("long description cut at a word")
            << "Biscoito Recheado Chocolate com Morango Sabor Intenso Pacote Familia "
               "Economica Grande com Doze Unidades e Brinde Especial de Natal Edicao"
            << 9.9 << "PCT"
            << "Biscoito Recheado Chocolate com Morango Sabor Intenso "
               "Pacote, nove reais e noventa centavos o pacote";
        // The limit is inclusive: 60 characters are said to the end, without dropping the last
        // word. "1 Litro" stays as it is, because the word is already written out.
        QTest::newRow("exactly sixty characters kept whole")
            << "Sabonete Liquido Erva Doce Refil Economico Grande 1 Litro Xy" << 1.0 << "UN"
            << "Sabonete Liquido Erva Doce Refil Economico Grande 1 Litro Xy, um real a "
               "unidade";
        // "Ultra" ends at character 57 and the dash is character 59, so the dash still fits under
        // the limit. It has to go as well, or it would stand right before the comma of the price.
        QTest::newRow("cut leaves no dangling separator")
            << "Detergente Liquido Neutro Concentrado Biodegradavel Ultra - Frasco 500ml" << 2.5
            << "FR"
            << "Detergente Liquido Neutro Concentrado Biodegradavel Ultra, dois reais e "
               "cinquenta centavos o frasco";
        // There is no blank to cut at, so the word itself is cut after 60 characters instead of
        // being dropped or said in full.
        QTest::newRow("one word longer than the cap")
            << QString(70, QLatin1Char('A')) << 1.0 << ""
            << QString(60, QLatin1Char('A')) + ", um real";
    }
    void frase() {
        QFETCH(QString, descricao);
        QFETCH(double, preco);
        QFETCH(QString, unidade);
        QFETCH(QString, frase);
        QCOMPARE(LeituraPreco::frase(descricao, preco, unidade), std::optional<QString>(frase));
    }

    // A scale's label: the total to pay comes before the price per kilo, the rest of what
    // it prints after it.
    void fraseComEtiqueta_data() {
        // The label's fields are the inputs. "antes" is what they add between description and
        // price, "resto" what they add after the price.
        QTest::addColumn<std::optional<double>>("total");
        QTest::addColumn<std::optional<double>>("pesoKg");
        QTest::addColumn<QDate>("consumirAte");
        QTest::addColumn<QString>("antes");
        QTest::addColumn<QString>("resto");
        // Stands for a field the label does not carry.
        const std::optional<double> sem;
        QTest::newRow("total and grams")
            << std::optional<double>(18.9) << std::optional<double>(0.742) << QDate()
            << ", total dezoito reais e noventa centavos"
            << ", peso setecentos e quarenta e dois gramas";
        QTest::newRow("total alone") << std::optional<double>(7.5) << sem << QDate()
                                     << ", total sete reais e cinquenta centavos"
                                     << "";
        // Weights follow the same rule as quantities in a description: a half is said as "e meio",
        // not as 500 grams.
        QTest::newRow("kilo and a half") << sem << std::optional<double>(1.5) << QDate() << ""
                                         << ", peso um quilo e meio";
        // 2.345 splits into 2 kilos and 0.345 * 1000 = 345 grams.
        QTest::newRow("kilos and grams") << sem << std::optional<double>(2.345) << QDate() << ""
                                         << ", peso dois quilos e trezentos e quarenta e cinco "
                                            "gramas";
        QTest::newRow("whole kilo") << sem << std::optional<double>(1.0) << QDate() << ""
                                    << ", peso um quilo";
        QTest::newRow("half a kilo") << sem << std::optional<double>(0.5) << QDate() << ""
                                     << ", peso meio quilo";
        // The smallest weight said: 0.001 * 1000 is 1, hence the singular "grama".
        QTest::newRow("one gram") << sem << std::optional<double>(0.001) << QDate() << ""
                                  << ", peso um grama";
        // 0.0999 * 1000 is 99.9, which rounds to 100 grams; cut off, it would be said as 99.
        QTest::newRow("weight rounded to the gram")
            << sem << std::optional<double>(0.0999) << QDate() << ""
            << ", peso cem gramas";
        QTest::newRow("zero weight not said") << sem << std::optional<double>(0.0) << QDate() << ""
                                              << "";
        // A total out of range is left out while the rest of the sentence stands. This differs
        // from the price itself, which withholds the whole sentence when it cannot be said.
        QTest::newRow("total beyond words not said")
            << std::optional<double>(2000000.0) << sem << QDate() << ""
            << "";
        QTest::newRow("best before")
            << sem << sem << QDate(2026, 12, 16) << ""
            << ", consumir até dezesseis de dezembro de dois mil e vinte e seis";
        // The first day is said as the ordinal "primeiro"; the other date row uses the plain
        // number, "dezesseis".
        QTest::newRow("first of the month") << sem << sem << QDate(2027, 3, 1) << ""
                                            << ", consumir até primeiro de março de dois mil "
                                               "e vinte e sete";
    }
    void fraseComEtiqueta() {
        QFETCH(std::optional<double>, total);
        QFETCH(std::optional<double>, pesoKg);
        QFETCH(QDate, consumirAte);
        QFETCH(QString, antes);
        QFETCH(QString, resto);
        LeituraPreco::Etiqueta etiqueta;
        etiqueta.total = total;
        etiqueta.pesoKg = pesoKg;
        // A default QDate is invalid and marks a row without a date, so the label's field is left
        // as it was created instead of being given an invalid date.
        if (consumirAte.isValid())
            etiqueta.consumirAte = consumirAte;
        // Product, price and unit are the same for each row, so the expected text differs just by
        // the two inserted parts. With both empty it is the plain sentence, which is what the zero
        // weight and the excessive total expect.
        QCOMPARE(LeituraPreco::frase(QStringLiteral("Queijo Prato"), 25.47, QStringLiteral("KG"),
                                     etiqueta),
                 std::optional<QString>(
                     QStringLiteral("Queijo Prato") + antes +
                     QStringLiteral(", vinte e cinco reais e quarenta e sete centavos o quilo") +
                     resto));
    }
};

// No application object is created; the slots need no event loop.
QTEST_APPLESS_MAIN(TstLeituraPreco)
#include "tst_leitura_preco.moc"
