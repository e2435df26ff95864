#pragma once

#include "modular/injector.h"

// Bindings of the price source and the product service (no routes). A FonteDePrecos is made
// for each user of it, and chooses its source from TabelaDeFontes::padrao().
class ProdutoModule : public Module {
public:
    QString name() const override { return QStringLiteral("ProdutoModule"); }
    QStringList imports() const override;
    void binds(Binds& b) const override;
};
