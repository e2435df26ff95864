/*
 * Tests an address by opening a plain TCP socket, sending one HTTP GET and reading no further than
 * the status line. The socket's signals and a deadline timer all feed one waker, so after each
 * wait the coroutine looks again at the socket state and the expired flag instead of relying on
 * which signal came. A 2xx status ends in a normal return. Everything else ends in an Exception,
 * worded from the socket error, from the server's own reason phrase or from a local table of
 * phrases.
 */
#include "produto/connectivity_utils.h"

#include "core/exception.h"
#include "produto/waker.h"

#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

namespace ConnectivityUtils {

namespace {
// Disconnects first: the slots refer to locals of the coroutine, which are gone once its frame
// ends, while the object itself lives on until the event loop deletes it.
struct DeleteLater {
    void operator()(QObject* o) const {
        o->disconnect();
        o->deleteLater();
    }
};

// Shared by the socket's own timeout and the overall deadline, so both read the same.
const QString tempoEsgotado = QStringLiteral("Tempo limite de conexão excedido.");

// Reason phrases for answers whose status line has none.
QString fraseStatus(int status) {
    switch (status) {
        case 301:
            return QStringLiteral("Moved Permanently");
        case 302:
            return QStringLiteral("Found");
        case 400:
            return QStringLiteral("Bad Request");
        case 401:
            return QStringLiteral("Unauthorized");
        case 403:
            return QStringLiteral("Forbidden");
        case 404:
            return QStringLiteral("Not Found");
        case 405:
            return QStringLiteral("Method Not Allowed");
        case 500:
            return QStringLiteral("Internal Server Error");
        case 502:
            return QStringLiteral("Bad Gateway");
        case 503:
            return QStringLiteral("Service Unavailable");
        default:
            return QStringLiteral("HTTP %1").arg(status);
    }
}
}  // namespace

// Failures with a known cause get a fixed sentence; the remaining ones carry Qt's error text after
// the colon, so that the cause is not lost.
QString mensagemFalhaSocket(QAbstractSocket::SocketError error, const QString& errorString) {
    switch (error) {
        case QAbstractSocket::SocketTimeoutError:
            return tempoEsgotado;
        case QAbstractSocket::NetworkError:  // ENETUNREACH (101): no route to any network
            return QStringLiteral("Conexão com a internet indisponível.");
        case QAbstractSocket::ConnectionRefusedError:
        case QAbstractSocket::RemoteHostClosedError:
        case QAbstractSocket::HostNotFoundError:
        case QAbstractSocket::SocketAccessError:
        case QAbstractSocket::SocketResourceError:
        case QAbstractSocket::AddressInUseError:
        case QAbstractSocket::SocketAddressNotAvailableError:
            return QStringLiteral("Não foi possível se conectar com o servidor");
        default:
            return QStringLiteral("Não foi possível se conectar com o servidor: ") + errorString;
    }
}

QCoro::Task<> testarConexaoIp(QString endereco, std::chrono::milliseconds timeout) {
    const QUrl url(endereco, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("http") || url.host().isEmpty())
        throw Exception(QStringLiteral("Endereço inválido: %1").arg(endereco));

    // Freed from the event loop: the frame may end inside one of the socket's signals.
    std::unique_ptr<QTcpSocket, DeleteLater> socketDono(new QTcpSocket);
    QTcpSocket& socket = *socketDono;
    // Whatever ends a wait: connected, data, an error, the server closing, the deadline.
    Waker despertador;
    const auto acordar = [&despertador] { despertador.wake(); };
    QObject::connect(&socket, &QTcpSocket::connected, &socket, acordar);
    QObject::connect(&socket, &QTcpSocket::readyRead, &socket, acordar);
    QObject::connect(&socket, &QTcpSocket::errorOccurred, &socket, acordar);
    QObject::connect(&socket, &QTcpSocket::disconnected, &socket, acordar);
    std::unique_ptr<QTimer, DeleteLater> prazoDono(new QTimer);
    QTimer& prazo = *prazoDono;
    prazo.setSingleShot(true);
    bool expirou = false;
    // The flag is set before the wake, so the loop that resumes already sees it.
    QObject::connect(&prazo, &QTimer::timeout, &prazo, [&] {
        expirou = true;
        despertador.wake();
    });
    // One deadline covers both loops and is not restarted: with the default 18 s, a connection
    // that took 10 s leaves 8 s for the status line.
    prazo.start(timeout);
    // The deadline is looked at first because a socket that is merely slow has no error of its own
    // to report.
    auto falha = [&]() -> Exception {
        if (expirou)
            return Exception(tempoEsgotado);
        return Exception(mensagemFalhaSocket(socket.error(), socket.errorString()));
    };

    // An address without a port goes to 80.
    socket.connectToHost(url.host(), quint16(url.port(80)));
    // The state is checked before each wait, so a connection attempt that has already ended is
    // reported at once.
    while (socket.state() != QAbstractSocket::ConnectedState) {
        if (expirou || socket.state() == QAbstractSocket::UnconnectedState)
            throw falha();
        co_await despertador.wait();
    }

    QString path = url.path(QUrl::FullyEncoded);
    if (path.isEmpty())
        path = QStringLiteral("/");
    if (url.hasQuery())
        path += u'?' + url.query(QUrl::FullyEncoded);
    socket.write("GET " + path.toLatin1() +
                 " HTTP/1.1\r\nHost: " + url.authority(QUrl::FullyEncoded).toLatin1() +
                 "\r\nUser-Agent: Tarvio\r\nAccept: */*\r\nConnection: close\r\n\r\n");

    // Only the status line matters.
    QByteArray recebido;
    // The size limit keeps a server that never sends a line end from filling memory.
    while (!recebido.contains('\n') && recebido.size() < 8192) {
        // Reads before looking at the deadline or the state: a status line that arrived together
        // with the server's close still counts.
        recebido += socket.readAll();
        if (recebido.contains('\n'))
            break;
        if (expirou)
            throw falha();
        if (socket.state() == QAbstractSocket::UnconnectedState)
            throw Exception(QStringLiteral("Não foi possível se conectar com o servidor"));
        co_await despertador.wait();
    }
    // The rest of the answer is not needed, so the connection is dropped without waiting for it.
    socket.abort();

    // Trimming removes the carriage return: "HTTP/1.1 404 Not Found" splits into "HTTP/1.1",
    // "404", "Not" and "Found", giving status 404.
    const QByteArray linha = recebido.left(recebido.indexOf('\n')).trimmed();
    const QList<QByteArray> partes = linha.split(' ');
    bool ok = false;
    const int status = partes.size() >= 2 ? partes.at(1).toInt(&ok) : 0;
    if (!linha.startsWith("HTTP/") || !ok)
        throw Exception(
            QStringLiteral("Não foi possível se conectar com o servidor: resposta inválida"));
    // Redirects are not followed, so a 301 counts as a failure.
    if (status >= 200 && status < 300)
        co_return;
    // The phrase starts after the second space: in "HTTP/1.1 404 Not Found" that is index 12,
    // leaving "Not Found". "HTTP/1.1 418" has no second space, so fraseStatus supplies "HTTP 418".
    const qsizetype espaco = linha.indexOf(' ', linha.indexOf(' ') + 1);
    const QString frase =
        espaco > 0 ? QString::fromLatin1(linha.mid(espaco + 1)).trimmed() : QString();
    throw Exception(frase.isEmpty() ? fraseStatus(status) : frase);
}

}  // namespace ConnectivityUtils
