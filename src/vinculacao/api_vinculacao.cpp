#include "vinculacao/api_vinculacao.h"

#include "core/async.h"
#include "core/exception.h"
#include "core/settings.h"
#include "core/text_utils.h"

#include <QCoroSignal>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QTimer>
#include <QUrl>
#include <QWebSocket>

Q_LOGGING_CATEGORY(lcPairing, "tarvio.pairing")

namespace {
// One connection attempt: whichever of "connected", "error" or the time-out comes first
// settles it.
class TentativaConexao : public QObject {
    Q_OBJECT
public:
    enum class Resultado { Pendente, Conectado, Falhou, Expirou };

    explicit TentativaConexao(QObject* parent) : QObject(parent) {}

    void concluir(Resultado r,
                  QAbstractSocket::SocketError erro = QAbstractSocket::UnknownSocketError,
                  const QString& texto = {}) {
        if (resultado != Resultado::Pendente)
            return;
        resultado = r;
        this->erro = erro;
        textoErro = texto;
        Q_EMIT concluida();
    }

    Resultado resultado = Resultado::Pendente;
    QAbstractSocket::SocketError erro = QAbstractSocket::UnknownSocketError;
    QString textoErro;
    // The upgrade request went out: the TCP connection was made, so a failure from then on
    // is the service's answer to the handshake, not a refused connection.
    bool pedidoEnviado = false;

Q_SIGNALS:
    void concluida();
};

QByteArray evento(const char* nome) {
    return QJsonDocument(QJsonObject{{QStringLiteral("evento"), QString::fromLatin1(nome)}})
        .toJson(QJsonDocument::Compact);
}
}  // namespace

ApiVinculacao::ApiVinculacao(std::chrono::milliseconds connectTimeout,
                             std::chrono::milliseconds keepAlive, QObject* parent)
    : QObject(parent), m_connectTimeout(connectTimeout), m_keepAliveInterval(keepAlive) {}

ApiVinculacao::~ApiVinculacao() {
    fecharWebSocket();
}

QCoro::Task<> ApiVinculacao::vincular(OnCodigo onCodigo, OnVinculacao onVinculacao, QString cpfCnpj,
                                      AplicativoVinculadoEnum aplicativo) {
    const QString digits = extractNumbers(cpfCnpj).trimmed();
    if (!digits.isEmpty() && digits == extractNumbers(Settings::demoDocument()).trimmed()) {
        vinculacaoDemonstracao(onCodigo, onVinculacao);
        co_return;
    }

    if (m_socket) {
        // The shown code ran out: the service answers with a new "codigo" message.
        m_socket->sendTextMessage(QString::fromUtf8(evento("codigo-expirado")));
        co_return;
    }

    m_onCodigo = std::move(onCodigo);
    m_onVinculacao = std::move(onVinculacao);
    QPointer<ApiVinculacao> self(this);
    std::optional<QString> falha;
    try {
        co_await conectar(digits, aplicativo);
    } catch (const Exception& e) {
        falha = e.message();
    } catch (const std::exception& e) {
        falha = QStringLiteral("Erro ao buscar código: ") + exceptionText(e);
    }
    if (falha) {
        if (self)
            self->fecharWebSocket();
        throw Exception(*falha);
    }
}

void ApiVinculacao::vinculacaoDemonstracao(const OnCodigo& onCodigo,
                                           const OnVinculacao& onVinculacao) {
    onCodigo(Vinculacao{QString(), QDateTime::currentDateTime().addSecs(300)});

    DadosAplicativo dados;
    dados.idVinculacaoAplicativo = QString::number(QRandomGenerator::global()->bounded(999));
    dados.cpfCnpj = Settings::demoDocument();
    dados.nomeEmpresa = QStringLiteral("Loja Demo");
    dados.idCliente = 52591;
    dados.aplicativo = AplicativoEnum::lojaDemo;
    dados.detalhes = QVariantMap{
        {QStringLiteral("NomeDispositivo"), QStringLiteral("Cozinha")},
        {QStringLiteral("IdPontoImpressao"), QStringLiteral("1")},
        {QStringLiteral("NomeAplicativo"), Settings::demoAppName()},
    };
    spawn(onVinculacao(dados));
}

QCoro::Task<> ApiVinculacao::conectar(QString digits, AplicativoVinculadoEnum aplicativo) {
    QString base;
    try {
        base = Settings::require(Settings::pairingUrl(),
                                 QStringLiteral("endereço do serviço de vinculação"));
    } catch (const Exception& e) {
        throw Exception(QStringLiteral("Erro ao buscar código: ") + e.message());
    }
    QUrl url(base + QStringLiteral("/gerar-codigo/") + digits + QStringLiteral("?aplicativo=") +
             QString::number(AplicativoVinculado::value(aplicativo)));
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("ws") && scheme != QLatin1String("wss")))
        throw Exception(
            QStringLiteral("Erro ao buscar código: endereço do serviço de "
                           "vinculação inválido (use ws:// ou wss://)."));

    QNetworkRequest request(url);
    request.setRawHeader("Chave", Settings::pairingKey().toUtf8());

    auto* socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    m_socket = socket;
    auto* tentativa = new TentativaConexao(socket);
    QTimer::singleShot(m_connectTimeout, tentativa,
                       [tentativa] { tentativa->concluir(TentativaConexao::Resultado::Expirou); });
    connect(socket, &QWebSocket::connected, tentativa,
            [tentativa] { tentativa->concluir(TentativaConexao::Resultado::Conectado); });
    // Qt 6.4 names the signal error(); errorOccurred came later.
    connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), tentativa,
            [tentativa, socket](QAbstractSocket::SocketError erro) {
                tentativa->concluir(TentativaConexao::Resultado::Falhou, erro,
                                    socket->errorString());
            });

    connect(socket, &QWebSocket::bytesWritten, tentativa,
            [tentativa] { tentativa->pedidoEnviado = true; });

    // Listening starts before the handshake ends: the service may send its first code in
    // the same packet as the handshake answer.
    connect(socket, &QWebSocket::textMessageReceived, this, &ApiVinculacao::onMensagem);
    // A close during the handshake; the socket's own error, reported right after, takes
    // precedence.
    connect(socket, &QWebSocket::disconnected, tentativa, [tentativa] {
        QTimer::singleShot(0, tentativa, [tentativa] {
            tentativa->concluir(TentativaConexao::Resultado::Falhou,
                                QAbstractSocket::RemoteHostClosedError,
                                QStringLiteral("conexão encerrada pelo servidor"));
        });
    });
    connect(socket, &QWebSocket::disconnected, this, [this, socket] {
        // The service or the network dropped an established connection before the pairing
        // arrived: forget it, so that the next request (the countdown's renewal) connects
        // anew instead of waiting on a dead connection.
        if (m_socket != socket || !m_keepAlive)
            return;
        qCWarning(lcPairing) << "Conexão com o serviço de vinculação encerrada pelo servidor.";
        fecharWebSocket();
    });

    qCInfo(lcPairing).noquote() << "Conectando ao serviço de vinculação:"
                                << url.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo);
    socket->open(request);
    if (tentativa->resultado == TentativaConexao::Resultado::Pendente) {
        QPointer<TentativaConexao> guard(tentativa);
        co_await qCoro(tentativa, &TentativaConexao::concluida);
        if (!guard)
            co_return;  // the client was destroyed meanwhile
    }

    const auto resultado = tentativa->resultado;
    const auto erro = tentativa->erro;
    const QString textoErro = tentativa->textoErro;
    const bool pedidoEnviado = tentativa->pedidoEnviado;
    tentativa->deleteLater();

    switch (resultado) {
        case TentativaConexao::Resultado::Conectado:
            break;
        case TentativaConexao::Resultado::Expirou:
            throw Exception(QStringLiteral("Tempo de conexão excedido."));
        case TentativaConexao::Resultado::Falhou:
        case TentativaConexao::Resultado::Pendente:
            // Qt reports a rejected handshake (an HTTP error status, a wrong accept key) with
            // the same error code as a refused connection; only the latter never got as far
            // as sending the upgrade request.
            if (erro == QAbstractSocket::ConnectionRefusedError && !pedidoEnviado)
                throw Exception(QStringLiteral("Não foi possível conectar ao servidor."));
            throw Exception(QStringLiteral("Erro ao buscar código: ") + textoErro);
    }

    if (m_socket != socket)
        co_return;  // closed meanwhile (the pairing came with the first frames)

    auto* keepAlive = new QTimer(this);
    keepAlive->setInterval(m_keepAliveInterval);
    connect(keepAlive, &QTimer::timeout, this, &ApiVinculacao::enviarPing);
    keepAlive->start();
    m_keepAlive = keepAlive;
}

void ApiVinculacao::enviarPing() {
    if (!m_socket)
        return;
    const qint64 sent = m_socket->sendTextMessage(QString::fromUtf8(evento("ping")));
    if (sent <= 0 || m_socket->state() != QAbstractSocket::ConnectedState) {
        qCWarning(lcPairing).noquote() << "Erro ao enviar ping: " + m_socket->errorString();
        fecharWebSocket();
    }
}

void ApiVinculacao::onMensagem(const QString& text) {
    // Every message is written as it came; a malformed one is reported and the connection
    // stays open.
    qCInfo(lcPairing).noquote() << text;
    try {
        tratarMensagem(text);
    } catch (const std::exception& e) {
        reportUnhandled(e);
    }
}

void ApiVinculacao::tratarMensagem(const QString& text) {
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &parseError);
    if (parseError.error != QJsonParseError::NoError || !doc.isObject())
        throw TypeException(QStringLiteral("Mensagem do serviço de vinculação inválida: ") +
                            parseError.errorString());
    const QJsonObject obj = doc.object();
    const QString nome = obj.value(QStringLiteral("evento")).toString();
    const QJsonValue data = obj.value(QStringLiteral("data"));

    if (nome == QLatin1String("codigo")) {
        if (!data.isObject())
            throw TypeException(QStringLiteral("Mensagem \"codigo\" sem \"data\""));
        const Vinculacao v = Vinculacao::fromMap(data.toObject().toVariantMap());
        if (m_onCodigo)
            m_onCodigo(v);
    } else if (nome == QLatin1String("vinculacao")) {
        if (!data.isObject())
            throw TypeException(QStringLiteral("Mensagem \"vinculacao\" sem \"data\""));
        const DadosAplicativo dados = DadosAplicativo::fromMap(data.toObject().toVariantMap());
        if (m_onVinculacao)
            spawn(m_onVinculacao(dados));
        fecharWebSocket();
    }
}

void ApiVinculacao::fecharWebSocket() {
    if (m_keepAlive) {
        m_keepAlive->stop();
        m_keepAlive->deleteLater();
        m_keepAlive = nullptr;
    }
    if (QWebSocket* socket = m_socket) {
        m_socket = nullptr;
        socket->disconnect(this);
        if (socket->state() == QAbstractSocket::ConnectedState)
            socket->close();
        else
            socket->abort();  // still connecting (time-out or failure)
        socket->deleteLater();
    }
}

#include "api_vinculacao.moc"
