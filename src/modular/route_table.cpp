/*
 * Flattens the tree of module routes into one list of screens and finds a screen by path. Reading
 * starts at the root module and descends through mounted ones, carrying down the mount path,
 * guards, transition and module chain, so a finished entry needs nothing from above it. Entries
 * are indexed by a normalised key, and a lookup normalises its path the same way. Relative paths
 * are made absolute in a separate step, before the lookup.
 */
#include "modular/route_table.h"

#include "core/exception.h"

#include <QDebug>
#include <QRegularExpression>
#include <QUrl>

namespace {
// Module trees are shallow; this only stops a module that mounts itself.
constexpr int maxDepth = 32;

bool isRootPath(const QString& p) {
    return p.isEmpty() || p == QLatin1String("/");
}

// The mount must come without a trailing slash. Under "/home", a route "/" gives "/home/", while
// "lista" and "/lista" both give "/home/lista".
QString joinPath(const QString& mount, const QString& path) {
    if (isRootPath(path))
        return mount + QLatin1Char('/');
    return path.startsWith(QLatin1Char('/')) ? mount + path : mount + QLatin1Char('/') + path;
}

QString withoutTrailingSlash(QString p) {
    while (p.endsWith(QLatin1Char('/')))
        p.chop(1);
    return p;
}
}  // namespace

RouteTable RouteTable::read(const QString& rootModule, const ModuleRoutes& routesOf) {
    RouteTable table;
    table.walk(routesOf, rootModule, QString(), {}, {}, std::nullopt, QString(), 0);
    return table;
}

void RouteTable::add(RouteInfo info) {
    const QString k = key(info.path);
    if (m_byKey.contains(k)) {
        qWarning().noquote() << "Rota repetida ignorada:" << info.path;
        return;
    }
    // The size before the append is the new route's index; nothing is removed later, so stored
    // indexes stay valid.
    m_byKey.insert(k, m_routes.size());
    m_routes.append(std::move(info));
}

void RouteTable::walk(const ModuleRoutes& routesOf, const QString& module, const QString& mount,
                      const QStringList& chain, const QStringList& guards, Inherited transition,
                      const QString& nestedParent, int depth) {
    // The root is depth 0, so 33 nested levels are read and the next one throws.
    if (depth > maxDepth)
        throw Exception(QStringLiteral("O módulo %1 está montado dentro de si mesmo").arg(module));
    const QList<Route> declared = routesOf(module);
    // A route's duration counts only along with its own transition; without one, both values come
    // from above.
    const auto transitionOf = [](const Route& r, Inherited inherited) {
        if (r.transition)
            return Inherited(std::pair(*r.transition, r.durationMs));
        return inherited;
    };
    const auto makeInfo = [](const QString& path, const Route& r, const QStringList& g, Inherited t,
                             const QStringList& modules, const QString& parent) {
        RouteInfo info;
        info.path = path;
        info.screen = r.screen;
        info.controllers = r.controllers;
        info.transition = t ? t->first : Transition::Standard;
        info.durationMs = t ? t->second : 300;
        info.guards = g;
        info.modules = modules;
        info.parentPath = parent;
        return info;
    };

    for (const Route& r : declared) {
        const QString full = joinPath(mount, r.path);
        // Outer guards come first, so they are asked before the inner ones.
        const QStringList g = guards + r.guards;
        const auto t = transitionOf(r, transition);
        // Only the mounted module's own "/" answers inside the outlet that mounted it; its
        // other routes are full pages (e.g. the crop screen below the customisation one).
        const QString parent = isRootPath(r.path) ? nestedParent : QString();
        // A module route adds no entry of its own: the mounted module's "/" supplies the screen at
        // this path.
        if (!r.module.isEmpty()) {
            walk(routesOf, r.module, withoutTrailingSlash(full), chain + QStringList{r.module}, g,
                 t, parent, depth + 1);
            continue;
        }
        const RouteInfo info = makeInfo(full, r, g, t, chain, parent);
        add(info);
        for (const Route& c : r.children) {
            const QString childFull = joinPath(withoutTrailingSlash(full), c.path);
            const QStringList cg = g + c.guards;
            const auto ct = transitionOf(c, t);
            if (!c.module.isEmpty())
                walk(routesOf, c.module, withoutTrailingSlash(childFull),
                     chain + QStringList{c.module}, cg, ct, info.path, depth + 1);
            else
                add(makeInfo(childFull, c, cg, ct, chain, info.path));
        }
    }
}

QString RouteTable::key(const QString& path) {
    QString p = path;
    const qsizetype cut = p.indexOf(QRegularExpression(QStringLiteral("[?#]")));
    // "/home//lista/?x=1" is cut to "/home//lista/", then becomes "/home/lista/" and finally
    // "/home/lista".
    if (cut >= 0)
        p.truncate(cut);
    // Repeated because one pass turns "///" into "//".
    while (p.contains(QLatin1String("//")))
        p.replace(QLatin1String("//"), QLatin1String("/"));
    p = withoutTrailingSlash(p);
    // "/" was emptied by the step above and gets its slash back here.
    if (!p.startsWith(QLatin1Char('/')))
        p.prepend(QLatin1Char('/'));
    return p;
}

std::optional<RouteInfo> RouteTable::match(const QString& absolutePath) const {
    const auto it = m_byKey.constFind(key(absolutePath));
    if (it == m_byKey.constEnd())
        return std::nullopt;
    return m_routes.at(*it);
}

QString RouteTable::resolveAgainst(const QString& path, const QString& base) {
    if (path.startsWith(QLatin1Char('/')))
        return path;
    QString b = base.isEmpty() ? QStringLiteral("/") : base;
    if (!b.startsWith(QLatin1Char('/')))
        b.prepend(QLatin1Char('/'));
    // RFC 3986 reference resolution: "x/" and "./x" below the base's last "/", "../x" one
    // level up.
    const QUrl resolved = QUrl(QStringLiteral("route://kiosk") + b).resolved(QUrl(path));
    // With base "/home/lista/", "./x" gives "/home/lista/x"; with "/home/lista" it gives
    // "/home/x", so a trailing slash in a declared path matters. A query on a relative path is
    // dropped here.
    QString p = resolved.path();
    return p.isEmpty() ? QStringLiteral("/") : p;
}
