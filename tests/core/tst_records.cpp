/*
 * Feeds JSON text, as a server would send it, to the fromMap() functions of DadosAplicativo and
 * Vinculacao, and checks both the fields they fill and the input they refuse with a TypeException.
 * The text first becomes a QVariantMap through the json() helper, so the records work on Qt values
 * and not on JSON itself. The last test covers the lookup functions of Aplicativo, which tie the
 * number sent to an enum value, a position and a display name.
 */
#include "core/dados_aplicativo.h"
#include "core/exception.h"

#include <QJsonDocument>
#include <QTest>

namespace {
// Text that does not parse gives an empty map, not an error. A typo in a literal therefore shows
// up as missing fields, and in a refusal test it could pass for the wrong reason.
QVariantMap json(const char* text) {
    return QJsonDocument::fromJson(text).toVariant().toMap();
}
}  // namespace

class TstRecords : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void dadosAplicativoFromWire() {
        const DadosAplicativo d = DadosAplicativo::fromMap(json(R"({
            "IdVinculacaoAplicativo": "abc-1", "CpfCnpj": "11222333000181",
            "NomeEmpresa": "Mercado Bom Preço", "IdCliente": 52591, "Aplicativo": 1,
            "Host": "192.168.0.10", "Porta": "5432",
            "Detalhes": {"NomeAplicativo": "Caixa 1", "ServidorLocal": true}})"));
        QCOMPARE(d.idVinculacaoAplicativo, QStringLiteral("abc-1"));
        QCOMPARE(d.nomeEmpresa, QStringLiteral("Mercado Bom Preço"));
        QCOMPARE(d.idCliente, 52591);
        // The application arrives as a number and becomes an enum value, while the port arrives
        // and stays as text.
        QCOMPARE(d.aplicativo, AplicativoEnum::dorsa);
        QCOMPARE(d.host, QStringLiteral("192.168.0.10"));
        QCOMPARE(d.detalhes->value(QStringLiteral("NomeAplicativo")).toString(),
                 QStringLiteral("Caixa 1"));

        // Host, Porta and Detalhes may be null and then become empty optionals. The other four
        // fields are filled here, and the refusal rows show what happens when such a field is
        // missing or of the wrong type.
        const DadosAplicativo bare = DadosAplicativo::fromMap(json(R"({
            "IdVinculacaoAplicativo": "x", "CpfCnpj": "1", "NomeEmpresa": "N",
            "IdCliente": 1, "Aplicativo": 3, "Host": null, "Porta": null, "Detalhes": null})"));
        QVERIFY(!bare.host && !bare.porta && !bare.detalhes);
        QCOMPARE(bare.aplicativo, AplicativoEnum::lojaDemo);
    }

    void dadosAplicativoRefusesBadData_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("missing id")
            << QByteArray(R"({"CpfCnpj":"1","NomeEmpresa":"N","IdCliente":1,"Aplicativo":1})");
        // QVariant would gladly turn 5 into the text "5", so the type has to be checked before the
        // value is read. The row with the client as text guards the opposite conversion.
        QTest::newRow("id as number") << QByteArray(
            R"({"IdVinculacaoAplicativo":5,"CpfCnpj":"1","NomeEmpresa":"N","IdCliente":1,"Aplicativo":1})");
        QTest::newRow("unknown application") << QByteArray(
            R"({"IdVinculacaoAplicativo":"x","CpfCnpj":"1","NomeEmpresa":"N","IdCliente":1,"Aplicativo":9})");
        QTest::newRow("client as text") << QByteArray(
            R"({"IdVinculacaoAplicativo":"x","CpfCnpj":"1","NomeEmpresa":"N","IdCliente":"1","Aplicativo":1})");
        // Detalhes may be left out, as the rows above do, but when present it must be an object.
        QTest::newRow("details as list") << QByteArray(
            R"({"IdVinculacaoAplicativo":"x","CpfCnpj":"1","NomeEmpresa":"N","IdCliente":1,"Aplicativo":1,"Detalhes":[]})");
    }
    void dadosAplicativoRefusesBadData() {
        QFETCH(QByteArray, text);
        // Each row has one fault and is otherwise complete, so the exception can be traced to that
        // field.
        QVERIFY_THROWS_EXCEPTION(TypeException, DadosAplicativo::fromMap(json(text.constData())));
    }

    void vinculacaoCode() {
        const Vinculacao v = Vinculacao::fromMap(
            json(R"({"codigo": "AB12", "dataExpiracao": "2026-12-15T10:00:00Z"})"));
        QCOMPARE(v.codigo, QStringLiteral("AB12"));
        // Both sides are in UTC, so the result does not depend on the time zone of the machine
        // running the test.
        QCOMPARE(v.dataExpiracao.toUTC(), QDateTime(QDate(2026, 12, 15), QTime(10, 0), Qt::UTC));
        // Without a zone the text is local time.
        const Vinculacao local = Vinculacao::fromMap(
            json(R"({"codigo": "AB12", "dataExpiracao": "2026-12-15T10:00:00"})"));
        QCOMPARE(local.dataExpiracao, QDateTime(QDate(2026, 12, 15), QTime(10, 0), Qt::LocalTime));
        // A code without its expiry date is refused; the date gets no default.
        QVERIFY_THROWS_EXCEPTION(TypeException, Vinculacao::fromMap(json(R"({"codigo": "AB12"})")));
    }

    void aplicativoRows() {
        QCOMPARE(Aplicativo::getByValue(4), AplicativoEnum::pavo);
        // The index counts from zero and is not the number sent: this application arrives as 3 and
        // sits at position 2.
        QCOMPARE(Aplicativo::index(AplicativoEnum::lojaDemo), 2);
        QCOMPARE(Aplicativo::displayName(AplicativoEnum::lojaDemo), QStringLiteral("Loja Demo"));
        // Zero, the value an unset integer would have, matches no application and throws instead
        // of falling back to the first one.
        QVERIFY_THROWS_EXCEPTION(TypeException, Aplicativo::getByValue(0));
    }
};

QTEST_GUILESS_MAIN(TstRecords)
#include "tst_records.moc"
