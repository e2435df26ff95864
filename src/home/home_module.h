#pragma once

#include "modular/injector.h"

// The price-check screen at "/home/", and the settings area below it.
class HomeModule : public Module {
public:
    QString name() const override { return QStringLiteral("HomeModule"); }
    QStringList imports() const override;
    void binds(Binds& b) const override;
    QList<Route> routes() const override;
};
