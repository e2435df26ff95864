#pragma once

#include <QString>
#include <functional>
#include <memory>

class Module;

// Module types every injector knows by name, whatever registered them. Code names a module
// through moduleName<M>() (or Route::moduleRoute<M>), so a misspelt module does not
// compile; the route table and the injector's registrations go by the name it yields.
namespace ModuleTypes {
using Factory = std::function<std::unique_ptr<Module>()>;

// Makes the module `build` makes known by its name(), which it returns.
QString add(const Factory& build);
// A new module of the type known by name; null when there is none.
std::unique_ptr<Module> make(const QString& name);
}  // namespace ModuleTypes

// The name of module type M, made known to every injector on first use.
template <typename M>
QString moduleName() {
    static const QString name =
        ModuleTypes::add([] { return std::unique_ptr<Module>(std::make_unique<M>()); });
    return name;
}
