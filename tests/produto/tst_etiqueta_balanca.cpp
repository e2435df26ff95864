/*
 * Checks how a 13-digit scale label is read, priced and looked up. EtiquetaBalanca::ler splits the
 * scanned digits by a layout into item, key and printed value; aplicar puts that reading on a
 * product and works out the missing total or weight; the last test sends labels through
 * ProdutoService and checks which code was looked for. The tests of ler and aplicar are
 * table-driven: the _data slot runs first, then the test body once per row.
 */
#include "produto/etiqueta_balanca.h"
#include "produto/produto_service.h"
#include "produto_fixture.h"

#include <QtTest>

namespace {
using Valor = LayoutEtiquetaBalanca::Valor;
using Chave = LayoutEtiquetaBalanca::Chave;
using Tipo = EtiquetaBalanca::Tipo;

LayoutEtiquetaBalanca layout(int digitos, Valor valor, Chave chave = Chave::codigoItem) {
    LayoutEtiquetaBalanca l;
    l.ativo = true;
    l.digitosCodigo = digitos;
    l.valor = valor;
    l.chave = chave;
    return l;
}

}  // namespace

// Lets the layout travel in a QVariant, as the test-table columns need; it has to stand at global
// scope, outside the unnamed namespace above.
Q_DECLARE_METATYPE(LayoutEtiquetaBalanca)

class TstEtiquetaBalanca : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // total -1 / peso -1: not on the label.
    void ler_data() {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<LayoutEtiquetaBalanca>("layout");
        QTest::addColumn<Tipo>("tipo");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("chave");
        QTest::addColumn<double>("total");
        QTest::addColumn<double>("peso");

        // The leading 2, the item digits and the check digit leave 11 minus digitosCodigo digits
        // for the value. With four, 2 0001 0001890 3 gives item 0001 and 1890 centavos, 18.90; the
        // key is the item without its leading zeros.
        QTest::newRow("4 digits, total")
            << "2000100018903" << layout(4, Valor::precoTotal) << Tipo::valida << "0001"
            << "1" << 18.90 << -1.0;
        QTest::newRow("5 digits, total")
            << "2000010018901" << layout(5, Valor::precoTotal) << Tipo::valida << "00001"
            << "1" << 18.90 << -1.0;
        QTest::newRow("6 digits, total")
            << "2000001018903" << layout(6, Valor::precoTotal) << Tipo::valida << "000001"
            << "1" << 18.90 << -1.0;
        // The value field holds grams here: 2 00123 000742 3 is item 00123 and 742 g, 0.742 kg.
        QTest::newRow("5 digits, weight")
            << "2001230007423" << layout(5, Valor::pesoKg) << Tipo::valida << "00123"
            << "123" << -1.0 << 0.742;
        QTest::newRow("6 digits, weight")
            << "2123456007428" << layout(6, Valor::pesoKg) << Tipo::valida << "123456"
            << "123456" << -1.0 << 0.742;
        // Dropping every leading zero would leave an empty key, so 0000 becomes 0.
        QTest::newRow("item zero keeps a digit")
            << "2000000018904" << layout(4, Valor::precoTotal) << Tipo::valida << "0000"
            << "0" << 18.90 << -1.0;
        // The store's system knows the label with the value zeroed, check digit redone.
        QTest::newRow("4 digits, zeroed key")
            << "2000100018903" << layout(4, Valor::precoTotal, Chave::codigoValorZerado)
            << Tipo::valida << "0001"
            << "2000100000007" << 18.90 << -1.0;
        // Zeroing the value changes the check digit: 2 00001 000000 has the weighted sum 2 + 3 x 1
        // = 5, so the last digit becomes 5 instead of the scanned 1.
        QTest::newRow("5 digits, zeroed key")
            << "2000010018901" << layout(5, Valor::pesoKg, Chave::codigoValorZerado) << Tipo::valida
            << "00001"
            << "2000010000005" << -1.0 << 1.890;

        // The first twelve digits sum to 37 with weights 1 and 3, which calls for a 3. A label of
        // the right shape with a wrong digit is invalida, kept apart from naoEtiqueta.
        QTest::newRow("wrong check digit")
            << "2000100018904" << layout(4, Valor::precoTotal) << Tipo::invalida << ""
            << "" << -1.0 << -1.0;
        QTest::newRow("layout off")
            << "2000100018903" << LayoutEtiquetaBalanca{} << Tipo::naoEtiqueta << ""
            << "" << -1.0 << -1.0;
        QTest::newRow("an ordinary EAN-13")
            << "7891000100103" << layout(5, Valor::precoTotal) << Tipo::naoEtiqueta << ""
            << "" << -1.0 << -1.0;
        QTest::newRow("12 digits")
            << "200010001890" << layout(5, Valor::precoTotal) << Tipo::naoEtiqueta << ""
            << "" << -1.0 << -1.0;
        QTest::newRow("a letter") << "20001000189O3" << layout(5, Valor::precoTotal)
                                  << Tipo::naoEtiqueta << ""
                                  << "" << -1.0 << -1.0;
        // Thirteen characters that QChar::isDigit accepts, so a reader has to test for ASCII 0 to
        // 9 to refuse them.
        QTest::newRow("digits from another script")
            << QString::fromUtf8("٢٠٠٠١٠٠٠١٨٩٠٣") << layout(4, Valor::precoTotal)
            << Tipo::naoEtiqueta << ""
            << "" << -1.0 << -1.0;
    }
    void ler() {
        QFETCH(QString, codigo);
        QFETCH(LayoutEtiquetaBalanca, layout);
        QFETCH(Tipo, tipo);
        QFETCH(QString, item);
        QFETCH(QString, chave);
        QFETCH(double, total);
        QFETCH(double, peso);
        const EtiquetaBalanca::Resultado r = EtiquetaBalanca::ler(codigo, layout);
        QCOMPARE(r.tipo, tipo);
        // The reading is compared for valid labels only; the other rows fill its columns just to
        // complete the row.
        if (tipo != Tipo::valida)
            return;
        QCOMPARE(r.leitura.codigoItem, item);
        QCOMPARE(r.leitura.chave, chave);
        QCOMPARE(r.leitura.total.value_or(-1.0), total);
        QCOMPARE(r.leitura.pesoKg.value_or(-1.0), peso);
    }

    // Sold by the kilo, a total tells the weight and a weight the total to pay (rounded to
    // the centavo as a scale does: half a centavo up, from whole grams, not from a float
    // product that lands just below the half); sold by the unit neither.
    void aplicar_data() {
        QTest::addColumn<QString>("unidade");
        QTest::addColumn<double>("preco");
        QTest::addColumn<double>("total");
        QTest::addColumn<double>("peso");
        QTest::addColumn<double>("totalMostrado");
        QTest::addColumn<double>("pesoMostrado");
        // 18.90 / 25.47 is 0.74205..., kept to whole grams as 0.742.
        QTest::newRow("total, by the kg") << "KG" << 25.47 << 18.90 << -1.0 << 18.90 << 0.742;
        QTest::newRow("total, KGS") << " kgs" << 25.47 << 18.90 << -1.0 << 18.90 << 0.742;
        QTest::newRow("total, by the unit") << "UN" << 25.47 << 18.90 << -1.0 << 18.90 << -1.0;
        // A price of zero cannot divide the total, so the weight stays absent and the printed
        // total is kept.
        QTest::newRow("total, no price") << "KG" << 0.0 << 18.90 << -1.0 << 18.90 << -1.0;
        QTest::newRow("weight printed") << "KG" << 25.47 << -1.0 << 0.742 << 18.90 << 0.742;
        // 98 centavos x 250 g / 1000 is 24.5 centavos, which goes up to 25; the next row gives
        // 1002 x 125 / 1000 = 125.25, which goes down to 125.
        QTest::newRow("weight, half a centavo up") << "KG" << 0.98 << -1.0 << 0.25 << 0.25 << 0.25;
        QTest::newRow("weight, below half down") << "KG" << 10.02 << -1.0 << 0.125 << 1.25 << 0.125;
        QTest::newRow("weight, two kilos") << "KG" << 69.90 << -1.0 << 2.0 << 139.80 << 2.0;
        QTest::newRow("weight, by the unit") << "UN" << 25.47 << -1.0 << 0.742 << -1.0 << 0.742;
        QTest::newRow("weight, no price") << "KG" << 0.0 << -1.0 << 0.742 << -1.0 << 0.742;
    }
    void aplicar() {
        QFETCH(QString, unidade);
        QFETCH(double, preco);
        QFETCH(double, total);
        QFETCH(double, peso);
        QFETCH(double, totalMostrado);
        QFETCH(double, pesoMostrado);
        ProdutoModel p;
        p.unidade = unidade;
        p.preco = preco;
        LeituraEtiqueta e;
        // A negative column leaves the optional unset, so aplicar sees just the value the label
        // printed.
        if (total >= 0)
            e.total = total;
        if (peso >= 0)
            e.pesoKg = peso;
        EtiquetaBalanca::aplicar(p, e);
        QCOMPARE(p.totalEtiqueta.value_or(-1.0), totalMostrado);
        QCOMPARE(p.pesoEtiquetaKg.value_or(-1.0), pesoMostrado);
    }

    // Through the product service on the demonstration catalogue (item 1 is "Arroz Branco
    // Tipo 1"): a label is asked for by its key alone, a bad one not at all, and with the
    // layout off a label is a code like any other.
    void servicoConsultaPelaChave() {
        ProdutoFixture f;
        f.vincular(AplicativoEnum::lojaDemo);
        ProdutoService comEtiqueta(f.fonte(), [] { return layout(4, Valor::precoTotal); });
        ConsultaProduto r = awaitTask(comEtiqueta.consultar(QStringLiteral("2000100018903")));
        QVERIFY(r.produto);
        QCOMPARE(r.produto->descricao, QStringLiteral("Arroz Branco Tipo 1"));
        QCOMPARE(r.produto->totalEtiqueta, std::optional<double>(18.90));
        QCOMPARE(r.codigoConsultado, QStringLiteral("1"));

        // Last digit 4 where 3 is due: the empty codigoConsultado shows that no code was looked
        // for.
        r = awaitTask(comEtiqueta.consultar(QStringLiteral("2000100018904")));
        QVERIFY(!r.produto);
        QVERIFY(r.codigoConsultado.isEmpty());

        // A valid label, its digits summing to 45 and closing with 5, for item 9, which the
        // catalogue lacks: the key is reported, not the 13 digits scanned.
        r = awaitTask(comEtiqueta.consultar(QStringLiteral("2000900018905")));
        QVERIFY(!r.produto);
        QCOMPARE(r.codigoConsultado, QStringLiteral("9"));

        ProdutoService semEtiqueta(f.fonte(), [] { return LayoutEtiquetaBalanca{}; });
        r = awaitTask(semEtiqueta.consultar(QStringLiteral("2000100018903")));
        QVERIFY(!r.produto);
        QCOMPARE(r.codigoConsultado, QStringLiteral("2000100018903"));
    }
};

QTEST_MAIN(TstEtiquetaBalanca)
#include "tst_etiqueta_balanca.moc"
