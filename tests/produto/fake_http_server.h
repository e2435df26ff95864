#pragma once

#include <QHash>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>

struct PedidoHttp {
    QByteArray metodo;
    QByteArray alvo;  // the request target exactly as sent (still percent-encoded)
    QHash<QByteArray, QByteArray> cabecalhos;  // names in lower case
    QByteArray corpo;
};

struct RespostaHttp {
    int status = 200;
    QByteArray frase = "OK";
    QByteArray corpo;
    bool responder = true;  // false: keep the connection open and never answer
};

// A loopback HTTP/1.1 server written from the wire: records each request as it arrived
// and answers what the test asks for.
class FakeHttpServer : public QObject {
    Q_OBJECT
public:
    explicit FakeHttpServer(QObject* parent = nullptr) : QObject(parent) {
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = m_server.nextPendingConnection()) {
                s->setParent(this);
                connect(s, &QTcpSocket::readyRead, this, [this, s] { ler(s); });
            }
        });
    }

    quint16 porta() const { return m_server.serverPort(); }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(porta()); }

    QList<PedidoHttp> pedidos;
    std::function<RespostaHttp(const PedidoHttp&)> resposta = [](const PedidoHttp&) {
        return RespostaHttp{};
    };

private:
    void ler(QTcpSocket* s) {
        QByteArray& buffer = m_buffers[s];
        buffer += s->readAll();
        const qsizetype fim = buffer.indexOf("\r\n\r\n");
        if (fim < 0)
            return;
        PedidoHttp p;
        const QList<QByteArray> linhas = buffer.left(fim).split('\n');
        const QList<QByteArray> primeira = linhas.first().trimmed().split(' ');
        p.metodo = primeira.value(0);
        p.alvo = primeira.value(1);
        for (qsizetype i = 1; i < linhas.size(); ++i) {
            const qsizetype sep = linhas[i].indexOf(':');
            if (sep > 0)
                p.cabecalhos.insert(linhas[i].left(sep).trimmed().toLower(),
                                    linhas[i].mid(sep + 1).trimmed());
        }
        const qsizetype tamanho = p.cabecalhos.value("content-length", "0").toLongLong();
        if (buffer.size() < fim + 4 + tamanho)
            return;
        p.corpo = buffer.mid(fim + 4, tamanho);
        buffer.clear();
        pedidos << p;
        const RespostaHttp r = resposta(p);
        if (!r.responder)
            return;
        QByteArray saida = "HTTP/1.1 " + QByteArray::number(r.status) + ' ' + r.frase + "\r\n";
        if (!r.corpo.isEmpty())
            saida += "Content-Type: application/json\r\n";
        saida += "Content-Length: " + QByteArray::number(r.corpo.size()) +
                 "\r\nConnection: close\r\n\r\n" + r.corpo;
        s->write(saida);
        s->disconnectFromHost();
    }

    QTcpServer m_server;
    QHash<QTcpSocket*, QByteArray> m_buffers;
};
