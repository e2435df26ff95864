#pragma once

#include "modular/route.h"

#include <QList>
#include <QString>
#include <QStringList>

class Binds;

// A module: its bindings, the modules it imports, and its routes (see route.h).
class Module {
public:
    virtual ~Module() = default;
    virtual QString name() const = 0;
    // Names of the modules registered with this one: {moduleName<ProdutoModule>()}.
    virtual QStringList imports() const { return {}; }
    virtual void binds(Binds&) const {}
    virtual QList<Route> routes() const { return {}; }
};
