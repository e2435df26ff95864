/*
 * Keeps the stack of open pages: it turns a path into a route of the table, asks the route's
 * guards, then puts an entry on the stack or replaces the stack with it. navigate, abrir, go and
 * push all run through open(), a coroutine that may suspend at a guard, so a later call can
 * overtake it; m_generation tells which one is current. makeEntry() registers a route's modules
 * and closeEntry() gives them back, so the two must stay paired. push() also waits on the entry's
 * Completion, which closeEntry() fills in.
 */
#include "modular/router.h"

#include "core/async.h"
#include "core/exception.h"
#include "modular/injector.h"

#include <QDebug>
#include <QTimer>
#include <QUrl>

namespace {
// A guard that redirects to a guarded route cannot bounce the kiosk around forever.
constexpr int maxRedirects = 3;

// Suspends push() until the entry is closed. It shares the Completion because the entry itself is
// deleted after closing. There is room for one waiter: a second await would overwrite the first
// handle.
struct ClosedAwaiter {
    std::shared_ptr<RouteEntry::Completion> completion;
    bool await_ready() const noexcept { return completion->result.has_value(); }
    void await_suspend(std::coroutine_handle<> h) noexcept { completion->waiter = h; }
    QVariant await_resume() const { return *completion->result; }
};

// Takes the task by value so that the coroutine frame owns it for as long as it runs.
QCoro::Task<> discard(QCoro::Task<RouteEntry*> open) {
    co_await std::move(open);
}
}  // namespace

RouteEntry::RouteEntry(RouteInfo info, QString path, QVariant args, QObject* parent)
    : QObject(parent), m_info(std::move(info)), m_path(std::move(path)), m_args(std::move(args)) {}

QUrl RouteEntry::screen() const {
    return QUrl(m_info.screen);
}

// Only swaps the pointer: closing the previous child, and so releasing its modules, is left to the
// caller.
void RouteEntry::setChild(RouteEntry* child) {
    if (m_child == child)
        return;
    m_child = child;
    Q_EMIT childChanged();
}

// The first result stays; later calls change nothing. With no waiter yet, the stored result is
// enough, since ClosedAwaiter then finds it and does not suspend.
void RouteEntry::complete(const QVariant& result) {
    if (m_completion->result)
        return;
    m_completion->result = result;
    if (!m_completion->waiter)
        return;
    // The lambda holds the Completion, not the entry, which may be gone by then. The handle is
    // cleared before resuming so that it cannot be resumed twice.
    QTimer::singleShot(0, [c = m_completion] {
        if (auto h = std::exchange(c->waiter, nullptr))
            h.resume();
    });
}

Router::Router(Injector* injector, QString rootModule, QObject* parent)
    : QObject(parent), m_injector(injector), m_rootModule(std::move(rootModule)) {}

// Gives back the modules of what is still open, child before page and the root module last,
// without emitting signals or completing pushes. The injector must therefore outlive the router.
Router::~Router() {
    const QList<RouteEntry*> entries = m_stack;
    m_stack.clear();
    for (RouteEntry* e : entries) {
        if (RouteEntry* child = e->child())
            unregisterModules(child->info());
        unregisterModules(e->info());
    }
    if (m_started)
        m_injector->unregisterModule(m_rootModule);
}

// A second factory under the same name replaces the first. Names are looked up when a route opens,
// so a guard may be added after start() but before a route that uses it is opened.
void Router::addGuardType(const QString& name, GuardFactory factory) {
    m_guards.insert(name, std::move(factory));
}

// open() calls this on first use, and repeated calls do nothing. m_started is set last: if reading
// the table or registering the root throws, the router stays unstarted and the destructor has no
// root module to unregister.
void Router::start() {
    if (m_started)
        return;
    m_table = RouteTable::read(m_rootModule, [this](const QString& module) {
        return m_injector->makeModule(module)->routes();
    });
    m_injector->registerModule(m_rootModule);
    m_started = true;
}

QString Router::resolve(const QString& path) const {
    const QString resolved = resolveAgainst(path, currentPath());
    if (match(resolved))
        return resolved;
    // Inside an outlet, a path that names no route from the child is taken from the screen
    // that holds the outlet: the settings menu opens "./customizacao" from itself while its
    // child route is the one open.
    const RouteEntry* t = top();
    // With the page "/home/config/" showing the child "/home/config/rede/", "./customizacao" first
    // gives "/home/config/rede/customizacao"; if no route matches, "/home/config/customizacao" is
    // tried. When both fail, the first form is returned and is the one reported as not found.
    if (t && t->child() && !path.startsWith(QLatin1Char('/'))) {
        const QString fromParent = resolveAgainst(path, t->path());
        if (match(fromParent))
            return fromParent;
    }
    return resolved;
}

QString Router::currentPath() const {
    const RouteEntry* t = top();
    if (!t)
        return QString();
    return t->child() ? t->child()->path() : t->path();
}

void Router::navigate(const QString& path) {
    spawn(discard(open(path, {}, Mode::Replace, 0)));
}

// Goes to open() directly instead of through push(), so the coroutine ends once the route is open
// rather than when it is closed.
void Router::abrir(const QString& path) {
    spawn(discard(open(path, {}, Mode::Push, 0)));
}

namespace {
QCoro::Task<> esperarPush(QCoro::Task<QVariant> aberta) {
    co_await std::move(aberta);
}
}  // namespace

void abrirSemEsperar(QCoro::Task<QVariant> aberta) {
    spawn(esperarPush(std::move(aberta)));
}

QCoro::Task<RouteEntry*> Router::go(const QString& path) {
    co_return co_await open(path, {}, Mode::Replace, 0);
}

// Completes at once with an invalid QVariant when the route was refused, redirected or overtaken
// (null entry), or when an error screen opened in its place.
QCoro::Task<QVariant> Router::push(const QString& path, const QVariant& arguments) {
    RouteEntry* opened = co_await open(path, arguments, Mode::Push, 0);
    if (!opened || !opened->error().isEmpty())
        co_return QVariant();
    // Named: g++ 12 destroys a temporary awaiter twice, releasing the completion twice.
    ClosedAwaiter closed{opened->completion()};
    co_return co_await closed;
}

// The bottom page is never popped, so the screen is not left empty. The entry leaves the stack
// before it is closed, so handlers of the closing signals already see the page below as current.
void Router::pop(const QVariant& result) {
    if (m_stack.size() <= 1) {
        qWarning().noquote() << "Nenhuma rota para fechar acima de" << currentPath();
        return;
    }
    RouteEntry* e = m_stack.takeLast();
    closeEntry(e, result);
    Q_EMIT currentPathChanged();
}

// The path and arguments are taken by value because they must survive the suspension at a guard.
// Yields the opened entry, an error entry, or null when a guard redirected or a later call took
// over.
QCoro::Task<RouteEntry*> Router::open(QString path, QVariant args, Mode mode, int redirects) {
    QPointer<Router> self(this);
    if (!m_started)
        start();
    const QString absolute = resolve(path);
    // If one call takes number 7 and waits at its guard while another takes 8, the first sees 7 !=
    // 8 on resuming and gives up without touching the stack. A path that is not found also takes a
    // number, so it too cancels a waiting call.
    const quint64 generation = ++m_generation;
    const auto route = match(absolute);
    if (!route) {
        qWarning().noquote() << "Rota não encontrada:" << absolute;
        co_return makeNotFound(absolute, mode);
    }
    for (const QString& name : route->guards) {
        const auto factory = m_guards.constFind(name);
        std::unique_ptr<RouteGuard> guard;
        try {
            if (factory == m_guards.constEnd())
                throw Exception(QStringLiteral("Guarda de rota desconhecida: %1").arg(name));
            guard = (*factory)(*m_injector);
        } catch (const std::exception& e) {
            reportUnhandled(e);
            co_return makeNotFound(absolute, mode);
        }
        // Stays false if the guard throws, so a failing check counts as a refusal and leads to the
        // redirect.
        bool allowed = false;
        try {
            allowed = co_await guard->canActivate(absolute);
        } catch (const std::exception& e) {
            reportUnhandled(e);
        }
        // A later route change wins over this one.
        if (!self || generation != m_generation)
            co_return nullptr;
        if (!allowed) {
            const QString redirect = guard->redirectTo();
            // The first call has redirects 0, so three redirects are followed and a refusal at 3
            // ends on the error screen. Comparing keys also catches a guard that sends
            // "/vinculacao" to "/vinculacao/", which is the same route.
            if (redirects >= maxRedirects ||
                RouteTable::key(redirect) == RouteTable::key(absolute)) {
                qWarning().noquote() << "Rota recusada sem saída:" << absolute;
                co_return makeNotFound(absolute, mode);
            }
            // The redirect replaces the stack even when the refused route was pushed, and does not
            // receive its arguments.
            QCoro::Task<RouteEntry*> redirected =
                open(redirect, QVariant(), Mode::Replace, redirects + 1);
            co_await std::move(redirected);
            co_return nullptr;
        }
    }
    try {
        co_return apply(*route, absolute, args, mode);
    } catch (const std::exception& e) {
        // A module that cannot be built (unknown name, failing singleton) leaves the
        // kiosk on a plain error screen instead of a half-open route.
        reportUnhandled(e);
        co_return makeNotFound(
            absolute, mode,
            QStringLiteral("Não foi possível abrir %1: %2").arg(absolute, exceptionText(e)));
    }
}

RouteEntry* Router::apply(const RouteInfo& route, const QString& path, const QVariant& args,
                          Mode mode) {
    Q_UNUSED(path);
    if (route.parentPath.isEmpty()) {
        // The entry gets the table's path, not the one asked for, because relative paths resolve
        // against it: "./x" gives "/home/x" from "/home/" but "/x" from "/home".
        RouteEntry* e = makeEntry(route, route.path, args);
        putOnStack(e, mode);
        return e;
    }
    // A nested route: when its screen with the outlet is already on top, only the outlet's
    // content changes; otherwise that screen opens with the child inside.
    RouteEntry* t = top();
    if (mode == Mode::Replace && t && t->error().isEmpty() && t->info().path == route.parentPath) {
        RouteEntry* child = makeEntry(route, route.path, args);
        RouteEntry* old = t->child();
        // The new child is in place, with its modules registered, before the old one closes and
        // releases its own.
        t->setChild(child);
        if (old)
            closeEntry(old, {});
        Q_EMIT currentPathChanged();
        return child;
    }
    const auto parentInfo = match(route.parentPath);
    RouteEntry* parent = makeEntry(*parentInfo, parentInfo->path, {});
    RouteEntry* child = makeEntry(route, route.path, args);
    parent->setChild(child);
    putOnStack(parent, mode);
    return child;
}

RouteEntry* Router::makeEntry(const RouteInfo& route, const QString& path, const QVariant& args) {
    // Registered before anything closes, so modules shared with the old route keep their
    // singletons.
    registerModules(route);
    return new RouteEntry(route, path, args, this);
}

// The entry lists no modules, so closing it unregisters none. Its error text is never empty, which
// is how push() and apply() tell it from a real route.
RouteEntry* Router::makeNotFound(const QString& path, Mode mode, const QString& error) {
    RouteInfo info;
    info.path = path;
    info.screen = notFoundScreen;
    auto* e = new RouteEntry(info, path, {}, this);
    e->setError(error.isEmpty() ? QStringLiteral("Rota não encontrada: %1").arg(path) : error);
    putOnStack(e, mode);
    return e;
}

void Router::putOnStack(RouteEntry* entry, Mode mode) {
    if (mode == Mode::Push) {
        m_stack.append(entry);
        Q_EMIT entryOpened(entry, false);
        Q_EMIT currentPathChanged();
        return;
    }
    // The new stack is set before the old pages close, top-most first, so handlers that ask for
    // top() or currentPath() get the new page.
    const QList<RouteEntry*> old = m_stack;
    m_stack = {entry};
    Q_EMIT entryOpened(entry, true);
    for (auto it = old.crbegin(); it != old.crend(); ++it)
        closeEntry(*it, {});
    Q_EMIT currentPathChanged();
}

// Closes the child first, so modules are released from the inside out. Deletion is deferred
// because signal handlers may still be using the entry.
void Router::closeEntry(RouteEntry* entry, const QVariant& result) {
    if (RouteEntry* child = entry->child()) {
        entry->setChild(nullptr);
        closeEntry(child, {});
    }
    unregisterModules(entry->info());
    entry->complete(result);
    Q_EMIT entry->closed(result);
    Q_EMIT entryClosed(entry);
    entry->deleteLater();
}

void Router::registerModules(const RouteInfo& route) {
    for (const QString& m : route.modules)
        m_injector->registerModule(m);
}

// Reverse of the registration order, so an inner module goes before the one that mounts it.
void Router::unregisterModules(const RouteInfo& route) {
    for (auto it = route.modules.crbegin(); it != route.modules.crend(); ++it)
        m_injector->unregisterModule(*it);
}
