#include "await_task.h"
#include "core/exception.h"
#include "core/vinculacao_repository_local.h"
#include "home/home_service.h"

#include <QCoroSignal>
#include <QPointer>
#include <QTest>

namespace {

// A price source that records what the service asks of it.
class RecordingHub : public ProdutoHub {
public:
    QCoro::Task<std::optional<ProdutoModel>> getProduto(QString) override { co_return {}; }
    QCoro::Task<> validarSenha(QString) override { co_return; }
    QCoro::Task<> monitorarVinculo(AcaoDesvinculado, VinculacaoModel v) override {
        monitorados << v.dadosAplicativo.idVinculacaoAplicativo;
        co_return;
    }
    QCoro::Task<bool> testarConexao(std::optional<QString> host,
                                    std::optional<QString> porta) override {
        testados << host.value_or("-") + u':' + porta.value_or("-");
        co_return true;
    }
    void dispose() override { ++disposed; }

    QStringList monitorados, testados;
    int disposed = 0;
};

// The stored pairing, read at once as the local file is; none when `vinculado` is false.
class StoredVinculacao : public IVinculacaoService {
public:
    explicit StoredVinculacao(bool vinculado = true) : m_vinculado(vinculado) {}
    std::optional<VinculacaoModel> getFirst() override {
        ++leituras;
        if (!m_vinculado)
            return std::nullopt;
        VinculacaoModel v;
        v.dadosAplicativo.aplicativo = AplicativoEnum::lojaDemo;
        return v;
    }
    QList<VinculacaoModel> getAll() override { return {}; }
    VinculacaoModel saveOrUpdate(VinculacaoModel v) override { return v; }
    void remove(VinculacaoModel) override {}

    int leituras = 0;

private:
    bool m_vinculado;
};

// A price source over the fakes: every choice gets the same recording hub.
std::shared_ptr<EscolhaDoHub> fonteSobre(std::shared_ptr<StoredVinculacao> vinculacao,
                                         std::shared_ptr<RecordingHub> hub) {
    const TabelaDeFontes tabela{
        {AplicativoEnum::lojaDemo, [hub](const std::shared_ptr<IVinculacaoService>&) {
             return std::static_pointer_cast<ProdutoHub>(hub);
         }}};
    return std::make_shared<EscolhaDoHub>(std::move(vinculacao), tabela);
}

}  // namespace

class TstHomeService : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The watch goes on the chosen source and is ended with the service.
    void watchGoesOnTheChoiceAndEndsWithService() {
        auto hub = std::make_shared<RecordingHub>();
        const auto vinculacao = std::make_shared<StoredVinculacao>();
        auto service = std::make_unique<HomeService>(fonteSobre(vinculacao, hub));
        VinculacaoModel v;
        v.dadosAplicativo.idVinculacaoAplicativo = QStringLiteral("vinc-1");
        QCoro::Task<> watch = service->monitorarVinculo([]() -> QCoro::Task<> { co_return; }, v);
        awaitTask(std::move(watch));
        QCOMPARE(hub->monitorados, QStringList{"vinc-1"});

        // The connection test uses a source chosen anew and leaves the watch alone.
        QVERIFY(
            awaitTask(service->testarConexao(QStringLiteral("10.0.0.9"), QStringLiteral("5433"))));
        QCOMPARE(hub->testados, QStringList{"10.0.0.9:5433"});
        QCOMPARE(vinculacao->leituras, 2);
        // The tested source is disposed after its test.
        QCOMPARE(hub->disposed, 1);

        const int before = hub->disposed;
        service.reset();
        QCOMPARE(hub->disposed, before + 1);
    }

    // The source of a screen that has gone is ended, and no watch is set up on it.
    void goneScreenSourceIsNotWatched() {
        auto hub = std::make_shared<RecordingHub>();
        auto service =
            std::make_unique<HomeService>(fonteSobre(std::make_shared<StoredVinculacao>(), hub));
        VinculacaoModel v;
        service->dispose();
        QCoro::Task<> watch = service->monitorarVinculo([]() -> QCoro::Task<> { co_return; }, v);
        awaitTask(std::move(watch));
        QVERIFY(hub->monitorados.isEmpty());
        QCOMPARE(hub->disposed, 1);
    }

    // A failed choice fails the watch and the connection test with its own failure: an
    // application no row serves, and no pairing at all.
    void failedChoice_data() {
        QTest::addColumn<bool>("vinculado");
        QTest::addColumn<QString>("falha");
        QTest::newRow("not served") << true << "Aplicativo não suportado.";
        QTest::newRow("not paired") << false << "Aplicativo não está vinculado.";
    }
    void failedChoice() {
        QFETCH(bool, vinculado);
        QFETCH(QString, falha);
        HomeService service(std::make_shared<EscolhaDoHub>(
            std::make_shared<StoredVinculacao>(vinculado), TabelaDeFontes{}));
        VinculacaoModel v;
        const auto falhaDe = [](QCoro::Task<> task) -> QString {
            try {
                awaitTask(std::move(task));
            } catch (const Exception& e) {
                return e.message();
            }
            return QStringLiteral("no failure");
        };
        QCOMPARE(falhaDe(service.monitorarVinculo([]() -> QCoro::Task<> { co_return; }, v)), falha);
        const auto teste = [&service]() -> QCoro::Task<> {
            QCoro::Task<bool> t = service.testarConexao(std::nullopt, std::nullopt);
            co_await std::move(t);
        };
        QCOMPARE(falhaDe(teste()), falha);
    }
};

QTEST_GUILESS_MAIN(TstHomeService)
#include "tst_home_service.moc"
