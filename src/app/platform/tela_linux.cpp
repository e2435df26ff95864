#include "app/platform/tela.h"

#ifndef Q_OS_WIN

#include <QCoroSignal>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDebug>

QCoro::Task<> TelaDesktop::manterTelaLigada() {
    // Without an address libdbus would try to start a bus of its own through X11, which
    // a kiosk's session never has, and keep that failed connection for good.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        qInfo().noquote() << "Sem barramento de sessão D-Bus: a tela pode apagar.";
        co_return;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        qInfo().noquote() << "Sem barramento de sessão D-Bus: a tela pode apagar.";
        co_return;
    }
    // The inhibition lasts as long as this process's bus connection: nothing releases it.
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.ScreenSaver"),
        QStringLiteral("/org/freedesktop/ScreenSaver"),
        QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("Inhibit"));
    call << QStringLiteral("Tarvio") << QStringLiteral("Consulta de preços em exibição");
    QDBusPendingCallWatcher watcher(bus.asyncCall(call));
    if (!watcher.isFinished())
        co_await qCoro(&watcher, &QDBusPendingCallWatcher::finished);
    const QDBusPendingReply<uint> reply = watcher;
    if (reply.isError())
        qInfo().noquote() << "Não foi possível manter a tela ligada:" << reply.error().message();
}

#endif
