#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <memory>

struct HttpRequest {
    QByteArray method;
    QByteArray target;  // the request target exactly as sent (still percent-encoded)
    QHash<QByteArray, QByteArray> headers;  // names in lower case
    QByteArray body;
};

struct HttpResponse {
    int status = 200;
    QByteArray reason = "OK";
    QByteArray body;
    bool answer = true;       // false: keep the connection open and never answer
    QByteArray headers = {};  // extra header lines, each ending in "\r\n"
    // A body of this many bytes made up on the fly (instead of `body`), with or without
    // Content-Length; sent as fast as the client reads it.
    qint64 generated = 0;
    bool noLength = false;
    // Drips `body` one byte at a time, one every 100 ms.
    bool drip = false;
    // Answered this many milliseconds after the request arrived.
    int delayMs = 0;
    // false: the connection is closed after the answer.
    bool keepAlive = false;

    static HttpResponse silence() {
        HttpResponse r;
        r.answer = false;
        return r;
    }
};

// A loopback HTTP/1.1 server written from the wire: records each request as it arrived
// (requestReceived tells) and answers what the test asks for through `respond`, at once or
// late.
class FakeHttpServer : public QObject {
    Q_OBJECT
public:
    explicit FakeHttpServer(QObject* parent = nullptr) : QObject(parent) {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = m_server.nextPendingConnection()) {
                s->setParent(this);
                m_sockets << s;
                connect(s, &QTcpSocket::readyRead, this, [this, s] { read(s); });
                connect(s, &QTcpSocket::disconnected, this, [this, s] {
                    m_buffers.remove(s);
                    s->deleteLater();
                });
            }
        });
        m_server.listen(QHostAddress::LocalHost);
    }

    // Every request answered with `status` and no body, the connection kept for the next.
    void answerAll(int status) {
        respond = [status](const HttpRequest&) {
            HttpResponse r;
            r.status = status;
            r.reason = "Status";
            r.keepAlive = true;
            return r;
        };
    }

    quint16 port() const { return m_server.serverPort(); }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(port()); }
    const QList<HttpRequest>& requests() const { return m_requests; }
    // Connections a client holds open to this server right now.
    int openConnections() const {
        return int(std::count_if(m_sockets.begin(), m_sockets.end(), [](const auto& s) {
            return s && s->state() == QAbstractSocket::ConnectedState;
        }));
    }
    // Stops listening and drops every connection, as a server that went away.
    void close() {
        m_server.close();
        for (const QPointer<QTcpSocket>& s : std::as_const(m_sockets)) {
            if (s)
                s->abort();
        }
    }

    std::function<HttpResponse(const HttpRequest&)> respond = [](const HttpRequest&) {
        return HttpResponse{};
    };

Q_SIGNALS:
    void requestReceived();

private:
    void read(QTcpSocket* s) {
        QByteArray& buffer = m_buffers[s];
        buffer += s->readAll();
        for (;;) {
            const qsizetype end = buffer.indexOf("\r\n\r\n");
            if (end < 0)
                return;
            HttpRequest p;
            const QList<QByteArray> lines = buffer.left(end).split('\n');
            const QList<QByteArray> first = lines.first().trimmed().split(' ');
            p.method = first.value(0);
            p.target = first.value(1);
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const qsizetype sep = lines[i].indexOf(':');
                if (sep > 0)
                    p.headers.insert(lines[i].left(sep).trimmed().toLower(),
                                     lines[i].mid(sep + 1).trimmed());
            }
            const qsizetype length = p.headers.value("content-length", "0").toLongLong();
            if (buffer.size() < end + 4 + length)
                return;
            p.body = buffer.mid(end + 4, length);
            buffer.remove(0, end + 4 + length);
            m_requests << p;
            const HttpResponse r = respond(p);
            if (r.answer && r.delayMs > 0) {
                QTimer::singleShot(r.delayMs, this, [this, target = QPointer<QTcpSocket>(s), r] {
                    if (target)
                        write(target, r);
                });
            } else if (r.answer) {
                write(s, r);
            }
            Q_EMIT requestReceived();
            if (r.answer && !r.keepAlive)
                return;  // the rest of what the client sent dies with the connection
        }
    }

    void write(QTcpSocket* s, const HttpResponse& r) {
        QByteArray out = "HTTP/1.1 " + QByteArray::number(r.status) + ' ' + r.reason + "\r\n";
        if (!r.body.isEmpty() || r.generated > 0)
            out += "Content-Type: application/json\r\n";
        out += r.headers;
        const qint64 bodyLength = r.generated > 0 ? r.generated : r.body.size();
        if (!r.noLength)
            out += "Content-Length: " + QByteArray::number(bodyLength) + "\r\n";
        out += r.keepAlive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
        if (r.generated > 0) {
            s->write(out);
            generate(s, r.generated);
            return;
        }
        if (r.drip) {
            s->write(out);
            drip(s, r.body);
            return;
        }
        s->write(out + r.body);
        if (!r.keepAlive)
            s->disconnectFromHost();
    }

    void generate(QTcpSocket* s, qint64 remaining) {
        auto left = std::make_shared<qint64>(remaining);
        const auto send = [s, left] {
            // Keeps about a megabyte in flight, so the server holds little itself.
            while (*left > 0 && s->bytesToWrite() < (1 << 20)) {
                const qint64 n = std::min<qint64>(*left, 64 * 1024);
                s->write(QByteArray(n, 'x'));
                *left -= n;
            }
            if (*left == 0)
                s->disconnectFromHost();
        };
        connect(s, &QTcpSocket::bytesWritten, s, send);
        send();
    }

    void drip(QTcpSocket* s, const QByteArray& body) {
        auto* timer = new QTimer(s);
        auto pos = std::make_shared<qsizetype>(0);
        connect(timer, &QTimer::timeout, s, [s, body, pos, timer] {
            if (*pos >= body.size()) {
                timer->stop();
                s->disconnectFromHost();
                return;
            }
            s->write(body.mid((*pos)++, 1));
        });
        timer->start(100);
    }

    QTcpServer m_server;
    QList<HttpRequest> m_requests;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    QList<QPointer<QTcpSocket>> m_sockets;
};
