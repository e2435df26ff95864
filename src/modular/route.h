#pragma once

#include "modular/module_types.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

enum class Transition {
    Standard,  // the toolkit's standard page transition
    FadeIn,    // fade-in over durationMs
};

// A controller the router builds for a screen through the injector and hands it as the
// initial value of one of the screen's required properties.
struct ScreenController {
    QString property;   // e.g. "controller"
    QString className;  // what the injector builds it by, e.g. "HomeController"

    friend bool operator==(const ScreenController&, const ScreenController&) = default;
};

// One entry of a module's route table.
//  - child route: `screen` is the QML file of the screen, e.g.
//    "qrc:/Tarvio/Home/HomePage.qml", and `controllers` what it is handed when it is built
//    (`Route::child<HomeController>(...)` fills its `controller`); `children` are nested
//    child routes that the screen shows in its own outlet (RouterOutlet).
//  - module route: `module` names another module whose routes answer below `path`
//    (its "/" route answers at `path` itself).
// A route inside a mounted module inherits the guards of the module route above it, and
// its transition when it has none of its own.
struct Route {
    QString path;
    QString screen;
    QList<ScreenController> controllers;
    QString module;
    std::optional<Transition> transition;
    int durationMs = 300;
    QStringList guards;  // guard names, e.g. "VinculacaoGuard"
    QList<Route> children;

    // A screen whose required property `controller` gets a new Controller (or the shared
    // one, for a singleton binding).
    template <typename Controller>
    static Route child(QString path, QString screen, std::optional<Transition> transition = {},
                       QList<Route> children = {}) {
        return child(std::move(path), std::move(screen), transition, std::move(children))
            .withController<Controller>(QStringLiteral("controller"));
    }
    // A screen that is handed nothing but its arguments.
    static Route child(QString path, QString screen, std::optional<Transition> transition = {},
                       QList<Route> children = {}) {
        Route r;
        r.path = std::move(path);
        r.screen = std::move(screen);
        r.transition = transition;
        r.children = std::move(children);
        return r;
    }
    // One more controller for the screen, in its required property `property`.
    template <typename Controller>
    Route withController(QString property) const {
        Route r = *this;
        r.controllers.append(
            {std::move(property), QString::fromLatin1(Controller::staticMetaObject.className())});
        return r;
    }

    template <typename M>
    static Route moduleRoute(QString path, std::optional<Transition> transition = {},
                             QStringList guards = {}) {
        return moduleRouteByName(std::move(path), moduleName<M>(), transition, std::move(guards));
    }
    // For module trees put together by name (the framework's own tests).
    static Route moduleRouteByName(QString path, QString module,
                                   std::optional<Transition> transition = {},
                                   QStringList guards = {}) {
        Route r;
        r.path = std::move(path);
        r.module = std::move(module);
        r.transition = transition;
        r.guards = std::move(guards);
        return r;
    }
};
