#pragma once

#include <QCryptographicHash>
#include <QDateTime>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtEndian>
#include <functional>
#include <memory>

// A pairing service written at the byte level, for what a well-behaved WebSocket server
// cannot be made to do: stay silent, drop the connection, send a frame the protocol
// forbids. It answers every handshake and then hands the socket to aoConectar, with the
// connection's number (0 for the first).
class ServidorCru : public QObject {
    Q_OBJECT
public:
    std::function<void(QTcpSocket*, int)> aoConectar;
    QList<QTcpSocket*> clientes;

    ServidorCru() {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = m_server.nextPendingConnection()) {
                auto pedido = std::make_shared<QByteArray>();
                connect(s, &QTcpSocket::readyRead, this, [this, s, pedido] {
                    const bool respondido = pedido->contains("\r\n\r\n");
                    const QByteArray chegou = s->readAll();
                    if (respondido)
                        return;  // the client's frames are not looked at
                    *pedido += chegou;
                    if (pedido->contains("\r\n\r\n"))
                        responderHandshake(s, *pedido);
                });
            }
        });
        m_server.listen(QHostAddress::LocalHost, 0);
    }

    QString url() const {
        return QStringLiteral("ws://127.0.0.1:%1/api/v1").arg(m_server.serverPort());
    }

    // The head of an unmasked frame announcing `tamanho` bytes of payload.
    static QByteArray cabecalho(quint8 opcode, quint64 tamanho, bool fim = true) {
        QByteArray h;
        h.append(char((fim ? 0x80 : 0x00) | opcode));
        if (tamanho < 126) {
            h.append(char(tamanho));
        } else if (tamanho <= 0xFFFF) {
            h.append(char(126));
            h.append(char(tamanho >> 8)).append(char(tamanho & 0xFF));
        } else {
            h.append(char(127));
            char longo[8];
            qToBigEndian<quint64>(tamanho, longo);
            h.append(longo, 8);
        }
        return h;
    }
    static QByteArray quadroTexto(const QByteArray& texto) {
        return cabecalho(0x1, quint64(texto.size())) + texto;
    }
    static QByteArray quadroCodigo(const QString& codigo) {
        const QJsonObject data{
            {"codigo", codigo},
            {"dataExpiracao", QDateTime::currentDateTime().addSecs(120).toString(Qt::ISODate)}};
        return quadroTexto(QJsonDocument(QJsonObject{{"evento", "codigo"}, {"data", data}})
                               .toJson(QJsonDocument::Compact));
    }

private:
    void responderHandshake(QTcpSocket* s, const QByteArray& pedido) {
        QByteArray chave;
        for (const QByteArray& linha : pedido.split('\n')) {
            if (linha.toLower().startsWith("sec-websocket-key:"))
                chave = linha.mid(18).trimmed();
        }
        const QByteArray aceite =
            QCryptographicHash::hash(chave + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11",
                                     QCryptographicHash::Sha1)
                .toBase64();
        s->write(
            "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\n"
            "Connection: Upgrade\r\nSec-WebSocket-Accept: " +
            aceite + "\r\n\r\n");
        const int indice = int(clientes.size());
        clientes << s;
        if (aoConectar)
            aoConectar(s, indice);
    }

    QTcpServer m_server;
};
