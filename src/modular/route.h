#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

enum class Transition {
    Standard,  // the toolkit's standard page transition
    FadeIn,    // fade-in over durationMs
};

// One entry of a module's route table.
//  - child route: `screen` is the QML file of the screen, e.g.
//    "qrc:/Tarvio/Home/HomePage.qml"; `children` are nested child routes that the screen
//    shows in its own outlet (RouterOutlet).
//  - module route: `module` names another module whose routes answer below `path`
//    (its "/" route answers at `path` itself).
// A route inside a mounted module inherits the guards of the module route above it, and
// its transition when it has none of its own.
struct Route {
    QString path;
    QString screen;
    QString module;
    std::optional<Transition> transition;
    int durationMs = 300;
    QStringList guards;  // guard names, e.g. "VinculacaoGuard"
    QList<Route> children;

    static Route child(QString path, QString screen, std::optional<Transition> transition = {},
                       QList<Route> children = {}) {
        Route r;
        r.path = std::move(path);
        r.screen = std::move(screen);
        r.transition = transition;
        r.children = std::move(children);
        return r;
    }
    static Route moduleRoute(QString path, QString module,
                             std::optional<Transition> transition = {}, QStringList guards = {}) {
        Route r;
        r.path = std::move(path);
        r.module = std::move(module);
        r.transition = transition;
        r.guards = std::move(guards);
        return r;
    }
};
