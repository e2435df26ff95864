// "Adding a price source" in docs/ARCHITECTURE.md, followed once with a throw-away source:
// its class, one table row (standing for the enum value a real source would add) and this
// test. Nothing else is edited: the lookups, the password check, the pairing watch and the
// connection test of every screen reach it through EscolhaDoHub.

#include "await_task.h"
#include "configuracao/autenticacao/autenticacao_service.h"
#include "core/codigo_nao_encontrado_repository_local.h"
#include "core/exception.h"
#include "core/vinculacao_repository_local.h"
#include "home/home_service.h"
#include "produto/escolha_do_hub.h"
#include "produto/produto_exceptions.h"
#include "produto/produto_service.h"
#include "produto/produto_service_com_registro.h"
#include "spawned_tasks.h"
#include "temp_data_dir.h"
#include "vinculacao_builder.h"

#include <QtTest>

namespace {

// The new source's own code: a price list held in memory, one password, and a server that
// answers only on port 7000.
class ProdutoHubLista : public ProdutoHub {
public:
    QCoro::Task<std::optional<ProdutoModel>> getProduto(QString codigoBarra) override {
        pedidos << codigoBarra;
        if (codigoBarra != QLatin1String("7890000000017"))
            co_return std::nullopt;
        ProdutoModel p;
        p.codigoBarra = codigoBarra;
        p.descricao = QStringLiteral("Feijão Carioca 1kg");
        p.unidade = QStringLiteral("UN");
        p.preco = 8.49;
        co_return p;
    }
    QCoro::Task<> validarSenha(QString senha) override {
        if (senha != QLatin1String("4321"))
            throw SenhaInvalidaException();
        co_return;
    }
    QCoro::Task<> monitorarVinculo(AcaoDesvinculado, VinculacaoModel vinculacao) override {
        monitorados << vinculacao.dadosAplicativo.idVinculacaoAplicativo;
        co_return;
    }
    QCoro::Task<bool> testarConexao(std::optional<QString>, std::optional<QString> porta) override {
        co_return porta == QStringLiteral("7000");
    }
    void dispose() override { ++descartes; }

    QStringList pedidos, monitorados;
    int descartes = 0;
};

}  // namespace

class TstFonteNova : public QObject {
    Q_OBJECT

    // Every source the new row made, in order.
    QList<std::shared_ptr<ProdutoHubLista>> m_feitas;

    TabelaDeFontes tabela() {
        return TabelaDeFontes::padrao().com(AplicativoEnum::pavo,
                                            [this](const std::shared_ptr<IVinculacaoService>&) {
                                                auto fonte = std::make_shared<ProdutoHubLista>();
                                                m_feitas << fonte;
                                                return std::static_pointer_cast<ProdutoHub>(fonte);
                                            });
    }

    static std::shared_ptr<IVinculacaoService> vincular(AplicativoEnum aplicativo) {
        auto servico =
            std::make_shared<VinculacaoService>(std::make_shared<VinculacaoRepositoryLocal>());
        VinculacaoBuilder()
            .aplicativo(aplicativo)
            .idVinculacao(QStringLiteral("vinc-nova"))
            .cpfCnpj(QStringLiteral("11.222.333/0001-81"))
            .saveTo(*servico);
        return servico;
    }

private Q_SLOTS:
    void init() { m_feitas.clear(); }
    void cleanupTestCase() { test::waitForSpawnedTasks(); }

    // Lookups, the not-found count, the password, the watch and the connection test, all
    // on the new source, each screen's object choosing it once.
    void cadaTelaUsaAFonteNova() {
        TempDataDir dados;
        const auto vinculacao = vincular(AplicativoEnum::pavo);
        const auto registro = std::make_shared<CodigoNaoEncontradoRepositoryLocal>();

        ProdutoServiceComRegistro produtos(
            std::make_shared<ProdutoService>(std::make_shared<EscolhaDoHub>(vinculacao, tabela())),
            registro, 0);
        const ConsultaProduto achado =
            awaitTask(produtos.consultar(QStringLiteral("7890000000017")));
        QVERIFY(achado.produto);
        QCOMPARE(achado.produto->descricao, QStringLiteral("Feijão Carioca 1kg"));
        const ConsultaProduto ausente = awaitTask(produtos.consultar(QStringLiteral("123")));
        QVERIFY(!ausente.produto);
        QCOMPARE(ausente.codigoConsultado, QStringLiteral("123"));
        QTRY_COMPARE(registro->listar().size(), 1);
        QCOMPARE(m_feitas.size(), 1);
        QCOMPARE(m_feitas[0]->pedidos, (QStringList{"7890000000017", "123"}));

        AutenticacaoService autenticacao(std::make_shared<EscolhaDoHub>(vinculacao, tabela()),
                                         vinculacao);
        awaitTask(autenticacao.validarSenha(QStringLiteral("4321")));
        QVERIFY_THROWS_EXCEPTION(SenhaInvalidaException,
                                 awaitTask(autenticacao.validarSenha(QStringLiteral("0000"))));

        {
            HomeService home(std::make_shared<EscolhaDoHub>(vinculacao, tabela()));
            VinculacaoModel v;
            v.dadosAplicativo.idVinculacaoAplicativo = QStringLiteral("vinc-nova");
            awaitTask(home.monitorarVinculo([]() -> QCoro::Task<> { co_return; }, v));
            QVERIFY(
                awaitTask(home.testarConexao(QStringLiteral("10.0.0.5"), QStringLiteral("7000"))));
            QVERIFY(
                !awaitTask(home.testarConexao(QStringLiteral("10.0.0.5"), QStringLiteral("7001"))));
        }
        // Lookups, password, watch, and one new source per connection test.
        QCOMPARE(m_feitas.size(), 5);
        QCOMPARE(m_feitas[2]->monitorados, QStringList{"vinc-nova"});
        // The watched source went with its screen; each tested one right after its test.
        for (int i = 2; i < 5; ++i)
            QCOMPARE(m_feitas[i]->descartes, 1);
    }

    // The shipped table does not serve that application: the row is what made it a source.
    void semALinhaNaoHaFonte() {
        TempDataDir dados;
        const auto vinculacao = vincular(AplicativoEnum::pavo);
        ProdutoService produtos(std::make_shared<EscolhaDoHub>(vinculacao));
        try {
            awaitTask(produtos.consultar(QStringLiteral("7890000000017")));
            QFAIL("no failure");
        } catch (const Exception& e) {
            QCOMPARE(e.message(), QStringLiteral("Aplicativo não suportado."));
        }
        QVERIFY(m_feitas.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TstFonteNova)
#include "tst_fonte_nova.moc"
