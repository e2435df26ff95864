/*
 * Builds a working injector, router and Modular singleton around shared recording fakes, so that
 * screens under test resolve their controllers as usual while the test reads what they did. The
 * constructor wires everything and the destructor withdraws the singleton. Two helpers then set
 * the scene: one builds a controller by hand around a fake client, bypassing the injector, and the
 * other writes a pairing through the service the injector resolves.
 */
#pragma once

#include "app/produto_module.h"
#include "fake_dialogs.h"
#include "fake_navigator.h"
#include "fakes.h"
#include "modular/injector.h"
#include "modular/modular.h"
#include "modular/router.h"
#include "temp_data_dir.h"
#include "vinculacao/empresa_vinculada_module.h"
#include "vinculacao/vinculacao_controller.h"
#include "vinculacao/vinculacao_module.h"

#include <QObject>
#include <memory>

// The pairing screens' surroundings for tests: a private data directory, the real modules
// with recording navigator and dialogs, and the Modular singleton the screens ask for
// their controllers.
class Ambiente : public QObject {
    Q_OBJECT
    Q_PROPERTY(FakeNavigator* navegador READ navegador CONSTANT)
    Q_PROPERTY(FakeDialogs* dialogos READ dialogos CONSTANT)
    Q_PROPERTY(FakeApiVinculacao* api READ api NOTIFY apiChanged)
public:
    class TesteModule : public Module {
    public:
        explicit TesteModule(Ambiente* a) : m_a(a) {}
        QString name() const override { return QStringLiteral("TesteModule"); }
        void binds(Binds& b) const override {
            // Copying the pointer lets the factories capture the Ambiente alone; using m_a inside
            // them would capture this module and tie them to its lifetime.
            Ambiente* a = m_a;
            // Each resolution returns the same shared fake, read when asked for, so a screen's
            // calls show up in the object the test inspects.
            b.factory<INavigator>([a](Injector&) { return a->m_navegador; });
            b.factory<IDialogs>([a](Injector&) { return a->m_dialogos; });
        }

    private:
        Ambiente* m_a;
    };

    Ambiente() {
        m_injector.addModuleType(QStringLiteral("TesteModule"),
                                 [this] { return std::make_unique<TesteModule>(this); });
        m_injector.addModuleType(QStringLiteral("VinculacaoModule"),
                                 [] { return std::make_unique<VinculacaoModule>(); });
        m_injector.addModuleType(QStringLiteral("EmpresaVinculadaModule"),
                                 [] { return std::make_unique<EmpresaVinculadaModule>(); });
        m_injector.addModuleType(QStringLiteral("ProdutoModule"),
                                 [] { return std::make_unique<ProdutoModule>(); });
        m_injector.registerModule(QStringLiteral("TesteModule"));
        m_injector.registerModule(QStringLiteral("VinculacaoModule"));
        m_injector.registerModule(QStringLiteral("EmpresaVinculadaModule"));
        // The app's root module imports the price source's bindings for every screen.
        m_injector.registerModule(QStringLiteral("ProdutoModule"));
        m_router = std::make_unique<Router>(&m_injector, QStringLiteral("TesteModule"));
        m_modular = std::make_unique<Modular>(&m_injector, m_router.get());
        Modular::setInstance(m_modular.get());
    }
    // Runs before the members are destroyed, so the singleton never points at a Modular that is
    // gone.
    ~Ambiente() override { Modular::setInstance(nullptr); }

    FakeNavigator* navegador() const { return m_navegador.get(); }
    FakeDialogs* dialogos() const { return m_dialogos.get(); }
    FakeApiVinculacao* api() const { return m_api; }
    Injector& injector() { return m_injector; }

    // A pairing screen controller whose service client is a recording fake (api).
    Q_INVOKABLE QObject* controllerFalso() {
        // The controller takes ownership through the unique_ptr below; m_api only observes the
        // latest fake, and a further call replaces it.
        m_api = new FakeApiVinculacao;
        Q_EMIT apiChanged();
        auto* c = new VinculacaoController(
            std::unique_ptr<IApiVinculacao>(m_api),
            [](const DadosAplicativo&) -> QCoro::Task<> { co_return; }, m_dialogos);
        // The controller has no parent, so the QML engine may collect it, and the fake with it,
        // once no script refers to it.
        QJSEngine::setObjectOwnership(c, QJSEngine::JavaScriptOwnership);
        return c;
    }

    // Stores a pairing as the service would push it.
    Q_INVOKABLE void armazenarVinculacao(bool servidorLocal) {
        DadosAplicativo d;
        d.idVinculacaoAplicativo = QStringLiteral("77");
        d.cpfCnpj = QStringLiteral("11444777000161");
        d.nomeEmpresa = QStringLiteral("Supermercado Bom Preço Ltda");
        d.idCliente = 4321;
        d.aplicativo = servidorLocal ? AplicativoEnum::dorsa : AplicativoEnum::velto;
        // With false, host and port keep their defaults and only the application differs.
        if (servidorLocal) {
            d.host = QStringLiteral("192.168.0.10");
            d.porta = QStringLiteral("5432");
        }
        d.detalhes =
            QVariantMap{{QStringLiteral("NomeAplicativo"),
                         servidorLocal ? QStringLiteral("Dorsa") : QStringLiteral("Velto")}};
        auto service = m_injector.get<IVinculacaoService>();
        // Service and data are passed as parameters, not captured: a coroutine keeps its
        // parameters in its frame, while the lambda object itself is a temporary.
        spawn([](std::shared_ptr<IVinculacaoService> s, DadosAplicativo d) -> QCoro::Task<> {
            QCoro::Task<QList<VinculacaoModel>> lidas = s->getAll();
            const QList<VinculacaoModel> antigas = co_await std::move(lidas);
            // Old pairings go first: with two stored, both are removed and one remains after the
            // save.
            for (const VinculacaoModel& v : antigas) {
                QCoro::Task<> removida = s->remove(v);
                co_await std::move(removida);
            }
            QCoro::Task<VinculacaoModel> salva =
                s->saveOrUpdate(VinculacaoRecebida::paraModelo(BaseModel::novo(), d));
            co_await std::move(salva);
        }(service, d));
    }

Q_SIGNALS:
    void apiChanged();

private:
    // Members are destroyed in reverse order: Modular and the router go before the injector they
    // point to, and the data directory goes last.
    TempDataDir m_dir;
    std::shared_ptr<FakeNavigator> m_navegador = std::make_shared<FakeNavigator>();
    std::shared_ptr<FakeDialogs> m_dialogos = std::make_shared<FakeDialogs>();
    // Not owned, and null until controllerFalso is called.
    FakeApiVinculacao* m_api = nullptr;
    Injector m_injector;
    std::unique_ptr<Router> m_router;
    std::unique_ptr<Modular> m_modular;
};
