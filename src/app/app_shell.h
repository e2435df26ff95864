#pragma once

#include <QObject>
#include <memory>

class Injector;
class Router;
class Modular;

// The module framework of the running kiosk: the injector with every module type, the
// router over AppModule with its guard, and the Modular object QML talks to.
class AppShell : public QObject {
    Q_OBJECT
public:
    explicit AppShell(QObject* parent = nullptr);
    ~AppShell() override;

    // Registers the root module (building AppController) and makes QML's AppController
    // and Modular singletons this shell's objects. Call before any screen is built.
    void start();

    Injector* injector() const { return m_injector; }
    Router* router() const { return m_router; }
    Modular* modular() const { return m_modular; }

private:
    Injector* m_injector;
    Router* m_router = nullptr;
    Modular* m_modular = nullptr;
};
