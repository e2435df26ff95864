#pragma once

#include "modular/injector.h"

// The splash at "/" and, below it, the price-check screen's module at "/home".
class SplashModule : public Module {
public:
    QString name() const override { return QStringLiteral("SplashModule"); }
    QStringList imports() const override;
    void binds(Binds& b) const override;
    QList<Route> routes() const override;
};
