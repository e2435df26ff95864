#pragma once

#include "modular/injector.h"

// The paired company page, shown inside the settings menu.
class EmpresaVinculadaModule : public Module {
public:
    QString name() const override { return QStringLiteral("EmpresaVinculadaModule"); }
    QStringList imports() const override;
    void binds(Binds& b) const override;
    QList<Route> routes() const override;
};
