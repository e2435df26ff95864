/*
 * Each connection is accepted, its bytes are gathered in a buffer of its own, and every complete
 * request in that buffer is stored, answered unless silent, and then announced by requestReceived.
 * Everything is driven by socket signals, so the thread that owns the server must run its event
 * loop for a request to be seen. Status and silence are read when a request completes, so changing
 * them affects later answers only.
 */
#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

// A plain HTTP/1.1 server on 127.0.0.1 for tests: records every request and answers each
// with a fixed status and no body, or stays silent (to make the client time out).
class LoopbackHttpServer : public QObject {
    Q_OBJECT
public:
    struct Request {
        // Method and path are the first two words of the request line; the path keeps its query
        // string.
        QByteArray method;
        QByteArray path;
        QHash<QByteArray, QByteArray> headers;  // names in lower case
        QByteArray body;
    };

    explicit LoopbackHttpServer(int status = 200, QObject* parent = nullptr)
        : QObject(parent), m_status(status) {
        connect(&m_server, &QTcpServer::newConnection, this, &LoopbackHttpServer::accept);
        // No port is given, so the system picks a free one; port() and url() report it.
        m_server.listen(QHostAddress::LocalHost);
    }

    void setSilent(bool silent) { m_silent = silent; }
    void setStatus(int status) { m_status = status; }
    quint16 port() const { return m_server.serverPort(); }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(port()); }
    const QList<Request>& requests() const { return m_requests; }
    void close() {
        m_server.close();
        // Aborting also drops clients still waiting for an answer in silent mode. The pointers
        // turn null once a socket has deleted itself, hence the check.
        for (const auto& socket : std::as_const(m_sockets)) {
            if (socket)
                socket->abort();
        }
    }

Q_SIGNALS:
    void requestReceived();

private:
    void accept() {
        // One signal may stand for several waiting connections, so the queue is emptied.
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            m_sockets << socket;
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    }

    void read(QTcpSocket* socket) {
        QByteArray& buffer = m_buffers[socket];
        buffer += socket->readAll();
        // A single read may hold part of a request or more than one, so parsing goes on until the
        // buffer has no complete request left.
        for (;;) {
            const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
            if (headerEnd < 0)
                return;
            // Splitting at the line feed leaves a carriage return on each line, which trimmed()
            // removes.
            const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
            Request request;
            const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
            request.method = first.value(0);
            request.path = first.value(1);
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const qsizetype colon = lines[i].indexOf(':');
                if (colon > 0)
                    request.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                           lines[i].mid(colon + 1).trimmed());
            }
            const qsizetype length = request.headers.value("content-length", "0").toLongLong();
            // The 4 is the blank line's "\r\n\r\n". With headers ending at 50 and a body of 10, 64
            // bytes are needed; until then the buffer stays untouched and is parsed again on the
            // next read.
            if (buffer.size() < headerEnd + 4 + length)
                return;
            request.body = buffer.mid(headerEnd + 4, length);
            buffer.remove(0, headerEnd + 4 + length);
            m_requests << request;
            if (!m_silent) {
                // The zero length tells the client that the answer is complete although the
                // connection stays open.
                socket->write("HTTP/1.1 " + QByteArray::number(m_status) +
                              " Status\r\nContent-Length: 0\r\nConnection: keep-alive\r\n\r\n");
            }
            // Sent after the request is stored, so a listener finds it last in requests().
            Q_EMIT requestReceived();
        }
    }

    QTcpServer m_server;
    int m_status;
    bool m_silent = false;
    QList<Request> m_requests;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    QList<QPointer<QTcpSocket>> m_sockets;
};
