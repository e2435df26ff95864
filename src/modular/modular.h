#pragma once

#include <QtQml/qqmlregistration.h>
#include <QCoroQmlTask>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QQmlComponent>
#include <QQuickItem>
#include <QUrl>
#include <QVariant>

class Injector;
class Router;
class QQmlEngine;
class QJSEngine;

// The module framework as QML sees it: dependency lookup and route changes. The
// application (or a test) makes one with its injector and router and installs it before
// the QML engine first uses the singleton.
class Modular : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString currentPath READ currentPath NOTIFY currentPathChanged)
    Q_PROPERTY(QObject* router READ routerObject CONSTANT)
public:
    Modular(Injector* injector, Router* router, QObject* parent = nullptr);
    ~Modular() override;

    static Modular* create(QQmlEngine* qmlEngine, QJSEngine* jsEngine);
    static void setInstance(Modular* instance);
    static Modular* instance();

    Injector* injector() const { return m_injector; }
    Router* router() const { return m_router; }
    QObject* routerObject() const;
    QString currentPath() const;

    // A new object for a factory binding (owned by `owner` when one is given, else by the
    // JavaScript engine) or the shared one for a singleton (kept by C++). Routed screens
    // get theirs from the route (createScreen); this is for a screen built on its own, as
    // the QML tests build them.
    Q_INVOKABLE QObject* get(const QString& className, QObject* owner = nullptr);
    Q_INVOKABLE void navigate(const QString& path);
    // Completes with the result the route is popped with: Modular.push(p).then(r => ...).
    Q_INVOKABLE QCoro::QmlTask push(const QString& path, const QVariant& args = {});
    Q_INVOKABLE void pop(const QVariant& result = {});

    // For the route host: builds the screen of an open route inside parent, handing it the
    // controllers its route names (in their required properties, made by the injector
    // the way get() makes them) and the route's arguments as `args` when the screen
    // declares that property. Null when the screen cannot be built, a required property
    // left unset or a controller the screen does not declare included (the reason is
    // printed and kept for lastScreenError).
    Q_INVOKABLE QQuickItem* createScreen(QObject* entry, QQuickItem* parent);
    // The errors of the last screen that could not be built, for the error screen.
    Q_INVOKABLE QString lastScreenError() const { return m_lastScreenError; }

Q_SIGNALS:
    void currentPathChanged();

private:
    QQmlComponent* component(QQmlEngine* engine, const QUrl& url);

    Injector* m_injector;
    Router* m_router;
    QHash<QUrl, QPointer<QQmlComponent>> m_components;
    QString m_lastScreenError;
};
