#pragma once

#include "modular/route.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>

// One screen route of the whole tree, with everything it inherits from the module routes
// above it.
struct RouteInfo {
    QString path;    // full path as the table shows it, e.g. "/home/autenticacao/"
    QString screen;  // qrc URL of the screen
    QList<ScreenController> controllers;  // what the screen is handed when it is built
    Transition transition = Transition::Standard;
    int durationMs = 300;
    QStringList guards;
    // Modules that must be registered while the route is open, outermost first (the root
    // module is registered for the whole run and not listed).
    QStringList modules;
    // For a nested child route: the path of the route whose screen holds the outlet.
    QString parentPath;
};

// Every screen route of the module tree, flattened from the root module down: which
// screen a path opens, with the guards, transition and modules it inherits. Plain data,
// read once; the router keeps the page stack on top of it.
class RouteTable {
public:
    // The routes a module declares, by module name; throws for a name it does not know.
    using ModuleRoutes = std::function<QList<Route>(const QString& module)>;

    RouteTable() = default;

    // Walks the tree below rootModule. Throws Exception when a module mounts itself; a
    // path declared twice keeps its first route (with a warning).
    static RouteTable read(const QString& rootModule, const ModuleRoutes& routesOf);

    const QList<RouteInfo>& routes() const { return m_routes; }
    std::optional<RouteInfo> match(const QString& absolutePath) const;

    // The form paths are compared in: no query or fragment, no doubled or trailing "/",
    // always a leading one ("/home/?x" and "home" are both "/home").
    static QString key(const QString& path);
    // Absolute form of path, a relative one taken against base as a URL reference is.
    static QString resolveAgainst(const QString& path, const QString& base);

private:
    using Inherited = std::optional<std::pair<Transition, int>>;

    void add(RouteInfo info);
    void walk(const ModuleRoutes& routesOf, const QString& module, const QString& mount,
              const QStringList& chain, const QStringList& guards, Inherited transition,
              const QString& nestedParent, int depth);

    QList<RouteInfo> m_routes;
    QHash<QString, int> m_byKey;
};
