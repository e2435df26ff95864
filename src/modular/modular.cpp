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
#include <QQmlError>
#include <QQuickItem>
#include <QRegularExpression>
#include <memory>
#include <vector>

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

// The required properties a screen was left without, from the component's errors: Qt 6.4
// marks a QML property required in no metaobject and names the missing ones only there.
QStringList unsetRequired(const QList<QQmlError>& errors) {
    static const QRegularExpression pattern(
        QStringLiteral("^Required property (\\S+) was not initialized"));
    QStringList missing;
    for (const QQmlError& e : errors) {
        const QRegularExpressionMatch m = pattern.match(e.description());
        if (m.hasMatch())
            missing << m.captured(1);
    }
    return missing;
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
    const QString screenName = entry->screen().fileName();
    const auto fail = [this, entry](const QString& error) {
        m_lastScreenError = error;
        qWarning().noquote() << "Tela" << entry->screen().toString()
                             << "não pôde ser criada:" << error;
        return nullptr;
    };
    QQmlComponent* c = component(engine, entry->screen());
    if (!c->isReady())
        return fail(c->isError() ? c->errorString() : QStringLiteral("Tela não carregada"));

    // The controllers first: one the bindings cannot build leaves no half-made screen. A
    // singleton stays with the injector; a new one goes to the screen, as Modular.get's
    // owner argument does.
    QVariantMap initial;
    std::vector<std::unique_ptr<QObject>> owned;
    for (const ScreenController& sc : entry->info().controllers) {
        try {
            QObject* controller = m_injector->create(sc.className);
            if (m_injector->isSingleton(sc.className)) {
                QJSEngine::setObjectOwnership(controller, QJSEngine::CppOwnership);
            } else {
                QJSEngine::setObjectOwnership(controller, QJSEngine::JavaScriptOwnership);
                owned.emplace_back(controller);
            }
            initial.insert(sc.property, QVariant::fromValue(controller));
        } catch (const std::exception& e) {
            return fail(QStringLiteral("O controlador %1 da tela %2 não pôde ser criado: %3")
                            .arg(sc.className, screenName, exceptionText(e)));
        }
    }

    QQmlContext* context = qmlContext(parent);
    QObject* object = c->beginCreate(context ? context : engine->rootContext());
    if (!object)
        return fail(c->errorString());
    // From here on the object is completed even when it is going to be thrown away, as
    // QQmlComponent asks of a creation it began.
    QString problem;
    for (auto it = initial.cbegin(); it != initial.cend() && problem.isEmpty(); ++it) {
        if (object->metaObject()->indexOfProperty(it.key().toUtf8().constData()) < 0)
            problem = QStringLiteral(
                          "A tela %1 não declara a propriedade \"%2\" que a rota %3 "
                          "lhe entrega")
                          .arg(screenName, it.key(), entry->path());
    }
    if (object->metaObject()->indexOfProperty("args") >= 0)
        initial.insert(QStringLiteral("args"), entry->args());
    if (problem.isEmpty())
        c->setInitialProperties(object, initial);
    for (auto& controller : owned)
        controller.release()->setParent(object);
    auto* item = qobject_cast<QQuickItem*>(object);
    if (item)
        item->setParentItem(parent);
    object->setParent(parent);
    c->completeCreate();
    if (problem.isEmpty() && c->isError()) {
        const QStringList missing = unsetRequired(c->errors());
        problem = missing.isEmpty()
                      ? c->errorString()
                      : QStringLiteral(
                            "A tela %1 exige a propriedade \"%2\", que a rota %3 não "
                            "lhe entrega")
                            .arg(screenName, missing.join(QStringLiteral("\", \"")), entry->path());
    }
    if (problem.isEmpty() && !item)
        problem = QStringLiteral("A tela não é um item visual");
    if (!problem.isEmpty()) {
        delete object;
        // A component keeps the errors of its last creation and would report them again
        // at the next one: the next attempt starts from a new component.
        m_components.remove(entry->screen());
        delete c;
        return fail(problem);
    }
    QJSEngine::setObjectOwnership(item, QJSEngine::CppOwnership);
    return item;
}
