#pragma once

#include <QAbstractSocket>
#include <QCoroTask>
#include <QString>
#include <chrono>

// Does an HTTP server answer at this address?
namespace ConnectivityUtils {

constexpr std::chrono::milliseconds timeoutDefault{18'000};

// Sends one GET to the address ("http://host:port[/path]"). Completes on a 2xx answer;
// otherwise fails with a Portuguese message saying why the server is unreachable. A
// malformed address fails before anything is sent.
QCoro::Task<> testarConexaoIp(QString endereco, std::chrono::milliseconds timeout = timeoutDefault);

// The message for a socket failure (ENETUNREACH is QAbstractSocket::NetworkError).
QString mensagemFalhaSocket(QAbstractSocket::SocketError error, const QString& errorString);

}  // namespace ConnectivityUtils
