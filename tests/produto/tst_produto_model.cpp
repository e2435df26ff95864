/*
 * Checks how a product record becomes a ProdutoModel, how a ProdutoStore presents that model, and
 * what the demonstration source answers. ProdutoModel::fromMap takes a QVariantMap and is strict
 * about types and prices but accepts two spellings of some keys; JSON from the cloud API has to
 * pass through VeltoCloudApi::mapaDeJson first. Table tests come in pairs: a _data slot fills the
 * rows and the slot of the same name runs once for each. The test methods share no state, so their
 * order does not matter.
 */
#include "core/exception.h"
#include "produto/produto_exceptions.h"
#include "produto/produto_hub_mock.h"
#include "produto/produto_model.h"
#include "produto/produto_store.h"
#include "produto/velto_cloud_api.h"

#include "produto_fixture.h"

#include <QImage>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QtTest>
#include <cmath>
#include <limits>

using Mapa = QVariantMap;

namespace {
// QMap::insert replaces keys already there, so a row can override a field: a preco of -5.0 in
// extra takes the place of 7.5. No barcode is given here; each caller adds one under the spelling
// it tests.
Mapa com(Mapa extra) {
    Mapa m{{"descricao", "Feijão"}, {"preco", 7.5}, {"unidade", "UN"}};
    m.insert(extra);
    return m;
}
}  // namespace

class TstProdutoModel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void fromMap_data() {
        QTest::addColumn<Mapa>("mapa");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("url");

        QTest::newRow("camel-case") << com({{"codigoBarra", "789"},
                                            {"urlImagemPrincipal", "http://x/a.png"},
                                            {"bytesImagemPrincipal", QByteArray("PNG")}})
                                    << "789" << QByteArray("PNG") << "http://x/a.png";
        QTest::newRow("snake-case") << com({{"codigo_barra", "789"},
                                            {"url_imagem_principal", "http://x/a.png"},
                                            {"bytes_imagem_principal", QByteArray("PNG")}})
                                    << "789" << QByteArray("PNG") << "http://x/a.png";
        QTest::newRow("camel-case wins") << com({{"codigoBarra", "1"},
                                                 {"codigo_barra", "2"},
                                                 {"urlImagemPrincipal", "http://x/1"},
                                                 {"url_imagem_principal", "http://x/2"},
                                                 {"bytesImagemPrincipal", QByteArray("A")},
                                                 {"bytes_imagem_principal", QByteArray("B")}})
                                         << "1" << QByteArray("A") << "http://x/1";
        // A key that is present with a null value counts as missing; testing only whether the key
        // exists would stop at the null.
        QTest::newRow("null camel-case falls back")
            << com({{"codigoBarra", QVariant()}, {"codigo_barra", "2"}}) << "2" << QByteArray()
            << "";
        QTest::newRow("Base64 text")
            << com({{"codigoBarra", "1"}, {"bytesImagemPrincipal", "iVBORw0KGgo="}}) << "1"
            << QByteArray::fromBase64("iVBORw0KGgo=") << "";
        QTest::newRow("empty bytes are no picture")
            << com({{"codigo_barra", "1"}, {"bytes_imagem_principal", QByteArray()}}) << "1"
            << QByteArray() << "";
    }
    void fromMap() {
        QFETCH(Mapa, mapa);
        QFETCH(QString, codigo);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, url);
        const ProdutoModel p = ProdutoModel::fromMap(mapa);
        QCOMPARE(p.descricao, QStringLiteral("Feijão"));
        QCOMPARE(p.preco, 7.5);
        QCOMPARE(p.unidade, QStringLiteral("UN"));
        QCOMPARE(p.codigoBarra, codigo);
        // An empty expected value means an unset optional, so a field set to empty bytes fails
        // here although value_or would give the same.
        QCOMPARE(p.imagem.bytesImagemPrincipal.has_value(), !bytes.isEmpty());
        QCOMPARE(p.imagem.bytesImagemPrincipal.value_or(QByteArray()), bytes);
        QCOMPARE(p.imagem.urlImagemPrincipal.has_value(), !url.isEmpty());
        QCOMPARE(p.imagem.urlImagemPrincipal.value_or(QString()), url);
    }

    void fromMapRefuses_data() {
        QTest::addColumn<Mapa>("mapa");
        QTest::addColumn<QString>("campo");
        // A literal 10 puts an int in the QVariant and fromMap accepts a double alone; it refuses
        // rather than converts, although the number would survive.
        QTest::newRow("integer price")
            << Mapa{{"descricao", "X"}, {"preco", 10}, {"codigoBarra", "1"}, {"unidade", "UN"}}
            << "preco";
        QTest::newRow("64-bit integer price") << Mapa{{"descricao", "X"},
                                                      {"preco", qint64(10)},
                                                      {"codigoBarra", "1"},
                                                      {"unidade", "UN"}}
                                              << "preco";
        QTest::newRow("price as text")
            << Mapa{{"descricao", "X"}, {"preco", "10.0"}, {"codigoBarra", "1"}, {"unidade", "UN"}}
            << "preco";
        // A price of nothing or less is the source's fault, not a price to show.
        QTest::newRow("negative price") << com({{"codigoBarra", "1"}, {"preco", -5.0}}) << "preco";
        QTest::newRow("zero price") << com({{"codigoBarra", "1"}, {"preco", 0.0}}) << "preco";
        // -0.0 is not less than zero but does equal it, so the check has to refuse zero itself,
        // not only negatives.
        QTest::newRow("negative zero price")
            << com({{"codigoBarra", "1"}, {"preco", -0.0}}) << "preco";
        // Ordered comparisons with NaN are false, so testing for preco <= 0 would let it by; it
        // takes a test of its own.
        QTest::newRow("NaN price")
            << com({{"codigoBarra", "1"}, {"preco", std::nan("")}}) << "preco";
        // Greater than zero, so only a test for finite numbers stops it.
        QTest::newRow("infinite price")
            << com({{"codigoBarra", "1"}, {"preco", std::numeric_limits<double>::infinity()}})
            << "preco";
        QTest::newRow("no unit") << Mapa{{"descricao", "X"}, {"preco", 1.0}, {"codigoBarra", "1"}}
                                 << "unidade";
        QTest::newRow("no barcode")
            << Mapa{{"descricao", "X"}, {"preco", 1.0}, {"unidade", "UN"}} << "codigoBarra";
        QTest::newRow("number as description")
            << Mapa{{"descricao", 5}, {"preco", 1.0}, {"codigoBarra", "1"}, {"unidade", "UN"}}
            << "descricao";
        // QByteArray::fromBase64 skips characters outside the alphabet by default, so refusing
        // this text takes strict decoding.
        QTest::newRow("broken Base64")
            << com({{"codigoBarra", "1"}, {"bytesImagemPrincipal", "não é base64!"}})
            << "bytesImagemPrincipal";
    }
    void fromMapRefuses() {
        QFETCH(Mapa, mapa);
        QFETCH(QString, campo);
        // The message is needed, not just the type, hence the catch by hand. An exception of
        // another type is not caught here and fails the test.
        try {
            ProdutoModel::fromMap(mapa);
            QFAIL("fromMap accepted the record");
        } catch (const TypeException& e) {
            QVERIFY2(e.message().contains(campo), qPrintable(e.message()));
        }
    }

    // The cloud API's JSON has one kind of number: 10.0 and 10 both come back as reals
    // (Qt's parser alone would turn 10.0 into an integer, which fromMap refuses).
    void fromMapJsonNumbers_data() {
        QTest::addColumn<QByteArray>("preco");
        QTest::addColumn<double>("valor");
        QTest::newRow("10.0") << QByteArray("10.0") << 10.0;
        QTest::newRow("10") << QByteArray("10") << 10.0;
        QTest::newRow("18.9") << QByteArray("18.9") << 18.9;
    }
    void fromMapJsonNumbers() {
        QFETCH(QByteArray, preco);
        QFETCH(double, valor);
        // The price is spliced in as raw text, so the parser meets 10.0 and 10 exactly as a server
        // would write them.
        const QJsonObject objeto =
            QJsonDocument::fromJson(
                R"({"descricao":"X","codigoBarra":"1","unidade":"UN","preco":)" + preco + "}")
                .object();
        // Both whole-number rows come out of toVariantMap as integers and are refused; 18.9 stays
        // a double there, so it has no refusal to check. The exact comparison holds since valor
        // comes from the same literal.
        if (valor == 10.0)
            QVERIFY_THROWS_EXCEPTION(TypeException, ProdutoModel::fromMap(objeto.toVariantMap()));
        QCOMPARE(ProdutoModel::fromMap(VeltoCloudApi::mapaDeJson(objeto)).preco, valor);
    }

    void stores() {
        ProdutoModel p;
        p.descricao = QStringLiteral("Café");
        p.preco = 4.5;
        p.codigoBarra = QStringLiteral("2");
        p.unidade = QStringLiteral("UN");
        const QByteArray png = QByteArray::fromBase64(
            "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+"
            "M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==");
        p.imagem.bytesImagemPrincipal = png;
        std::unique_ptr<ProdutoStore> store(ProdutoStoreFactory::fromModel(p));
        QCOMPARE(store->descricao(), p.descricao);
        QCOMPARE(store->preco(), 4.5);
        QCOMPARE(store->codigoBarra(), p.codigoBarra);
        QCOMPARE(store->unidade(), p.unidade);
        QCOMPARE(store->imagem().bytesImagemPrincipal, png);
        QVERIFY(store->imagem().temImagem());
        // Back to a model: the round trip must keep the picture bytes unchanged.
        QCOMPARE(store->toModel().imagem.bytesImagemPrincipal, p.imagem.bytesImagemPrincipal);
    }

    // Something to draw: bytes or an address, neither of them blank.
    void temImagem_data() {
        QTest::addColumn<QVariant>("bytes");  // invalid: none
        QTest::addColumn<QVariant>("url");
        QTest::addColumn<bool>("temImagem");
        QTest::newRow("neither") << QVariant() << QVariant() << false;
        QTest::newRow("bytes") << QVariant(QByteArray("\x89PNG")) << QVariant() << true;
        // Set but empty, unlike the first row where the optional is unset: temImagem has to look
        // inside.
        QTest::newRow("empty bytes") << QVariant(QByteArray()) << QVariant() << false;
        QTest::newRow("address") << QVariant() << QVariant(QStringLiteral("http://x/f.png"))
                                 << true;
        // Two spaces are not an empty string, so the address must be judged without its blanks.
        QTest::newRow("blank address") << QVariant() << QVariant(QStringLiteral("  ")) << false;
        QTest::newRow("empty bytes, address")
            << QVariant(QByteArray()) << QVariant(QStringLiteral("http://x/f.png")) << true;
    }
    void temImagem() {
        QFETCH(QVariant, bytes);
        QFETCH(QVariant, url);
        QFETCH(bool, temImagem);
        ProdutoModel p;
        // QVariant() is invalid and leaves the field unset; a QVariant holding an empty QByteArray
        // is valid and sets the field to empty bytes.
        if (bytes.isValid())
            p.imagem.bytesImagemPrincipal = bytes.toByteArray();
        if (url.isValid())
            p.imagem.urlImagemPrincipal = url.toString();
        std::unique_ptr<ProdutoStore> store(ProdutoStoreFactory::fromModel(p));
        QCOMPARE(store->imagem().temImagem(), temImagem);
        // As the screen reads it.
        QCOMPARE(QVariant::fromValue(store.get())
                     .value<QObject*>()
                     ->property("imagem")
                     .value<ProdutoImagemModel>()
                     .temImagem(),
                 temImagem);
    }

    void mockSource_data() {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("descricao");
        QTest::addColumn<double>("preco");
        QTest::addColumn<QString>("unidade");
        QTest::addColumn<bool>("comFoto");
        QTest::newRow("1") << "1"
                           << "Arroz Branco Tipo 1" << 18.9 << "UN" << true;
        QTest::newRow("2") << "2"
                           << "Café Tradicional 500g" << 4.5 << "UN" << true;
        QTest::newRow("3") << "3"
                           << "Arroz Branco 5kg" << 24.75 << "FD" << false;
        // No such item: an empty descricao marks the rows that expect no product.
        QTest::newRow("4") << "4"
                           << "" << 0.0 << "" << false;
        QTest::newRow("empty") << ""
                               << "" << 0.0 << "" << false;
        // The source compares the code exactly; it does not trim blanks.
        QTest::newRow("leading space") << " 1"
                                       << "" << 0.0 << "" << false;
    }
    void mockSource() {
        QFETCH(QString, codigo);
        QFETCH(QString, descricao);
        QFETCH(double, preco);
        QFETCH(QString, unidade);
        QFETCH(bool, comFoto);
        ProdutoHubMock hub;
        const auto produto = awaitTask(hub.getProduto(codigo));
        QCOMPARE(produto.has_value(), !descricao.isEmpty());
        if (!produto)
            return;
        QCOMPARE(produto->descricao, descricao);
        QCOMPARE(produto->preco, preco);
        QCOMPARE(produto->codigoBarra, codigo);
        QCOMPARE(produto->unidade, unidade);
        QVERIFY(!produto->imagem.urlImagemPrincipal);
        QCOMPARE(produto->imagem.bytesImagemPrincipal.has_value(), comFoto);
        if (comFoto) {
            // Data that cannot be decoded gives a null QImage of size 0 x 0, so the size check
            // also proves that the bytes are a readable picture.
            const QImage imagem = QImage::fromData(*produto->imagem.bytesImagemPrincipal, "PNG");
            QCOMPARE(imagem.size(), QSize(150, 150));
        }
    }

    void mockSourceAcceptsEverything() {
        ProdutoHubMock hub;
        // validarSenha reports a wrong password by throwing, so returning at all is the pass.
        awaitTask(hub.validarSenha(QStringLiteral("0000")));
        QVERIFY(awaitTask(hub.testarConexao(std::nullopt, std::nullopt)));
        bool chamado = false;
        // This source finishes the watch without calling the action it was given. The await ends
        // before chamado goes out of scope, which the captured reference relies on.
        awaitTask(hub.monitorarVinculo(
            [&chamado]() -> QCoro::Task<> {
                chamado = true;
                co_return;
            },
            VinculacaoModel{}));
        QVERIFY(!chamado);
    }

    void exceptionTexts() {
        // A bare ApiException gives an empty string, one built with a text gives that text, and
        // the last three carry a fixed text of their own. They are compared letter by letter, so a
        // new wording has to be changed here too.
        QCOMPARE(exceptionText(ApiException()), QString());
        QCOMPARE(exceptionText(ApiException(QStringLiteral("Accepted"))),
                 QStringLiteral("Accepted"));
        QCOMPARE(exceptionText(NoContentException()), QStringLiteral("Resposta vazia."));
        QCOMPARE(exceptionText(VinculacaoNaoRealizadaException()),
                 QStringLiteral("Vinculação não realizada!"));
        QCOMPARE(exceptionText(SenhaInvalidaException()), QStringLiteral("Senha inválida"));
    }
};

QTEST_MAIN(TstProdutoModel)
#include "tst_produto_model.moc"
