#pragma once

#include "modular/injector.h"

// Bindings of the price sources and the product service (no routes).
class ProdutoModule : public Module {
public:
    QString name() const override { return QStringLiteral("ProdutoModule"); }
    QStringList imports() const override { return {QStringLiteral("VinculacaoModule")}; }
    void binds(Binds& b) const override;
};
