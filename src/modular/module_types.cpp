/*
 * Keeps one process-wide table from module name to factory; adding a module builds it once just to
 * read its name, and making one calls the stored factory.
 */
#include "modular/module_types.h"

#include "modular/module.h"

#include <QHash>

namespace {
QHash<QString, ModuleTypes::Factory>& types() {
    static QHash<QString, ModuleTypes::Factory> known;
    return known;
}
}  // namespace

QString ModuleTypes::add(const Factory& build) {
    const QString name = build()->name();
    types().insert(name, build);
    return name;
}

std::unique_ptr<Module> ModuleTypes::make(const QString& name) {
    const auto it = types().constFind(name);
    return it == types().constEnd() ? nullptr : (*it)();
}
