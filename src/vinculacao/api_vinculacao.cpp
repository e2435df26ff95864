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

// One connection attempt: whichever of the first code, an error, a close or the time-out
// comes first settles it.
class TentativaConexao : public QObject {
    Q_OBJECT
public:
    enum class Resultado { Pendente, Respondeu, Falhou, Encerrada, Expirou, Invalida };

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
    // The handshake succeeded: what is still missing is the service's first code.
    bool conectado = false;

Q_SIGNALS:
    void concluida();
};

namespace {
const QString kErroBusca = QStringLiteral("Erro ao buscar código: ");

QByteArray evento(const char* nome) {
    return QJsonDocument(QJsonObject{{QStringLiteral("evento"), QString::fromLatin1(nome)}})
        .toJson(QJsonDocument::Compact);
}

// Why an established connection ended, as the WebSocket layer tells it: the close reason
// (the service's, or the protocol violation that made this side close), else the socket
// error; empty for a plain close.
QString detalheEncerramento(const QWebSocket* socket) {
    if (!socket->closeReason().isEmpty())
        return socket->closeReason();
    if (socket->error() != QAbstractSocket::UnknownSocketError)
        return socket->errorString();
    return {};
}

QString motivo(const QString& texto, const QString& detalhe) {
    return kErroBusca + texto +
           (detalhe.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(detalhe)) +
           QLatin1Char('.');
}

QString antesDoCodigo(const QString& detalhe) {
    return motivo(QStringLiteral("a conexão foi encerrada antes de o serviço enviar o código"),
                  detalhe);
}

QString antesDaVinculacao(const QString& detalhe) {
    return motivo(QStringLiteral("a conexão foi encerrada antes da vinculação"), detalhe);
}

}  // namespace

ApiVinculacao::ApiVinculacao(std::chrono::milliseconds connectTimeout,
                             std::chrono::milliseconds keepAlive, QObject* parent)
    : QObject(parent), m_connectTimeout(connectTimeout), m_keepAliveInterval(keepAlive) {}

ApiVinculacao::~ApiVinculacao() {
    fecharWebSocket();
}

QCoro::Task<> ApiVinculacao::vincular(OnCodigo onCodigo, OnVinculacao onVinculacao,
                                      OnEncerrada onEncerrada, QString cpfCnpj,
                                      AplicativoVinculadoEnum aplicativo) {
    // Digits, or the 14 characters of an alphanumeric CNPJ in upper case.
    const QString digits = extractDocumento(cpfCnpj).trimmed();
    if (!digits.isEmpty() && digits == extractDocumento(Settings::demoDocument()).trimmed()) {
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
    m_onEncerrada = std::move(onEncerrada);
    m_documento = digits;
    QPointer<ApiVinculacao> self(this);
    std::optional<QString> falha;
    try {
        QCoro::Task<> conexao = conectar(digits, aplicativo);
        co_await std::move(conexao);
    } catch (const Exception& e) {
        falha = e.message();
    } catch (const std::exception& e) {
        falha = kErroBusca + exceptionText(e);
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
        base = Settings::requireSecureUrl(Settings::pairingUrl(),
                                          QStringLiteral("endereço do serviço de vinculação"),
                                          QStringLiteral("wss"));
    } catch (const Exception& e) {
        throw Exception(kErroBusca + e.message());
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
    // Without these the WebSocket layer gathers a whole message of any announced size
    // (up to 2 GB) before handing it over.
    socket->setMaxAllowedIncomingFrameSize(tamanhoMaximoMensagem);
    socket->setMaxAllowedIncomingMessageSize(tamanhoMaximoMensagem);
    m_socket = socket;
    // Owned by the client, not by the socket: a socket closed early (the pairing came with
    // the first code) must not take the attempt with it before it is read.
    auto* tentativa = new TentativaConexao(this);
    m_tentativa = tentativa;
    QTimer::singleShot(m_connectTimeout, tentativa,
                       [tentativa] { tentativa->concluir(TentativaConexao::Resultado::Expirou); });
    connect(socket, &QWebSocket::connected, tentativa,
            [tentativa] { tentativa->conectado = true; });
    // Qt 6.4 names the signal error(); errorOccurred came later. Once connected, a failure
    // ends in a close, which settles the attempt with its reason.
    connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), tentativa,
            [tentativa, socket](QAbstractSocket::SocketError erro) {
                if (!tentativa->conectado)
                    tentativa->concluir(TentativaConexao::Resultado::Falhou, erro,
                                        socket->errorString());
            });

    connect(socket, &QWebSocket::bytesWritten, tentativa,
            [tentativa] { tentativa->pedidoEnviado = true; });

    // Listening starts before the handshake ends: the service may send its first code in
    // the same packet as the handshake answer.
    connect(socket, &QWebSocket::textMessageReceived, this, &ApiVinculacao::onMensagem);
    connect(socket, &QWebSocket::disconnected, tentativa, [tentativa, socket] {
        if (tentativa->conectado) {
            // The service, the network or a message the WebSocket layer refused (bad
            // UTF-8, too large) ended the connection before any code.
            tentativa->concluir(TentativaConexao::Resultado::Encerrada,
                                QAbstractSocket::UnknownSocketError, detalheEncerramento(socket));
            return;
        }
        // A close during the handshake; the socket's own error, reported right after,
        // takes precedence.
        QTimer::singleShot(0, tentativa, [tentativa] {
            tentativa->concluir(TentativaConexao::Resultado::Falhou,
                                QAbstractSocket::RemoteHostClosedError,
                                QStringLiteral("conexão encerrada pelo servidor"));
        });
    });

    // The document in the path is the customer's: the log gets it masked.
    QUrl registrada(base + QStringLiteral("/gerar-codigo/"));
    qCInfo(lcPairing).noquote() << "Conectando ao serviço de vinculação:"
                                << registrada.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo) +
                                       mascararDocumento(digits);
    socket->open(request);
    if (tentativa->resultado == TentativaConexao::Resultado::Pendente) {
        QPointer<ApiVinculacao> self(this);
        QPointer<TentativaConexao> guard(tentativa);
        auto concluida = qCoro(tentativa, &TentativaConexao::concluida);
        co_await std::move(concluida);
        if (!self || !guard)
            co_return;  // the client was destroyed meanwhile
    }

    const auto resultado = tentativa->resultado;
    const auto erro = tentativa->erro;
    const QString textoErro = tentativa->textoErro;
    const bool pedidoEnviado = tentativa->pedidoEnviado;
    const bool conectado = tentativa->conectado;
    m_tentativa = nullptr;
    tentativa->deleteLater();

    switch (resultado) {
        case TentativaConexao::Resultado::Respondeu:
            break;
        case TentativaConexao::Resultado::Expirou:
            if (conectado)
                throw Exception(kErroBusca + QStringLiteral("nenhum código recebido do serviço."));
            throw Exception(QStringLiteral("Tempo de conexão excedido."));
        case TentativaConexao::Resultado::Encerrada:
            throw Exception(antesDoCodigo(textoErro));
        case TentativaConexao::Resultado::Invalida:
            throw Exception(textoErro);
        case TentativaConexao::Resultado::Falhou:
        case TentativaConexao::Resultado::Pendente:
            // Qt reports a rejected handshake (an HTTP error status, a wrong accept key) with
            // the same error code as a refused connection; only the latter never got as far
            // as sending the upgrade request.
            if (erro == QAbstractSocket::ConnectionRefusedError && !pedidoEnviado)
                throw Exception(QStringLiteral("Não foi possível conectar ao servidor."));
            throw Exception(kErroBusca + textoErro);
    }

    if (m_socket != socket)
        co_return;  // closed meanwhile: the pairing came with the first frames
    // The first code arrived, but the connection ended before this resumed.
    if (socket->state() != QAbstractSocket::ConnectedState)
        throw Exception(antesDaVinculacao(detalheEncerramento(socket)));

    // From now on a lost connection is reported through onEncerrada: the caller shows a
    // code that can no longer be confirmed nor renewed.
    connect(socket, &QWebSocket::disconnected, this, [this, socket] { conexaoEncerrada(socket); });

    auto* keepAlive = new QTimer(this);
    keepAlive->setInterval(m_keepAliveInterval);
    connect(keepAlive, &QTimer::timeout, this, &ApiVinculacao::enviarPing);
    keepAlive->start();
    m_keepAlive = keepAlive;
}

void ApiVinculacao::conexaoEncerrada(QWebSocket* socket) {
    if (m_socket != socket)
        return;
    const Exception falha(antesDaVinculacao(semControles(detalheEncerramento(socket))));
    qCWarning(lcPairing).noquote() << falha.message();
    // Forgotten first, so that the next request connects anew instead of waiting on a dead
    // connection.
    fecharWebSocket();
    if (m_onEncerrada)
        m_onEncerrada(falha);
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
    if (!m_janela.isValid() || m_janela.elapsed() >= 1000) {
        m_janela.start();
        m_lidasNaJanela = 0;
    }
    // Beyond the budget a message is dropped unread, unless it may be the pairing itself,
    // which a flood must not make the kiosk miss.
    if (++m_lidasNaJanela > mensagensPorSegundo &&
        !text.contains(QLatin1String("\"vinculacao\""))) {
        registrarDescarte(
            QStringLiteral("excedente"),
            QStringLiteral("mais de %1 mensagens por segundo").arg(mensagensPorSegundo));
        return;
    }
    try {
        tratarMensagem(text);
    } catch (const std::exception& e) {
        // No stack trace: the service's fault, not the kiosk's, and a flood of them must not
        // hold the screen.
        registrarDescarte(QStringLiteral("malformada"), semControles(exceptionText(e)));
    }
}

void ApiVinculacao::registrarDescarte(const QString& tipo, const QString& detalhe) {
    ++m_descartadas;
    qint64 omitidas = 0;
    if (!m_registro.permitir(tipo, omitidas))
        return;
    QString linha = QStringLiteral("Mensagem do serviço de vinculação descartada (%1): %2")
                        .arg(tipo, detalhe.left(200));
    if (omitidas > 0)
        linha += QStringLiteral(" (mais %1 descartadas desde o último registro)").arg(omitidas);
    qCWarning(lcPairing).noquote() << linha;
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
    // The event, never the content: a pairing carries the customer's document. Each kind
    // once per interval at most, an unknown one under one kind whatever its name.
    const bool conhecido = nome == QLatin1String("codigo") || nome == QLatin1String("vinculacao") ||
                           nome == QLatin1String("ping");
    qint64 omitidas = 0;
    if (m_registro.permitir(conhecido ? nome : QStringLiteral("outro"), omitidas)) {
        QString linha =
            QStringLiteral("Mensagem do serviço de vinculação: ") + semControles(nome).left(40);
        if (omitidas > 0)
            linha +=
                QStringLiteral(" (mais %1 do mesmo tipo desde o último registro)").arg(omitidas);
        qCInfo(lcPairing).noquote() << linha;
    }

    if (nome == QLatin1String("codigo")) {
        if (!data.isObject())
            throw TypeException(QStringLiteral("Mensagem \"codigo\" sem \"data\""));
        Vinculacao v = Vinculacao::fromMap(data.toObject().toVariantMap());
        // A code is typed by the staff: what cannot be typed is not part of it.
        v.codigo = semControles(v.codigo);
        if (m_onCodigo)
            m_onCodigo(v);
        if (m_tentativa)
            m_tentativa->concluir(TentativaConexao::Resultado::Respondeu);
    } else if (nome == QLatin1String("vinculacao")) {
        DadosAplicativo dados;
        try {
            if (!data.isObject())
                throw TypeException(QStringLiteral("mensagem sem \"data\""));
            dados = DadosAplicativo::fromMap(data.toObject().toVariantMap());
        } catch (const std::exception& e) {
            vinculacaoInvalida(exceptionText(e));
            return;
        }
        if (extractDocumento(dados.cpfCnpj) != m_documento) {
            qCWarning(lcPairing).noquote() << "Vinculação recusada: enviada para o documento"
                                           << mascararDocumento(dados.cpfCnpj) << "e não para"
                                           << mascararDocumento(m_documento);
            vinculacaoInvalida(QStringLiteral("a vinculação recebida é de outro CPF/CNPJ (%1)")
                                   .arg(mascararDocumento(dados.cpfCnpj)));
            return;
        }
        if (m_onVinculacao)
            spawn(m_onVinculacao(dados));
        if (m_tentativa)
            m_tentativa->concluir(TentativaConexao::Resultado::Respondeu);
        fecharWebSocket();
    }
}

void ApiVinculacao::vinculacaoInvalida(const QString& motivo) {
    // The code on screen was used for nothing the kiosk can store: the connection is
    // closed and the staff told, so that a new code can be asked for.
    const Exception falha(QStringLiteral("Os dados de vinculação recebidos do serviço são "
                                         "inválidos: %1. Vincule novamente para gerar um "
                                         "novo código.")
                              .arg(semControles(motivo).left(200)));
    qCWarning(lcPairing).noquote() << falha.message();
    if (m_tentativa) {
        // Still waiting for the first code: vincular fails with this reason.
        m_tentativa->concluir(TentativaConexao::Resultado::Invalida,
                              QAbstractSocket::UnknownSocketError, falha.message());
        return;
    }
    fecharWebSocket();
    if (m_onEncerrada)
        m_onEncerrada(falha);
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
