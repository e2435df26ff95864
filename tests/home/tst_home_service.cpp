#include "core/exception.h"
#include "home/home_service.h"
#include "support/run_task.h"

#include <QCoroSignal>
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

// Hands out its hub only when told to, like a choice that reads the database.
class Gate : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void open();
};

}  // namespace

class TstHomeService : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The watch waits for the source to be chosen and is ended with the service.
    void watchWaitsForChoiceAndEndsWithService() {
        auto hub = std::make_shared<RecordingHub>();
        Gate gate;
        int made = 0;
        auto service = std::make_unique<HomeService>(
            nullptr, [&]() -> QCoro::Task<std::shared_ptr<ProdutoHub>> {
                return [](Gate* g, std::shared_ptr<RecordingHub> h,
                          int* n) -> QCoro::Task<std::shared_ptr<ProdutoHub>> {
                    ++*n;
                    if (*n == 1)
                        co_await qCoro(g, &Gate::open);
                    co_return h;
                }(&gate, hub, &made);
            });
        VinculacaoModel v;
        v.dadosAplicativo.idVinculacaoAplicativo = QStringLiteral("vinc-1");
        QCoro::Task<> watch = service->monitorarVinculo([]() -> QCoro::Task<> { co_return; }, v);
        QVERIFY(hub->monitorados.isEmpty());
        Q_EMIT gate.open();
        test::run(std::move(watch));
        QCOMPARE(hub->monitorados, QStringList{"vinc-1"});

        // The connection test uses a source chosen anew and leaves the watch alone.
        QVERIFY(
            test::run(service->testarConexao(QStringLiteral("10.0.0.9"), QStringLiteral("5433"))));
        QCOMPARE(hub->testados, QStringList{"10.0.0.9:5433"});
        QCOMPARE(made, 2);

        const int before = hub->disposed;
        service.reset();
        QCOMPARE(hub->disposed, before + 1);
    }

    // A source that arrives after the screen has gone is ended at once, and no watch is
    // set up on it.
    void lateSourceIsDisposed() {
        auto hub = std::make_shared<RecordingHub>();
        Gate gate;
        auto service = std::make_unique<HomeService>(
            nullptr, [&]() -> QCoro::Task<std::shared_ptr<ProdutoHub>> {
                return [](Gate* g, std::shared_ptr<RecordingHub> h)
                           -> QCoro::Task<std::shared_ptr<ProdutoHub>> {
                    co_await qCoro(g, &Gate::open);
                    co_return h;
                }(&gate, hub);
            });
        VinculacaoModel v;
        QCoro::Task<> watch = service->monitorarVinculo([]() -> QCoro::Task<> { co_return; }, v);
        service->dispose();
        Q_EMIT gate.open();
        test::run(std::move(watch));
        QVERIFY(hub->monitorados.isEmpty());
        QCOMPARE(hub->disposed, 1);
    }

    // A failed choice fails the watch with the same failure.
    void failedChoice() {
        HomeService service(nullptr, []() -> QCoro::Task<std::shared_ptr<ProdutoHub>> {
            return []() -> QCoro::Task<std::shared_ptr<ProdutoHub>> {
                throw Exception(QStringLiteral("Aplicativo não suportado."));
                co_return std::shared_ptr<ProdutoHub>();
            }();
        });
        VinculacaoModel v;
        try {
            test::run(service.monitorarVinculo([]() -> QCoro::Task<> { co_return; }, v));
            QFAIL("no failure");
        } catch (const Exception& e) {
            QCOMPARE(e.toString(), QStringLiteral("Exception: Aplicativo não suportado."));
        }
    }
};

QTEST_GUILESS_MAIN(TstHomeService)
#include "tst_home_service.moc"
