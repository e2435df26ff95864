/*
 * Exercises the way from a stored pairing to a price source, and the lookups ProdutoService makes
 * on that source. EscolhaDoHub turns the paired application into a ProdutoHub; the service keeps
 * that choice, or its failure, and decides which code, if any, to ask for. Three tests pair the
 * velto source with a FakeHttpServer on the loopback, where the requests received show what was
 * asked and in what order. Each test builds its own ProdutoFixture, and the pairing has to be made
 * before the service's first lookup.
 */
#include "core/customizacao_repository_local.h"
#include "fake_http_server.h"
#include "produto/escolha_do_hub.h"
#include "produto/produto_hub.h"
#include "produto/produto_hub_dorsa.h"
#include "produto/produto_hub_mock.h"
#include "produto/produto_hub_velto.h"
#include "produto/produto_service.h"
#include "produto/produto_store.h"
#include "produto_fixture.h"
#include "spawned_tasks.h"
#include "ui/app_controller.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

class TstProdutoHub : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanupTestCase() { test::waitForSpawnedTasks(); }
    // Environment variables hold for the whole process, so they are set before the first test
    // builds a source; the cloud address is on the loopback, which keeps calls to it on this
    // machine.
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        qputenv("TARVIO_CLOUD_API_URL", "http://127.0.0.1:9/api");
        qputenv("TARVIO_CLOUD_API_KEY",
                "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef");
    }

    // The shipped table: one row per price source, picked by the value the pairing stores.
    void escolhaPorAplicativo_data() {
        QTest::addColumn<AplicativoEnum>("aplicativo");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("falha");
        QTest::newRow("dorsa") << AplicativoEnum::dorsa << "dorsa"
                               << "";
        QTest::newRow("velto") << AplicativoEnum::velto << "velto"
                               << "";
        QTest::newRow("lojaDemo") << AplicativoEnum::lojaDemo << "mock"
                                  << "";
        QTest::newRow("pavo") << AplicativoEnum::pavo << ""
                              << "Aplicativo não suportado.";
    }
    void escolhaPorAplicativo() {
        QFETCH(AplicativoEnum, aplicativo);
        QFETCH(QString, tipo);
        QFETCH(QString, falha);
        ProdutoFixture f;
        f.vincular(aplicativo, QStringLiteral("127.0.0.1"), QStringLiteral("5432"));
        const auto escolher = [&f] {
            return EscolhaDoHub::escolher(f.vinculacaoService(), TabelaDeFontes::padrao());
        };
        if (!falha.isEmpty()) {
            QCOMPARE(falhaDe(escolher()), falha);
            return;
        }
        // Both results are held at once, so different addresses prove two separate sources; had
        // the first been freed, the second could have landed on the same address.
        const auto primeiro = awaitTask(escolher());
        const auto segundo = awaitTask(escolher());
        QVERIFY(primeiro && segundo);
        QVERIFY(primeiro.get() != segundo.get());
        const bool certo =
            (tipo == QLatin1String("dorsa") && dynamic_cast<ProdutoHubDorsa*>(primeiro.get())) ||
            (tipo == QLatin1String("velto") && dynamic_cast<ProdutoHubVelto*>(primeiro.get())) ||
            (tipo == QLatin1String("mock") && dynamic_cast<ProdutoHubMock*>(primeiro.get()));
        QVERIFY2(certo, qPrintable(tipo));
    }

    void escolhaSemVinculacao() {
        ProdutoFixture f;
        const auto escolher = [&f] {
            return EscolhaDoHub::escolher(f.vinculacaoService(), TabelaDeFontes::padrao());
        };
        QCOMPARE(falhaDe(escolher()), QStringLiteral("Aplicativo não está vinculado."));
        // A deleted pairing counts as none.
        const VinculacaoModel v = f.vincular(AplicativoEnum::lojaDemo);
        f.vinculacaoService()->remove(v);
        QCOMPARE(falhaDe(escolher()), QStringLiteral("Aplicativo não está vinculado."));
    }

    // The service chooses once; a failed choice fails every lookup the same way, and
    // lookups made before the choice is known wait for it.
    void servicoPropagaFalhaDaEscolha() {
        ProdutoFixture f;
        const auto servico = f.produtoService();
        // QCoro tasks start when called, so both lookups are under way before either is awaited. A
        // task can only be moved, hence the std::move into falhaDe.
        auto a = servico->consultar(QStringLiteral("1"));
        auto b = servico->consultar(QStringLiteral("2"));
        QCOMPARE(falhaDe(std::move(a)), QStringLiteral("Aplicativo não está vinculado."));
        QCOMPARE(falhaDe(std::move(b)), QStringLiteral("Aplicativo não está vinculado."));
        // Pairing afterwards does not change the choice this service made.
        f.vincular(AplicativoEnum::lojaDemo);
        QCOMPARE(falhaDe(servico->consultar(QStringLiteral("1"))),
                 QStringLiteral("Aplicativo não está vinculado."));
        // A new service (a new screen) chooses again.
        const auto novo = f.produtoService();
        const auto produto = awaitTask(novo->consultar(QStringLiteral("1"))).produto;
        QVERIFY(produto);
        QCOMPARE(produto->descricao, QStringLiteral("Arroz Branco Tipo 1"));
    }

    // A pairing exists here, so the failure comes from the table having no row for the
    // application, and it reaches the caller through the lookup.
    void servicoUnsupported() {
        ProdutoFixture f;
        f.vincular(AplicativoEnum::pavo);
        const auto servico = f.produtoService();
        QCOMPARE(falhaDe(servico->consultar(QStringLiteral("1"))),
                 QStringLiteral("Aplicativo não suportado."));
    }

    // The scale-label layout comes from the app's customisation in memory, as the
    // customisation screen leaves it, whatever the file holds: a change shows at the next
    // scan of the same service.
    void layoutDaCustomizacaoEmMemoria() {
        FakeHttpServer servidor;
        // 204 is the source's answer for an unknown code, so no scan finds a product and each
        // leaves one request to inspect.
        servidor.respond = [](const HttpRequest&) { return HttpResponse{204, "No Content", {}}; };
        ProdutoFixture f;
        f.vincular(AplicativoEnum::velto, QStringLiteral("127.0.0.1"),
                   QString::number(servidor.port()), true);
        // The file holds the layout switched on.
        const auto arquivo =
            std::make_shared<CustomizacaoService>(std::make_shared<CustomizacaoRepositoryLocal>());
        // Only ativo is set: the later request for 123 shows that the default layout takes five
        // item digits (2 00123 001890 0) and uses the item number as key.
        CustomizacaoModel salva;
        salva.base = BaseModel::novo();
        salva.etiqueta.ativo = true;
        arquivo->saveOrUpdate(salva);
        AppController app(arquivo);
        const auto servico = f.produtoService(&app);
        const QString etiqueta = QStringLiteral("2001230018900");

        // Before the app has read its customisation, the file's layout.
        QVERIFY(!awaitTask(servico->consultar(etiqueta)).produto);
        awaitTask(app.carregarAsync());
        QVERIFY(app.customizacao()->etiquetaAtiva());
        // Changed in memory and not saved by this test, so the file still says on: the next scan
        // asking for the whole label proves that memory wins.
        app.customizacao()->setEtiquetaAtiva(false);
        QVERIFY(!awaitTask(servico->consultar(etiqueta)).produto);
        app.customizacao()->setEtiquetaAtiva(true);
        QVERIFY(!awaitTask(servico->consultar(etiqueta)).produto);

        const QList<HttpRequest>& pedidos = servidor.requests();
        // Three scans, three requests: a label whose key is not found is not asked for again by
        // its full digits.
        QCOMPARE(pedidos.size(), 3);
        QVERIFY(pedidos.at(0).target.endsWith("/123"));
        QVERIFY(pedidos.at(1).target.endsWith(etiqueta.toUtf8()));
        QVERIFY(pedidos.at(2).target.endsWith("/123"));
    }

    // Codes no product can have are not found at once: no source is asked.
    void codigosSemConsulta_data() {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<bool>("consulta");
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("blank") << QStringLiteral("   ") << false;
        QTest::newRow("tab") << QStringLiteral("\t") << false;
        QTest::newRow("NUL inside")
            << QStringLiteral("7891000000001") + QChar(0) + QStringLiteral("junk") << false;
        // The literal is split because a hex escape swallows every hex digit after it: unsplit,
        // \x1b91 would be read as one escape.
        QTest::newRow("escape") << QStringLiteral(
                                       "78\x1b"
                                       "91")
                                << false;
        QTest::newRow("group separator") << QStringLiteral(
                                                "0107891\x1d"
                                                "10L1")
                                         << false;
        QTest::newRow("line feed inside") << QStringLiteral("3972\n15061622") << false;
        QTest::newRow("BEL inside") << QStringLiteral("3972\a15061622") << false;
        // U+202E is a format character, not a control one, and draws nothing, so a test for
        // control characters alone would let it through.
        QTest::newRow("right-to-left override")
            << QStringLiteral("3972") + QChar(0x202E) + QStringLiteral("15061622") << false;
        // The counter-check: without a row that reaches the server, zero requests could also mean
        // a source that was not connected.
        QTest::newRow("a barcode") << QStringLiteral("7891000000001") << true;
    }
    void codigosSemConsulta() {
        QFETCH(QString, codigo);
        QFETCH(bool, consulta);
        FakeHttpServer servidor;
        servidor.respond = [](const HttpRequest&) { return HttpResponse{204, "No Content", {}}; };
        ProdutoFixture f;
        f.vincular(AplicativoEnum::velto, QStringLiteral("127.0.0.1"),
                   QString::number(servidor.port()), true);
        const auto servico = f.produtoService();
        // The server answers 204 to everything, so the result is no product in every row; the
        // request count is what tells a refused code from an asked one.
        QVERIFY(!awaitTask(servico->consultar(codigo)).produto);
        QCOMPARE(servidor.requests().size(), consulta ? 1 : 0);
    }

    // A GS1 2D code: the text as scanned first (unless it cannot be asked for), then, only
    // when nothing was found, the GTIN of its AI (01); the batch and expiry come along.
    void gs1PeloGtin_data() {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QStringList>("conhecidos");
        QTest::addColumn<QStringList>("pedidos");
        QTest::addColumn<QString>("encontrado");
        QTest::addColumn<QString>("lote");
        QTest::addColumn<QString>("validade");
        // The group separator closes a field of variable length; as a control character it also
        // bars the scanned text from being asked for.
        const QString gs(QChar(0x1d));
        // (01) holds a 14-digit GTIN, (17) the expiry as year, month and day, so 271231 is
        // 31/12/2027, and (10) the batch. The zero in front of the GTIN is dropped: 07891000100103
        // is asked as 7891000100103.
        const QString parenteses = QStringLiteral("(01)07891000100103(17)271231(10)L23");
        QTest::newRow("parentheses, unknown as scanned")
            << parenteses << QStringList{"7891000100103"}
            << QStringList{parenteses, "7891000100103"} << "7891000100103"
            << "L23"
            << "31/12/2027";
        // The separator ends batch L23, so the (21) serial S1 does not run into it.
        QTest::newRow("raw with separators: only the GTIN is asked")
            << "]d20107891000100103"
               "17271231"
               "10L23" +
                   gs + "21S1"
            << QStringList{"7891000100103"} << QStringList{"7891000100103"} << "7891000100103"
            << "L23"
            << "31/12/2027";
        QTest::newRow("prefix, no separator: asked as scanned first, without the prefix")
            << "]Q30107891000100103" << QStringList{"7891000100103"}
            << QStringList{"0107891000100103", "7891000100103"} << "7891000100103"
            << ""
            << "";
        // (01) takes 14 digits and (17) six, so both end without a separator; (10) has no fixed
        // length and runs to the end of the text.
        QTest::newRow("raw without any separator")
            << "01078910001001031727123110L23" << QStringList{"7891000100103"}
            << QStringList{"01078910001001031727123110L23", "7891000100103"} << "7891000100103"
            << "L23"
            << "31/12/2027";
        QTest::newRow("EAN-13 after its AIM identifier: asked once, without it")
            << "]E07891000100103" << QStringList{"7891000100103"} << QStringList{"7891000100103"}
            << "7891000100103"
            << ""
            << "";
        // Six leading zeros go, not one: dropping just the first would ask for 0000096385074.
        QTest::newRow("GTIN-8 inside a GTIN-14: asked by its eight digits")
            << "(01)00000096385074" << QStringList{"96385074"}
            << QStringList{"(01)00000096385074", "96385074"} << "96385074"
            << ""
            << "";
        // The code carries batch and expiry, yet lote and validade stay empty: they come along
        // only when the product is found by its GTIN.
        QTest::newRow("known as scanned: no second request, no batch shown")
            << parenteses << QStringList{parenteses} << QStringList{parenteses} << parenteses << ""
            << "";
        // The first digit is 1, part of the number: taking it off would leave a code whose check
        // digit no longer fits.
        QTest::newRow("GTIN-14 with an indicator asked as it is")
            << "(01)17891000100100" << QStringList{"17891000100100"}
            << QStringList{"(01)17891000100100", "17891000100100"} << "17891000100100"
            << ""
            << "";
        QTest::newRow("GTIN unknown too")
            << "(01)07891000100103" << QStringList{}
            << QStringList{"(01)07891000100103", "7891000100103"} << ""
            << ""
            << "";
        // (01) needs 14 digits and the separator cuts it to 07891. The server does know 7891, so a
        // loose reading of the short field would show up as a request.
        QTest::newRow("malformed, with a separator: nothing asked")
            << "0107891" + gs + "10L1" << QStringList{"7891"} << QStringList{} << ""
            << ""
            << "";
        QTest::newRow("plain code: asked once")
            << "7891000100103" << QStringList{} << QStringList{"7891000100103"} << ""
            << ""
            << "";
    }
    void gs1PeloGtin() {
        QFETCH(QString, codigo);
        QFETCH(QStringList, conhecidos);
        QFETCH(QStringList, pedidos);
        QFETCH(QString, encontrado);
        QFETCH(QString, lote);
        QFETCH(QString, validade);
        FakeHttpServer servidor;
        QStringList pedidosFeitos;
        servidor.respond = [&](const HttpRequest& p) {
            // The code is the last part of the path; percent-decoding brings back characters such
            // as the parentheses if the request encoded them.
            const QString pedido =
                QUrl::fromPercentEncoding(p.target.mid(p.target.lastIndexOf('/') + 1));
            pedidosFeitos << pedido;
            if (!conhecidos.contains(pedido))
                return HttpResponse{204, "No Content", {}};
            // The answer repeats the requested code as codigoBarra, so the comparison with
            // encontrado tells which request found the product.
            const QJsonObject produto{{"descricao", "Café Torrado 500 g"},
                                      {"preco", 21.9},
                                      {"codigoBarra", pedido},
                                      {"unidade", "UN"}};
            return HttpResponse{200, "OK", QJsonDocument(produto).toJson()};
        };
        ProdutoFixture f;
        f.vincular(AplicativoEnum::velto, QStringLiteral("127.0.0.1"),
                   QString::number(servidor.port()), true);
        const auto servico = f.produtoService();

        const std::optional<ProdutoModel> produto = awaitTask(servico->consultar(codigo)).produto;

        // Compares whole lists, so an extra, missing or swapped request fails even when the right
        // product was found.
        QCOMPARE(pedidosFeitos, pedidos);
        QCOMPARE(produto.has_value(), !encontrado.isEmpty());
        if (!produto)
            return;
        QCOMPARE(produto->codigoBarra, encontrado);
        std::unique_ptr<ProdutoStore> store(ProdutoStoreFactory::fromModel(*produto));
        QCOMPARE(store->lote(), lote);
        QCOMPARE(store->validade(), validade);
    }

    void servicoSobreviveAoDono() {
        ProdutoFixture f;
        f.vincular(AplicativoEnum::lojaDemo);
        auto servico = f.produtoService();
        auto busca = servico->consultar(QStringLiteral("3"));
        // The test lets go of its service while the task is in hand; the lookup must hold whatever
        // it still needs, since nothing here keeps the service alive.
        servico.reset();
        const auto produto = awaitTask(std::move(busca)).produto;
        QVERIFY(produto);
        QVERIFY(!produto->imagem.bytesImagemPrincipal && !produto->imagem.urlImagemPrincipal);
    }
};

QTEST_MAIN(TstProdutoHub)
#include "tst_produto_hub.moc"
