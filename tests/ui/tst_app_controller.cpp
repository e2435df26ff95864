/*
 * Checks how the customisation gets from storage into the store that the screens read. Most cases
 * build an AppController on a service, load, and compare the store's colours and picture time with
 * what was saved or with the defaults. The real service works on a database in a temporary
 * directory, while a failing one shows what a read error leaves behind. The last case covers the
 * registered instance that QML receives.
 */
#include "core/customizacao_repository_local.h"
#include "pending.h"
#include "temp_data_dir.h"
#include "ui/app_controller.h"

#include <QSignalSpy>
#include <QTest>

namespace {
// Fails at getFirst, the read that loading depends on; the other overrides just satisfy the
// interface.
class FailingService : public ICustomizacaoService {
public:
    std::optional<CustomizacaoModel> getFirst() override {
        throw Exception(QStringLiteral("disco indisponível"));
    }
    QList<CustomizacaoModel> getAll() override { return {}; }
    CustomizacaoModel saveOrUpdate(CustomizacaoModel r) override { return r; }
    void remove(CustomizacaoModel) override {}
};

// Gives an empty string when there was no failure, so a comparison with QString() passes on
// success and otherwise prints the failure's own text.
QString failureText(std::exception_ptr failure) {
    if (!failure)
        return {};
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return exceptionText(e);
    }
}

std::shared_ptr<CustomizacaoService> realService() {
    return std::make_shared<CustomizacaoService>(std::make_shared<CustomizacaoRepositoryLocal>());
}
}  // namespace

// The customisation every screen reads: loaded into the one store the screens are bound to.
class TestAppController : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void storedValuesGoIntoTheSameStore() {
        // Comes before the service: its constructor points the data directory elsewhere and resets
        // the database handle. Being declared first, it is also destroyed last.
        TempDataDir dir;
        auto service = realService();
        CustomizacaoModel stored;
        stored.base = BaseModel::novo();
        stored.corPrimaria = 0xFF112233;
        stored.corSecundaria = 0xFF445566;
        stored.tempoImagem = 7;
        const CustomizacaoModel salvo = service->saveOrUpdate(stored);

        AppController controller(service);
        CustomizacaoStore* store = controller.customizacao();
        // The spy starts before the load, so the count of 1 below means that loading changed the
        // colour once, with no intermediate value shown to the screens.
        QSignalSpy primaria(store, &CustomizacaoStore::corPrimariaChanged);
        const auto p = follow(controller.carregarAsync());
        QTRY_VERIFY(p->done);
        QCOMPARE(failureText(p->failure), QString());

        QCOMPARE(controller.customizacao(), store);
        QCOMPARE(primaria.count(), 1);
        QCOMPARE(store->corPrimaria(), QColor::fromRgba(0xFF112233));
        QCOMPARE(store->corSecundaria(), QColor::fromRgba(0xFF445566));
        QCOMPARE(store->tempoImagem(), 7);
        QCOMPARE(store->base().id, salvo.base.id);
    }

    void nothingStoredKeepsDefaults() {
        TempDataDir dir;
        AppController controller(realService());
        const auto p = follow(controller.carregarAsync());
        QTRY_VERIFY(p->done);
        QVERIFY(!p->failure);
        QCOMPARE(controller.customizacao()->corPrimaria(), QColor::fromRgba(0xFF4237B3));
        QCOMPARE(controller.customizacao()->corSecundaria(), QColor::fromRgba(0xFFFFFFFF));
        QCOMPARE(controller.customizacao()->tempoImagem(), 2);
    }

    void failingReadIsPrintedAndDefaultsStay() {
        AppController controller(std::make_shared<FailingService>());
        // Expected messages must be announced before the call. The pattern "." accepts any further
        // warning that has at least one character.
        QTest::ignoreMessage(QtWarningMsg, "disco indisponível");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(".")));
        controller.carregar();
        QCOMPARE(controller.customizacao()->corPrimaria(), QColor::fromRgba(0xFF4237B3));
        QCOMPARE(controller.customizacao()->tempoImagem(), 2);
    }

    void qmlGetsTheRegisteredInstance() {
        AppController controller(nullptr);
        AppController::setInstance(&controller);
        QCOMPARE(AppController::create(nullptr, nullptr), &controller);
        // The controller is a local, so the registration is withdrawn before it goes out of scope
        // and leaves a dangling pointer.
        AppController::setInstance(nullptr);
    }
};

QTEST_MAIN(TestAppController)
#include "tst_app_controller.moc"
