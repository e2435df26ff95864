#pragma once

#include "modular/navigator.h"
#include "modular/route.h"
#include "modular/route_table.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <coroutine>
#include <functional>
#include <memory>
#include <optional>

class Injector;

// Decides whether a route may open. When it may not, the router opens redirectTo()
// instead.
class RouteGuard {
public:
    virtual ~RouteGuard() = default;
    virtual QCoro::Task<bool> canActivate(const QString& path) = 0;
    virtual QString redirectTo() const = 0;
};

// A route that is open: one page of the stack, or the screen inside a page's outlet.
class RouteEntry : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString path READ path CONSTANT)
    Q_PROPERTY(QUrl screen READ screen CONSTANT)
    Q_PROPERTY(bool fadeIn READ fadeIn CONSTANT)
    Q_PROPERTY(int durationMs READ durationMs CONSTANT)
    Q_PROPERTY(QVariant args READ args CONSTANT)
    Q_PROPERTY(QString error READ error CONSTANT)
    Q_PROPERTY(RouteEntry* child READ child NOTIFY childChanged)
public:
    RouteEntry(RouteInfo info, QString path, QVariant args, QObject* parent = nullptr);

    const RouteInfo& info() const { return m_info; }
    QString path() const { return m_path; }
    QUrl screen() const;
    bool fadeIn() const { return m_info.transition == Transition::FadeIn; }
    int durationMs() const { return m_info.durationMs; }
    QVariant args() const { return m_args; }
    // Set for the plain screen shown instead of a route that does not exist.
    QString error() const { return m_error; }
    void setError(const QString& error) { m_error = error; }
    RouteEntry* child() const { return m_child; }
    void setChild(RouteEntry* child);

    // Outlives the entry: whoever pushed the route waits on it for the result.
    struct Completion {
        std::optional<QVariant> result;
        std::coroutine_handle<> waiter;
    };
    std::shared_ptr<Completion> completion() const { return m_completion; }
    // Hands the result to the waiter from the event loop, never from inside a route change.
    void complete(const QVariant& result);

Q_SIGNALS:
    void childChanged();
    // The route was closed; result is what pop was given (invalid otherwise).
    void closed(const QVariant& result);

private:
    RouteInfo m_info;
    QString m_path;
    QVariant m_args;
    QString m_error;
    QPointer<RouteEntry> m_child;
    std::shared_ptr<Completion> m_completion = std::make_shared<Completion>();
};

// The page stack over the route table (route_table.h). The table is read from the module
// tree starting at the root module; opening a route registers its modules in the injector
// (and closing it unregisters them), so screens find their bindings while they are open.
class Router : public QObject, public INavigator {
    Q_OBJECT
public:
    using GuardFactory = std::function<std::unique_ptr<RouteGuard>(Injector&)>;

    static inline const QString notFoundScreen =
        QStringLiteral("qrc:/Tarvio/Modular/RouteNotFound.qml");

    Router(Injector* injector, QString rootModule, QObject* parent = nullptr);
    ~Router() override;

    void addGuardType(const QString& name, GuardFactory factory);

    // Registers the root module for the whole run and reads the route table.
    void start();
    bool started() const { return m_started; }
    QString rootModule() const { return m_rootModule; }
    Injector* injector() const { return m_injector; }

    const QList<RouteInfo>& routes() const { return m_table.routes(); }
    std::optional<RouteInfo> match(const QString& absolutePath) const {
        return m_table.match(absolutePath);
    }
    // Absolute form of a path, relative ones taken against the open route.
    QString resolve(const QString& path) const;
    static QString resolveAgainst(const QString& path, const QString& base) {
        return RouteTable::resolveAgainst(path, base);
    }

    void navigate(const QString& path) override;
    void abrir(const QString& path) override;
    QCoro::Task<QVariant> push(const QString& path, const QVariant& arguments = {}) override;
    void pop(const QVariant& result = {}) override;
    QString currentPath() const override;

    // Like navigate, for callers that want to know when the route is on screen (or was
    // refused). Yields the entry opened, or null.
    QCoro::Task<RouteEntry*> go(const QString& path);

    const QList<RouteEntry*>& stack() const { return m_stack; }
    RouteEntry* top() const { return m_stack.isEmpty() ? nullptr : m_stack.last(); }

Q_SIGNALS:
    void currentPathChanged();
    // A page was put on the stack; replacesStack when the pages below are being closed.
    void entryOpened(RouteEntry* entry, bool replacesStack);
    void entryClosed(RouteEntry* entry);

private:
    enum class Mode { Replace, Push };
    QCoro::Task<RouteEntry*> open(QString path, QVariant args, Mode mode, int redirects);
    RouteEntry* apply(const RouteInfo& route, const QString& path, const QVariant& args, Mode mode);
    RouteEntry* makeEntry(const RouteInfo& route, const QString& path, const QVariant& args);
    RouteEntry* makeNotFound(const QString& path, Mode mode, const QString& error = {});
    void putOnStack(RouteEntry* entry, Mode mode);
    void closeEntry(RouteEntry* entry, const QVariant& result);
    void registerModules(const RouteInfo& route);
    void unregisterModules(const RouteInfo& route);

    Injector* m_injector;
    QString m_rootModule;
    bool m_started = false;
    QHash<QString, GuardFactory> m_guards;
    RouteTable m_table;
    QList<RouteEntry*> m_stack;
    quint64 m_generation = 0;
    QString m_lastPath;
};
