/*
 * Keeps a stack of module scopes and resolves dependencies from it. Registering a new module puts
 * its imports on the stack first, then its own scope, then builds its singletons; lookups walk
 * from the newest scope to the oldest, so a later binding hides an earlier one of the same type or
 * name. Within a scope a finished singleton wins over a factory, and a factory runs anew on every
 * request. Scopes are counted by use and leave the stack when the last use is released.
 */
#include "modular/injector.h"

#include <QDebug>

struct Injector::Scope {
    QString name;
    int uses = 0;
    QStringList imports;
    Binds binds;
    std::map<std::type_index, std::shared_ptr<void>> singletons;
    QHash<QString, QObject*> qobjectSingletons;  // owned: deleted with the scope
    // Runs before the members are destroyed, so the QObjects go while the shared singletons they
    // may use still exist.
    ~Scope() { qDeleteAll(qobjectSingletons); }
};

Injector::Injector(QObject* parent) : QObject(parent) {}

Injector::~Injector() {
    // Inner scopes first: their singletons may hold services of outer ones.
    while (!m_scopes.isEmpty())
        m_scopes.removeLast();
}

void Injector::addModuleType(const QString& name, ModuleFactory factory) {
    m_moduleTypes.insert(name, std::move(factory));
}

QString Injector::addModuleType(ModuleFactory factory) {
    const QString name = factory()->name();
    addModuleType(name, std::move(factory));
    return name;
}

std::unique_ptr<Module> Injector::makeModule(const QString& name) const {
    const auto it = m_moduleTypes.constFind(name);
    // A factory added to this injector takes precedence over the one ModuleTypes holds for the
    // same name.
    if (it != m_moduleTypes.constEnd())
        return (*it)();
    if (auto module = ModuleTypes::make(name))
        return module;
    throw Exception(QStringLiteral("Módulo desconhecido: %1").arg(name));
}

bool Injector::isRegistered(const QString& name) const {
    for (const auto& s : m_scopes) {
        if (s->name == name)
            return true;
    }
    return false;
}

void Injector::registerModule(const QString& name) {
    for (const auto& s : m_scopes) {
        if (s->name == name) {
            // The imports are not counted again; they were taken once, when the scope was first
            // created.
            ++s->uses;
            return;
        }
    }
    const auto module = makeModule(name);
    // Imports first, so that the module's own singletons can look their services up.
    const QStringList imports = module->imports();
    for (const QString& imported : imports)
        registerModule(imported);
    auto scope = std::make_shared<Scope>();
    scope->name = name;
    scope->uses = 1;
    scope->imports = imports;
    module->binds(scope->binds);
    // On the stack before its singletons are built, since their factories may look up this
    // module's own bindings through the injector.
    m_scopes.append(scope);
    for (const auto& [type, make] : scope->binds.m_sharedSingletons)
        scope->singletons[type] = make(*this);
    // Built after the shared singletons, which these factories can thus fetch.
    for (auto it = scope->binds.m_qobjectSingletons.cbegin();
         it != scope->binds.m_qobjectSingletons.cend(); ++it)
        scope->qobjectSingletons.insert(it.key(), it.value()(*this));
}

void Injector::unregisterModule(const QString& name) {
    for (int i = m_scopes.size() - 1; i >= 0; --i) {
        const auto scope = m_scopes.at(i);
        if (scope->name != name)
            continue;
        // After two registrations the first release takes uses from 2 to 1 and stops here; the
        // second reaches 0, removes the scope and releases each import once.
        if (--scope->uses > 0)
            return;
        m_scopes.removeAt(i);
        for (const QString& imported : scope->imports)
            unregisterModule(imported);
        return;
    }
}

std::shared_ptr<void> Injector::getShared(std::type_index type, const char* name) {
    for (int i = m_scopes.size() - 1; i >= 0; --i) {
        const auto& scope = m_scopes.at(i);
        if (const auto s = scope->singletons.find(type); s != scope->singletons.end())
            return s->second;
        if (const auto f = scope->binds.m_shared.find(type); f != scope->binds.m_shared.end())
            return f->second(*this);
    }
    throw Exception(
        QStringLiteral("Nenhuma dependência registrada para %1").arg(QString::fromLatin1(name)));
}

QObject* Injector::create(const QString& className) {
    for (int i = m_scopes.size() - 1; i >= 0; --i) {
        const auto& scope = m_scopes.at(i);
        if (QObject* s = scope->qobjectSingletons.value(className))
            return s;
        const auto f = scope->binds.m_qobjects.constFind(className);
        if (f != scope->binds.m_qobjects.constEnd())
            return (*f)(*this);
    }
    throw Exception(QStringLiteral("Nenhuma dependência registrada para %1").arg(className));
}

bool Injector::isSingleton(const QString& className) const {
    for (const auto& scope : m_scopes) {
        if (scope->qobjectSingletons.contains(className))
            return true;
    }
    return false;
}

// Consults the same two tables as create() but runs no factory, so asking never builds an object.
bool Injector::canCreate(const QString& className) const {
    for (const auto& scope : m_scopes) {
        if (scope->qobjectSingletons.contains(className) ||
            scope->binds.m_qobjects.contains(className))
            return true;
    }
    return false;
}
