#include "core/leitura_preco.h"

#include <QTest>
#include <limits>

class TstLeituraPreco : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void valorPorExtenso_data() {
        QTest::addColumn<double>("valor");
        QTest::addColumn<QString>("texto");
        QTest::newRow("zero") << 0.0 << "zero reais";
        QTest::newRow("one centavo") << 0.01 << "um centavo";
        QTest::newRow("centavos alone") << 0.5 << "cinquenta centavos";
        QTest::newRow("one real") << 1.0 << "um real";
        QTest::newRow("one and one") << 1.01 << "um real e um centavo";
        QTest::newRow("two") << 2.0 << "dois reais";
        QTest::newRow("teens") << 14.15 << "quatorze reais e quinze centavos";
        QTest::newRow("example") << 18.9 << "dezoito reais e noventa centavos";
        QTest::newRow("tens and units") << 21.99 << "vinte e um reais e noventa e nove centavos";
        QTest::newRow("hundred") << 100.0 << "cem reais";
        QTest::newRow("cento e um") << 101.0 << "cento e um reais";
        QTest::newRow("hundreds") << 345.67
                                  << "trezentos e quarenta e cinco reais e sessenta e sete "
                                     "centavos";
        QTest::newRow("thousand") << 1000.0 << "mil reais";
        QTest::newRow("mil e um") << 1001.0 << "mil e um reais";
        QTest::newRow("mil e round hundred") << 1200.0 << "mil e duzentos reais";
        QTest::newRow("mil without e") << 1230.0 << "mil duzentos e trinta reais";
        QTest::newRow("mil e cem") << 1100.0 << "mil e cem reais";
        QTest::newRow("thousands") << 2000.0 << "dois mil reais";
        QTest::newRow("tens of thousands")
            << 21000.5 << "vinte e um mil reais e cinquenta centavos";
        QTest::newRow("hundred thousand") << 100000.0 << "cem mil reais";
        QTest::newRow("cento e um mil") << 101101.0 << "cento e um mil cento e um reais";
        QTest::newRow("largest") << 999999.99
                                 << "novecentos e noventa e nove mil novecentos e noventa e nove "
                                    "reais e noventa e nove centavos";
        // Prices arrive as binary fractions: 4.35 * 100 is 434.99999...
        QTest::newRow("rounded to the centavo") << 4.35 << "quatro reais e trinta e cinco centavos";
        QTest::newRow("half centavo up") << 0.005 << "um centavo";
    }
    void valorPorExtenso() {
        QFETCH(double, valor);
        QFETCH(QString, texto);
        QCOMPARE(LeituraPreco::valorPorExtenso(valor), std::optional<QString>(texto));
    }

    void foraDaFaixa_data() {
        QTest::addColumn<double>("valor");
        QTest::newRow("negative") << -0.01;
        QTest::newRow("a million") << 1000000.0;
        QTest::newRow("just above") << 999999.996;
        QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity();
    }
    void foraDaFaixa() {
        QFETCH(double, valor);
        QVERIFY(!LeituraPreco::valorPorExtenso(valor));
        QVERIFY(!LeituraPreco::frase(QStringLiteral("Arroz"), valor, QStringLiteral("UN")));
    }

    // What ERPs write in descriptions, as a person would say it.
    void descricaoFalada_data() {
        QTest::addColumn<QString>("descricao");
        QTest::addColumn<QString>("falada");
        QTest::newRow("kilos together") << "Arroz Branco 5kg"
                                        << "Arroz Branco cinco quilos";
        QTest::newRow("grams, upper case") << "CAFE TRADICIONAL 500G"
                                           << "CAFE TRADICIONAL quinhentos gramas";
        QTest::newRow("one litre, a blank apart") << "Leite Integral 1 L"
                                                  << "Leite Integral um litro";
        QTest::newRow("one kilo") << "Feijão Carioca 1 kg"
                                  << "Feijão Carioca um quilo";
        QTest::newRow("two litres") << "Refrigerante Cola 2L"
                                    << "Refrigerante Cola dois litros";
        QTest::newRow("millilitres") << "Cerveja Lata 350ml"
                                     << "Cerveja Lata trezentos e "
                                        "cinquenta mililitros";
        QTest::newRow("litre and a half") << "Agua Mineral 1,5L"
                                          << "Agua Mineral um litro e meio";
        QTest::newRow("half a kilo") << "Queijo 0,5kg"
                                     << "Queijo meio quilo";
        QTest::newRow("kilo and grams") << "Sabao em Po 1,6kg"
                                        << "Sabao em Po um quilo e seiscentos gramas";
        QTest::newRow("less than a litre") << "Suco 0,75 L"
                                           << "Suco setecentos e cinquenta "
                                              "mililitros";
        QTest::newRow("feminine units") << "Ovos 12un"
                                        << "Ovos doze unidades";
        QTest::newRow("one unit, feminine") << "Pilha 1 UN"
                                            << "Pilha uma unidade";
        QTest::newRow("two hundred units") << "Copo 200 und"
                                           << "Copo duzentas unidades";
        QTest::newRow("decimal metres") << "Mangueira 2,5m"
                                        << "Mangueira dois metros e meio";
        QTest::newRow("decimal with zero") << "Fio 1,05 m"
                                           << "Fio um vírgula zero cinco metro";
        QTest::newRow("thousands dot") << "Amaciante 1.000ml"
                                       << "Amaciante mil mililitros";
        QTest::newRow("watts and percent") << "Lampada 9W Desconto 10%"
                                           << "Lampada nove watts Desconto dez por cento";
        QTest::newRow("unit alone") << "Biscoito Recheado UN"
                                    << "Biscoito Recheado unidade";
        QTest::newRow("box alone") << "Leite CX"
                                   << "Leite caixa";
        QTest::newRow("with and without") << "Cafe C/ Leite S/ Acucar P/ Viagem"
                                          << "Cafe com Leite sem Acucar para Viagem";
        QTest::newRow("with and a quantity") << "Sabonete C/12UN"
                                             << "Sabonete com doze unidades";
        QTest::newRow("a size is not a metre") << "Camiseta M"
                                               << "Camiseta M";
        QTest::newRow("type number stays") << "Arroz Branco Tipo 1"
                                           << "Arroz Branco Tipo 1";
        QTest::newRow("letters inside a word stay") << "Kgrande 5kgx"
                                                    << "Kgrande 5kgx";
        QTest::newRow("too large stays") << "Lote 1234567kg"
                                         << "Lote 1234567kg";
    }
    void descricaoFalada() {
        QFETCH(QString, descricao);
        QFETCH(QString, falada);
        QCOMPARE(LeituraPreco::descricaoFalada(descricao), falada);
    }

    void frase_data() {
        QTest::addColumn<QString>("descricao");
        QTest::addColumn<double>("preco");
        QTest::addColumn<QString>("unidade");
        QTest::addColumn<QString>("frase");
        QTest::newRow("demo product") << "Arroz Branco Tipo 1" << 18.9 << "UN"
                                      << "Arroz Branco Tipo 1, dezoito reais e noventa centavos, "
                                         "unidade";
        QTest::newRow("kilo, lower case") << "Feijão Carioca" << 8.49 << "kg"
                                          << "Feijão Carioca, oito reais e quarenta e nove "
                                             "centavos, quilo";
        QTest::newRow("bale") << "Arroz Branco 5kg" << 24.75 << "FD"
                              << "Arroz Branco cinco quilos, vinte e quatro reais e setenta e "
                                 "cinco centavos, fardo";
        QTest::newRow("unknown unit as written") << "Tecido" << 3.0 << " Xyz "
                                                 << "Tecido, três reais, Xyz";
        QTest::newRow("no unit") << "Pão" << 0.5 << ""
                                 << "Pão, cinquenta centavos";
        QTest::newRow("no description, spaces folded") << "  " << 1.0 << "UN"
                                                       << "um real, unidade";
        QTest::newRow("line break in description")
            << "Leite\nIntegral  1 L" << 5.0 << "UN"
            << "Leite Integral um litro, cinco reais, unidade";
    }
    void frase() {
        QFETCH(QString, descricao);
        QFETCH(double, preco);
        QFETCH(QString, unidade);
        QFETCH(QString, frase);
        QCOMPARE(LeituraPreco::frase(descricao, preco, unidade), std::optional<QString>(frase));
    }
};

QTEST_APPLESS_MAIN(TstLeituraPreco)
#include "tst_leitura_preco.moc"
