#include "await_task.h"
#include "core/async.h"
#include "core/imagem_repository_local.h"
#include "core/vinculacao_repository_local.h"
#include "fake_voz.h"
#include "home/home_controller.h"
#include "home/leitor_de_preco.h"
#include "support/home_fakes.h"
#include "temp_data_dir.h"

#include <QSignalSpy>
#include <QTest>

// The price read aloud on the price-check screen: each product shown is said once the
// switch is on, and nothing else is.
class TstLeitorDePreco : public QObject {
    Q_OBJECT

    std::unique_ptr<TempDataDir> m_dir;
    std::shared_ptr<FakeProdutoService> m_produtos;
    std::shared_ptr<FakeDialogs> m_dialogs;

    HomeController* tela() {
        auto vinculacao =
            std::make_shared<VinculacaoService>(std::make_shared<VinculacaoRepositoryLocal>());
        auto imagens = std::make_shared<ImagemService>(std::make_shared<ImagemRepositoryLocal>());
        return new HomeController(vinculacao, std::make_shared<FakeHomeService>(), imagens,
                                  m_produtos, std::make_shared<FakeNavigator>(), m_dialogs, nullptr,
                                  nullptr, HomeTimings{}, this);
    }

private Q_SLOTS:
    void init() {
        m_dir = std::make_unique<TempDataDir>();
        m_produtos = std::make_shared<FakeProdutoService>();
        m_dialogs = std::make_shared<FakeDialogs>();
        m_produtos->produtos.insert("1",
                                    FakeProdutoService::produto("1", "Arroz Branco Tipo 1", 18.9));
        ProdutoModel fardo = FakeProdutoService::produto("3", "Arroz Branco 5kg", 24.75);
        fardo.unidade = QStringLiteral("FD");
        m_produtos->produtos.insert("3", fardo);
        ProdutoModel queijo = FakeProdutoService::produto("2", "Queijo Prato", 25.47);
        queijo.unidade = QStringLiteral("KG");
        queijo.totalEtiqueta = 18.9;
        queijo.pesoEtiquetaKg = 0.742;
        m_produtos->produtos.insert("2", queijo);
        m_produtos->produtos.insert("caro",
                                    FakeProdutoService::produto("caro", "Trator", 1500000.0));
    }
    void cleanup() {
        qDeleteAll(findChildren<HomeController*>());
        m_dir.reset();
    }

    void dizCadaProdutoMostrado() {
        FakeVoz voz;
        voz.encontrar(true);
        CustomizacaoStore customizacao;
        customizacao.setLerPrecoEmVoz(true);
        HomeController* c = tela();
        new LeitorDePreco(c, &voz, &customizacao);

        awaitTask(c->buscarProduto(QStringLiteral("1")));
        QVERIFY(c->mostrarProduto());
        QTRY_COMPARE(
            voz.falados(),
            QStringList{"Arroz Branco Tipo 1, dezoito reais e noventa centavos a unidade"});
        // The same code again is said again: the shopper scanned it again.
        awaitTask(c->buscarProduto(QStringLiteral("1")));
        QTRY_COMPARE(voz.falados().size(), 2);
        awaitTask(c->buscarProduto(QStringLiteral("3")));
        QTRY_COMPARE(voz.falados().size(), 3);
        QCOMPARE(voz.falados().last(),
                 QStringLiteral("Arroz Branco cinco quilos, vinte e quatro reais e setenta e "
                                "cinco centavos o fardo"));

        // Not found is said too; a price beyond words is not; the next product still is.
        awaitTask(c->buscarProduto(QStringLiteral("9")));
        QTRY_COMPARE(voz.falados().size(), 4);
        QCOMPARE(voz.falados().last(), QStringLiteral("Produto não encontrado"));
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("fora do que a voz")));
        awaitTask(c->buscarProduto(QStringLiteral("caro")));
        QCoreApplication::processEvents();
        awaitTask(c->buscarProduto(QStringLiteral("1")));
        QTRY_COMPARE(voz.falados().size(), 5);
        QCOMPARE(voz.falados().last(), voz.falados().first());
    }

    // The not-found notice stays up a few seconds; a product scanned in between and then
    // an unknown code again: "not found" is said again and cuts off the price, which is
    // no longer on screen.
    void naoEncontradoDepoisDeProdutoCortaOPreco() {
        FakeVoz voz;
        voz.encontrar(true);
        CustomizacaoStore customizacao;
        customizacao.setLerPrecoEmVoz(true);
        HomeController* c = tela();
        new LeitorDePreco(c, &voz, &customizacao);

        awaitTask(c->buscarProduto(QStringLiteral("9")));
        QVERIFY(c->mostrarMensagem());
        awaitTask(c->buscarProduto(QStringLiteral("1")));
        QTRY_COMPARE(voz.falados().size(), 2);
        awaitTask(c->buscarProduto(QStringLiteral("8")));
        QVERIFY(c->mostrarMensagem());
        QCoreApplication::processEvents();
        QCOMPARE(voz.falados(),
                 (QStringList{"Produto não encontrado",
                              "Arroz Branco Tipo 1, dezoito reais e noventa centavos a unidade",
                              "Produto não encontrado"}));
    }

    // A failed lookup opens the error dialog: the price of the product before is stopped,
    // and a product whose turn comes while the dialog is open is not said.
    void erroCalaAVoz() {
        FakeVoz voz;
        voz.encontrar(true);
        CustomizacaoStore customizacao;
        customizacao.setLerPrecoEmVoz(true);
        m_dialogs->holdErrors = true;
        HomeController* c = tela();
        new LeitorDePreco(c, &voz, &customizacao);

        awaitTask(c->buscarProduto(QStringLiteral("1")));
        QTRY_COMPARE(voz.falados().size(), 1);
        QCOMPARE(voz.caladas, 0);
        // A product and at once a failure: the product is not said, the failure silences.
        awaitTask(c->buscarProduto(QStringLiteral("3")));
        spawn(c->buscarProduto(QStringLiteral("falha1")));
        QTRY_VERIFY(c->erroAberto());
        QCOMPARE(voz.caladas, 1);
        QCoreApplication::processEvents();
        QCOMPARE(voz.falados().size(), 1);
        // The next scan closes the dialog and is said.
        awaitTask(c->buscarProduto(QStringLiteral("3")));
        QVERIFY(!c->erroAberto());
        QTRY_COMPARE(voz.falados().size(), 2);
        QCOMPARE(voz.caladas, 1);

        // Switched off: an error stops nothing (nothing is being said).
        customizacao.setLerPrecoEmVoz(false);
        spawn(c->buscarProduto(QStringLiteral("falha2")));
        QTRY_VERIFY(c->erroAberto());
        QCOMPARE(voz.caladas, 1);
        c->fecharErro();
    }

    // A scale's label: the total first, then the price per kilo and the weight.
    void dizOQueAEtiquetaDiz() {
        FakeVoz voz;
        voz.encontrar(true);
        CustomizacaoStore customizacao;
        customizacao.setLerPrecoEmVoz(true);
        HomeController* c = tela();
        new LeitorDePreco(c, &voz, &customizacao);
        awaitTask(c->buscarProduto(QStringLiteral("2")));
        QTRY_COMPARE(voz.falados(),
                     QStringList{"Queijo Prato, total dezoito reais e noventa centavos, vinte e "
                                 "cinco reais e quarenta e sete centavos o quilo, peso setecentos "
                                 "e quarenta e dois gramas"});
    }

    void desligadoNaoDizNemProcuraVoz() {
        FakeVoz voz;
        CustomizacaoStore customizacao;
        HomeController* c = tela();
        new LeitorDePreco(c, &voz, &customizacao);
        QCOMPARE(voz.verificacoes, 0);
        awaitTask(c->buscarProduto(QStringLiteral("1")));
        // The next found product is said only once the switch is on: a turn of the event
        // loop has run for the first one by the time the second is shown.
        customizacao.setLerPrecoEmVoz(true);
        QCOMPARE(voz.verificacoes, 1);
        voz.encontrar(true);
        awaitTask(c->buscarProduto(QStringLiteral("3")));
        QTRY_COMPARE(voz.falados().size(), 1);
        QVERIFY(voz.falados().first().startsWith(QStringLiteral("Arroz Branco cinco quilos")));
        // Switched off again: neither a product nor a code not found is said.
        customizacao.setLerPrecoEmVoz(false);
        awaitTask(c->buscarProduto(QStringLiteral("9")));
        awaitTask(c->buscarProduto(QStringLiteral("1")));
        QCoreApplication::processEvents();
        QCOMPARE(voz.falados().size(), 1);
    }

    void ligadoProcuraAVozAoAbrir() {
        FakeVoz voz;
        CustomizacaoStore customizacao;
        customizacao.setLerPrecoEmVoz(true);
        HomeController* c = tela();
        new LeitorDePreco(c, &voz, &customizacao);
        QCOMPARE(voz.verificacoes, 1);
        // Without any customisation store (a screen alone) nothing is said.
        HomeController* sozinha = tela();
        new LeitorDePreco(sozinha, &voz, nullptr);
        awaitTask(sozinha->buscarProduto(QStringLiteral("1")));
        QVERIFY(sozinha->mostrarProduto());
        QCoreApplication::processEvents();
        QVERIFY(voz.falados().isEmpty());
    }
};

QTEST_MAIN(TstLeitorDePreco)
#include "tst_leitor_de_preco.moc"
