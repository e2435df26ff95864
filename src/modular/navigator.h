#pragma once

#include <QCoroTask>
#include <QString>
#include <QVariant>

// Route changes as controllers ask for them. The router implements it; tests pass a
// recording fake. Paths may be relative ("./customizacao", "../vinculacaoConfig",
// "autenticacao/") and resolve against the route that is open.
// Lets a push run on by itself (defined with the router).
void abrirSemEsperar(QCoro::Task<QVariant> aberta);

class INavigator {
public:
    virtual ~INavigator() = default;
    // Replaces the route stack with the route at path.
    virtual void navigate(const QString& path) = 0;
    // Opens the route on top of the stack; completes with the result the route is popped
    // with (an invalid QVariant when it is closed without one).
    virtual QCoro::Task<QVariant> push(const QString& path, const QVariant& arguments = {}) = 0;
    // Opens the route on top of the stack and waits for nothing: for a caller that does not
    // need the result, so no task of its stays suspended while the screen is open (and none
    // is left behind when the process ends with it open).
    virtual void abrir(const QString& path) {
        QCoro::Task<QVariant> aberta = push(path);
        abrirSemEsperar(std::move(aberta));
    }
    // Closes the top-most route, handing it the result.
    virtual void pop(const QVariant& result = {}) = 0;
    virtual QString currentPath() const = 0;
};
