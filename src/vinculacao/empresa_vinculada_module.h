#pragma once

#include "modular/injector.h"

// The paired company page, shown inside the settings menu.
class EmpresaVinculadaModule : public Module {
public:
    QString name() const override { return QStringLiteral("EmpresaVinculadaModule"); }
    void binds(Binds& b) const override;
    QList<Route> routes() const override;
};
