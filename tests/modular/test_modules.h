/*
 * Gives the module tests an application tree they can navigate without the real screens or
 * storage. addKioskModules registers one TestModule factory per module name, and the routes refer
 * to each other by those names, so the modules may be added in any order. The pairing service
 * bound in the tree is the caller's FakeVinculacaoService, so a test changes its fields at any
 * time and the next read sees them. Probe and SharedProbe stand for the two kinds of object
 * binding, a new object per lookup and a single shared one.
 */
#pragma once

#include "core/async.h"
#include "core/exception.h"
#include "core/vinculacao_repository_local.h"
#include "modular/injector.h"

#include <QObject>
#include <QThread>
#include <functional>

// A pairing service kept in memory: the test decides whether there is a pairing and
// whether reading it fails.
class FakeVinculacaoService : public IVinculacaoService {
public:
    // What getFirst() returns; an empty value means there is no pairing.
    std::optional<VinculacaoModel> record;
    bool failRead = false;
    int reads = 0;
    // Goes up after the delay while `reads` goes up before it, so a test can wait for a slow read
    // to end. A read that fails counts as finished too.
    int finishedReads = 0;
    int delayMs = 0;

    std::optional<VinculacaoModel> getFirst() override {
        ++reads;
        // A slow disk: the read holds the calling thread.
        if (delayMs > 0)
            QThread::msleep(delayMs);
        ++finishedReads;
        if (failRead)
            throw DatabaseException(QStringLiteral("disco ilegível"));
        return record;
    }
    // Neither counted, delayed nor made to fail: those settings act on getFirst() only.
    QList<VinculacaoModel> getAll() override {
        return record ? QList<VinculacaoModel>{*record} : QList<VinculacaoModel>{};
    }
    VinculacaoModel saveOrUpdate(VinculacaoModel r) override {
        // A creation time already set is kept, so saving a record again does not make it look new.
        if (!r.base.dataHoraCriado)
            r.base.setDataHoraCriado();
        record = r;
        return r;
    }
    void remove(VinculacaoModel) override { record.reset(); }
};

// A controller-like object for lookups.
class Probe : public QObject {
    Q_OBJECT
public:
    explicit Probe(QObject* parent = nullptr) : QObject(parent) {}
};

class SharedProbe : public QObject {
    Q_OBJECT
public:
    explicit SharedProbe(QObject* parent = nullptr) : QObject(parent) { ++built; }
    // Static and never reset, so it runs on from test to test; compare it before and after instead
    // of expecting a fixed number.
    static inline int built = 0;
};

// A module put together from parts, so a test can rebuild the application's tree.
class TestModule : public Module {
public:
    TestModule(QString name, QStringList imports, QList<Route> routes,
               std::function<void(Binds&)> binds = {})
        : m_name(std::move(name)),
          m_imports(std::move(imports)),
          m_routes(std::move(routes)),
          m_binds(std::move(binds)) {}
    QString name() const override { return m_name; }
    QStringList imports() const override { return m_imports; }
    void binds(Binds& b) const override {
        // `binds` defaults to an empty std::function, and calling an empty one throws
        // std::bad_function_call.
        if (m_binds)
            m_binds(b);
    }
    QList<Route> routes() const override { return m_routes; }

private:
    QString m_name;
    QStringList m_imports;
    QList<Route> m_routes;
    std::function<void(Binds&)> m_binds;
};

inline QString screenUrl(const QString& name) {
    return QStringLiteral("qrc:/Test/%1.qml").arg(name);
}

// The kiosk's module tree with test screens, its pairing service the given fake.
inline void addKioskModules(Injector& injector, std::shared_ptr<FakeVinculacaoService> vinculacao) {
    const auto fade = Transition::FadeIn;
    // Takes over the raw pointer. The factory keeps it in a shared_ptr as a template and returns a
    // fresh copy on each call, so no two registrations share a module object.
    const auto add = [&injector](TestModule* m) {
        std::shared_ptr<TestModule> shared(m);
        injector.addModuleType(m->name(),
                               [shared] { return std::make_unique<TestModule>(*shared); });
    };
    // The guard is on "/" and the pairing route is mounted beside it without one. A refused route
    // can thus be sent to /vinculacao without meeting the guard again.
    add(new TestModule(
        QStringLiteral("AppModule"),
        {QStringLiteral("VinculacaoModule"), QStringLiteral("CustomizacaoModule")},
        {Route::moduleRouteByName(QStringLiteral("/"), QStringLiteral("SplashModule"), std::nullopt,
                                  {QStringLiteral("VinculacaoGuard")}),
         Route::moduleRouteByName(QStringLiteral("/vinculacao"),
                                  QStringLiteral("VinculacaoModule"))},
        [](Binds& b) {
            b.qobjectSingleton<SharedProbe>([](Injector&) { return new SharedProbe; });
        }));
    // /home is mounted inside the module at "/", so its full path stays "/home" while it lies
    // under the guarded route.
    add(new TestModule(
        QStringLiteral("SplashModule"),
        {QStringLiteral("VinculacaoModule"), QStringLiteral("ProdutoModule")},
        {Route::child(QStringLiteral("/"), screenUrl(QStringLiteral("SplashPage"))),
         Route::moduleRouteByName(QStringLiteral("/home"), QStringLiteral("HomeModule"))}));
    // Probe is bound here and not in the root, so it can be looked up only while this module is
    // registered.
    add(new TestModule(QStringLiteral("HomeModule"),
                       {QStringLiteral("ProdutoModule"), QStringLiteral("CustomizacaoModule")},
                       {Route::child(QStringLiteral("/"), screenUrl(QStringLiteral("HomePage"))),
                        Route::moduleRouteByName(QStringLiteral("/autenticacao"),
                                                 QStringLiteral("AutenticacaoModule"), fade)},
                       [](Binds& b) { b.qobject<Probe>([](Injector&) { return new Probe; }); }));
    add(new TestModule(
        QStringLiteral("AutenticacaoModule"), {},
        {Route::child(QStringLiteral("/"), screenUrl(QStringLiteral("AutenticacaoPage"))),
         Route::moduleRouteByName(QStringLiteral("/configuracao"),
                                  QStringLiteral("ConfiguracaoModule"), fade)}));
    // The two screens are children of the menu's own route, not its siblings. That is what lets
    // the router keep the menu open and swap only what is inside it.
    Route menu = Route::child(QStringLiteral("/"), screenUrl(QStringLiteral("ConfiguracaoPage")));
    menu.children = {Route::moduleRouteByName(QStringLiteral("/vinculacaoConfig"),
                                              QStringLiteral("EmpresaVinculadaModule"), fade),
                     Route::moduleRouteByName(QStringLiteral("/customizacao"),
                                              QStringLiteral("CustomizacaoModule"), fade)};
    add(new TestModule(QStringLiteral("ConfiguracaoModule"), {}, {menu}));
    add(new TestModule(
        QStringLiteral("CustomizacaoModule"), {QStringLiteral("RecortarImagemModule")},
        {Route::child(QStringLiteral("/"), screenUrl(QStringLiteral("CustomizacaoPage"))),
         Route::moduleRouteByName(QStringLiteral("/crop"), QStringLiteral("RecortarImagemModule"),
                                  fade)}));
    add(new TestModule(
        QStringLiteral("RecortarImagemModule"), {},
        {Route::child(QStringLiteral("/"), screenUrl(QStringLiteral("RecortarImagemPage")))}));
    add(new TestModule(
        QStringLiteral("EmpresaVinculadaModule"), {},
        {Route::child(QStringLiteral("/"), screenUrl(QStringLiteral("EmpresaVinculadaPage")))}));
    add(new TestModule(
        QStringLiteral("VinculacaoModule"), {},
        {Route::child(QStringLiteral("/"), screenUrl(QStringLiteral("VinculacaoPage")), fade)},
        [vinculacao](Binds& b) {
            // Bound as a factory, yet each lookup returns the same captured fake, which keeps the
            // test and the guard on one record.
            b.factory<IVinculacaoService>([vinculacao](Injector&) { return vinculacao; });
        }));
    // No routes and no bindings: it is there to be registered and released through the imports of
    // others.
    add(new TestModule(QStringLiteral("ProdutoModule"), {QStringLiteral("VinculacaoModule")}, {}));
}
