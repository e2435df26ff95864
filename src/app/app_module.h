#pragma once

#include "modular/injector.h"

#include <memory>

class INavigator;

// The root module: the shared AppController, the route changes and the dialogs, the
// splash at "/" (only for a paired kiosk) and the pairing screen.
class AppModule : public Module {
public:
    explicit AppModule(std::shared_ptr<INavigator> navigator) : m_navigator(std::move(navigator)) {}
    QString name() const override { return QStringLiteral("AppModule"); }
    QStringList imports() const override;
    void binds(Binds& b) const override;
    QList<Route> routes() const override;

private:
    std::shared_ptr<INavigator> m_navigator;
};
