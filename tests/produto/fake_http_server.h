#pragma once

#include <QHash>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <memory>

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
    bool responder = true;       // false: keep the connection open and never answer
    QByteArray cabecalhos = {};  // extra header lines, each ending in "\r\n"
    // A body of this many bytes made up on the fly (instead of `corpo`), with or without
    // Content-Length; sent as fast as the client reads it.
    qint64 gerado = 0;
    bool semTamanho = false;
    // Drips `corpo` one byte at a time, one every 100 ms.
    bool gotejar = false;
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
        if (!r.corpo.isEmpty() || r.gerado > 0)
            saida += "Content-Type: application/json\r\n";
        saida += r.cabecalhos;
        const qint64 tamanhoCorpo = r.gerado > 0 ? r.gerado : r.corpo.size();
        if (!r.semTamanho)
            saida += "Content-Length: " + QByteArray::number(tamanhoCorpo) + "\r\n";
        saida += "Connection: close\r\n\r\n";
        if (r.gerado > 0) {
            s->write(saida);
            gerar(s, r.gerado);
            return;
        }
        if (r.gotejar) {
            s->write(saida);
            gotejar(s, r.corpo);
            return;
        }
        s->write(saida + r.corpo);
        s->disconnectFromHost();
    }

    void gerar(QTcpSocket* s, qint64 restante) {
        auto falta = std::make_shared<qint64>(restante);
        const auto escrever = [s, falta] {
            // Keeps about a megabyte in flight, so the server holds little itself.
            while (*falta > 0 && s->bytesToWrite() < (1 << 20)) {
                const qint64 n = std::min<qint64>(*falta, 64 * 1024);
                s->write(QByteArray(n, 'x'));
                *falta -= n;
            }
            if (*falta == 0)
                s->disconnectFromHost();
        };
        connect(s, &QTcpSocket::bytesWritten, s, escrever);
        escrever();
    }

    void gotejar(QTcpSocket* s, const QByteArray& corpo) {
        auto* timer = new QTimer(s);
        auto pos = std::make_shared<qsizetype>(0);
        connect(timer, &QTimer::timeout, s, [s, corpo, pos, timer] {
            if (*pos >= corpo.size()) {
                timer->stop();
                s->disconnectFromHost();
                return;
            }
            s->write(corpo.mid((*pos)++, 1));
        });
        timer->start(100);
    }

    QTcpServer m_server;
    QHash<QTcpSocket*, QByteArray> m_buffers;
};
