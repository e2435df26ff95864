#pragma once

#include "core/exception.h"
#include "modular/module.h"
#include "modular/module_types.h"
#include "modular/route.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <typeindex>

class Injector;

// Bindings one module declares. Factories build a new object at every lookup (their own
// dependencies looked up the same way); singletons are built when the module is
// registered and shared by every lookup.
class Binds {
public:
    template <typename T>
    void factory(std::function<std::shared_ptr<T>(Injector&)> make) {
        m_shared[std::type_index(typeid(T))] = [make](Injector& i) -> std::shared_ptr<void> {
            return make(i);
        };
    }

    // A QObject made for a screen (a controller): the caller (usually QML) owns it.
    // Looked up by the class name, e.g. "HomeController".
    template <typename T>
    void qobject(std::function<T*(Injector&)> make) {
        m_qobjects[QString::fromLatin1(T::staticMetaObject.className())] =
            [make](Injector& i) -> QObject* { return make(i); };
    }

    // A QObject built once at registration and kept by the injector (e.g. AppController).
    template <typename T>
    void qobjectSingleton(std::function<T*(Injector&)> make) {
        m_qobjectSingletons[QString::fromLatin1(T::staticMetaObject.className())] =
            [make](Injector& i) -> QObject* { return make(i); };
    }

    template <typename T>
    void singleton(std::function<std::shared_ptr<T>(Injector&)> make) {
        m_sharedSingletons[std::type_index(typeid(T))] =
            [make](Injector& i) -> std::shared_ptr<void> { return make(i); };
    }

private:
    friend class Injector;
    std::map<std::type_index, std::function<std::shared_ptr<void>(Injector&)>> m_shared;
    std::map<std::type_index, std::function<std::shared_ptr<void>(Injector&)>> m_sharedSingletons;
    QHash<QString, std::function<QObject*(Injector&)>> m_qobjects;
    QHash<QString, std::function<QObject*(Injector&)>> m_qobjectSingletons;
};

// Dependency lookup over the modules in use. A module is registered while one of its
// routes is open (and the root module for the whole run); the modules it imports are
// registered with it, once per module name, and shared by every importer.
class Injector : public QObject {
    Q_OBJECT
public:
    using ModuleFactory = ModuleTypes::Factory;

    explicit Injector(QObject* parent = nullptr);
    ~Injector() override;

    // A module known to this injector alone, ahead of the types every injector knows
    // (module_types.h): one built with arguments, like the root module, or a test's
    // stand-in. The second form takes the name from the module and returns it.
    void addModuleType(const QString& name, ModuleFactory factory);
    QString addModuleType(ModuleFactory factory);
    // The module's declaration (routes, imports) without registering its bindings.
    std::unique_ptr<Module> makeModule(const QString& name) const;

    // Registers a module's bindings (and its imports'); counted, so nested routes of the
    // same module share one registration.
    void registerModule(const QString& name);
    void unregisterModule(const QString& name);
    bool isRegistered(const QString& name) const;

    template <typename T>
    std::shared_ptr<T> get() {
        return std::static_pointer_cast<T>(getShared(std::type_index(typeid(T)), typeid(T).name()));
    }
    template <typename T>
    T* create() {
        return qobject_cast<T*>(create(QString::fromLatin1(T::staticMetaObject.className())));
    }
    // A new object for a factory binding (caller owns), or the shared singleton (the
    // injector owns). Throws Exception when nothing is bound under the name.
    QObject* create(const QString& className);
    bool isSingleton(const QString& className) const;
    bool canCreate(const QString& className) const;

private:
    struct Scope;
    std::shared_ptr<void> getShared(std::type_index type, const char* name);

    QHash<QString, ModuleFactory> m_moduleTypes;
    // Registration order matters: later (inner) modules are searched first.
    QList<std::shared_ptr<Scope>> m_scopes;
};
