#pragma once

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QVariant>

namespace Navegacao {
Q_NAMESPACE
QML_ELEMENT

// The kiosk's screens. The settings menu's entries are sections inside Configuracao.
enum class Tela { Splash, Vinculacao, Home, Autenticacao, Configuracao, Recortar };
Q_ENUM_NS(Tela)

// The screen's name in logs and in the state the acceptance suite reads.
QString nome(Tela tela);
}  // namespace Navegacao

using Tela = Navegacao::Tela;

// Screen changes as controllers ask for them. The kiosk's navigator drives the window's
// stack of screens; tests pass a recording fake.
class INavigator {
public:
    virtual ~INavigator() = default;
    // Opens the screen on top of the one shown and waits for nothing: no task of the
    // caller stays suspended while it is open (nor is left behind when the process ends).
    virtual void abrir(Tela tela) = 0;
    // Replaces every screen with this one.
    virtual void substituir(Tela tela) = 0;
    // The start again: the splash for a paired kiosk, the pairing screen otherwise (or
    // when the pairing cannot be read).
    virtual void voltarAoInicio() = 0;
    // Opens the screen on top, handing it `argumentos`; completes with the result it is
    // closed with (an invalid QVariant when it goes without one).
    virtual QCoro::Task<QVariant> abrirComResultado(Tela tela, QVariant argumentos) = 0;
    // Closes the screen on top, handing it the result.
    virtual void fechar(const QVariant& resultado = {}) = 0;
};
