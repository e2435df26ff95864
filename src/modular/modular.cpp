#include "modular/modular.h"

#include "core/async.h"
#include "core/exception.h"
#include "modular/injector.h"
#include "modular/router.h"

#include <QCoroQml>
#include <QDebug>
#include <QJSEngine>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>

namespace {
QPointer<Modular> s_instance;

// A QML caller of push cannot catch a C++ failure: it is printed and the route yields
// nothing.
QCoro::Task<QVariant> pushFromQml(QPointer<Router> router, QString path, QVariant args) {
    if (!router)
        co_return QVariant();
    try {
        co_return co_await router->push(path, args);
    } catch (const std::exception& e) {
        reportUnhandled(e);
        co_return QVariant();
    }
}
}  // namespace

Modular::Modular(Injector* injector, Router* router, QObject* parent)
    : QObject(parent), m_injector(injector), m_router(router) {
    static const bool registered = [] {
        QCoro::Qml::registerTypes();
        return true;
    }();
    Q_UNUSED(registered);
    connect(router, &Router::currentPathChanged, this, &Modular::currentPathChanged);
}

Modular::~Modular() {
    for (const auto& c : std::as_const(m_components))
        delete c.data();
}

Modular* Modular::create(QQmlEngine* qmlEngine, QJSEngine* jsEngine) {
    Q_UNUSED(qmlEngine);
    if (!s_instance)
        qFatal("Modular: the application must install the module framework before loading QML");
    // The same object serves every engine; none of them may delete it.
    jsEngine->setObjectOwnership(s_instance.data(), QJSEngine::CppOwnership);
    return s_instance.data();
}

void Modular::setInstance(Modular* instance) {
    s_instance = instance;
}

Modular* Modular::instance() {
    return s_instance.data();
}

QObject* Modular::routerObject() const {
    return m_router;
}

QString Modular::currentPath() const {
    return m_router->currentPath();
}

QObject* Modular::get(const QString& className, QObject* owner) {
    try {
        QObject* object = m_injector->create(className);
        if (m_injector->isSingleton(className)) {
            QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
        } else {
            QJSEngine::setObjectOwnership(object, QJSEngine::JavaScriptOwnership);
            if (owner)
                object->setParent(owner);
        }
        return object;
    } catch (const std::exception& e) {
        reportUnhandled(e);
        if (QJSEngine* engine = qjsEngine(this))
            engine->throwError(exceptionText(e));
        return nullptr;
    }
}

void Modular::navigate(const QString& path) {
    m_router->navigate(path);
}

QCoro::QmlTask Modular::push(const QString& path, const QVariant& args) {
    return pushFromQml(QPointer<Router>(m_router), path, args);
}

void Modular::pop(const QVariant& result) {
    m_router->pop(result);
}

QQmlComponent* Modular::component(QQmlEngine* engine, const QUrl& url) {
    QPointer<QQmlComponent>& c = m_components[url];
    if (!c || c->engine() != engine) {
        delete c.data();
        c = new QQmlComponent(engine, url, QQmlComponent::PreferSynchronous);
    }
    return c.data();
}

QQuickItem* Modular::createScreen(QObject* entryObject, QQuickItem* parent) {
    m_lastScreenError.clear();
    auto* entry = qobject_cast<RouteEntry*>(entryObject);
    QQmlEngine* engine = parent ? qmlEngine(parent) : nullptr;
    if (!entry || !engine) {
        m_lastScreenError = QStringLiteral("Rota inválida");
        return nullptr;
    }
    QQmlComponent* c = component(engine, entry->screen());
    if (!c->isReady()) {
        m_lastScreenError = c->isError() ? c->errorString() : QStringLiteral("Tela não carregada");
        qWarning().noquote() << "Tela" << entry->screen().toString()
                             << "não pôde ser criada:" << m_lastScreenError;
        return nullptr;
    }
    QQmlContext* context = qmlContext(parent);
    QObject* object = c->beginCreate(context ? context : engine->rootContext());
    if (!object) {
        m_lastScreenError = c->errorString();
        qWarning().noquote() << "Tela" << entry->screen().toString()
                             << "não pôde ser criada:" << m_lastScreenError;
        return nullptr;
    }
    if (object->metaObject()->indexOfProperty("args") >= 0)
        c->setInitialProperties(object, {{QStringLiteral("args"), entry->args()}});
    auto* item = qobject_cast<QQuickItem*>(object);
    if (item)
        item->setParentItem(parent);
    object->setParent(parent);
    c->completeCreate();
    if (c->isError()) {
        m_lastScreenError = c->errorString();
        qWarning().noquote() << "Tela" << entry->screen().toString()
                             << "falhou ao abrir:" << m_lastScreenError;
        delete object;
        return nullptr;
    }
    if (!item) {
        m_lastScreenError = QStringLiteral("A tela não é um item visual");
        delete object;
        return nullptr;
    }
    QJSEngine::setObjectOwnership(item, QJSEngine::CppOwnership);
    return item;
}
