#include "produto/velto_cloud_api.h"

#include "core/async.h"
#include "core/settings.h"
#include "core/text_utils.h"
#include "core/vinculacao_repository_local.h"
#include "produto/buscador_de_imagem.h"
#include "produto/produto_exceptions.h"
#include "produto/waker.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QNetworkReply>
#include <QScopeGuard>
#include <QTimer>
#include <QUrl>

Q_LOGGING_CATEGORY(lcApi, "tarvio.api")

namespace {

struct Resposta {
    int status = 0;
    QNetworkReply::NetworkError erro = QNetworkReply::NoError;
    QString mensagemCliente;
    QByteArray corpo;
    QString frase;
    // Ended by the kiosk itself: a body past the cap, or the exchange past its deadline.
    QString interrompida;
};

// Failure texts reach people: a server's body (an HTML error page, a stack trace) is cut.
constexpr qsizetype maxTextoFalha = 300;

QString cortado(const QString& texto) {
    if (texto.size() <= maxTextoFalha)
        return texto;
    return texto.left(maxTextoFalha) + QStringLiteral("…");
}

// The client's failure in words a store's staff can act on.
QString mensagemRede(const Resposta& r) {
    switch (r.erro) {
        case QNetworkReply::NoError:
            return {};
        case QNetworkReply::TimeoutError:
        case QNetworkReply::OperationCanceledError:
            return QStringLiteral("Tempo limite de conexão excedido.");
        case QNetworkReply::ConnectionRefusedError:
        case QNetworkReply::RemoteHostClosedError:
            return QStringLiteral("Não foi possível se conectar com o servidor");
        case QNetworkReply::HostNotFoundError:
            return QStringLiteral("Servidor não encontrado");
        case QNetworkReply::NetworkSessionFailedError:
        case QNetworkReply::TemporaryNetworkFailureError:
            return QStringLiteral("Conexão com a internet indisponível.");
        default:
            return r.status == 0 ? QStringLiteral("Não foi possível se conectar com o servidor: %1")
                                       .arg(r.mensagemCliente)
                                 : QString();
    }
}

// Not disconnected: abort() emits finished before it tells the network thread to drop
// the connection, and a reply cut off from that signal leaves its socket open for good,
// one of the few the manager allows per server.
struct AbortarDepois {
    void operator()(QNetworkReply* reply) const {
        if (!reply->isFinished())
            reply->abort();
        reply->deleteLater();
    }
};

// What the kiosk gathered of an answer while it arrived.
struct Recebido {
    QByteArray corpo;
    // Why the kiosk ended the exchange itself (empty while it did not).
    QString interrompida;
};

// Read from the reply as it arrives: Qt stops reading from the socket once this much
// waits unread, so a fast server cannot fill the kiosk's memory ahead of the cap.
constexpr qint64 tamanhoLeitura = 256 * 1024;

// Built outside the coroutine (g++ 12 mishandles lambdas that copy coroutine locals).
// A peer cannot make the kiosk hold an answer of any size: it is dropped past the cap,
// whether announced up front or found while it arrives. The transfer time-out restarts
// with every byte, so a server that drips its answer is stopped by an overall deadline.
std::shared_ptr<Recebido> vigiar(QNetworkReply* reply, std::chrono::milliseconds prazo) {
    auto recebido = std::make_shared<Recebido>();
    const auto interromper = [reply, recebido](const QString& motivo) {
        if (!recebido->interrompida.isEmpty())
            return;
        recebido->interrompida = motivo;
        recebido->corpo = QByteArray();
        reply->abort();
    };
    const auto grandeDemais = [interromper](qint64 tamanho) {
        if (tamanho > VeltoCloudApi::maxCorpo)
            interromper(QStringLiteral("Resposta do servidor grande demais (mais de %1 MB).")
                            .arg(VeltoCloudApi::maxCorpo / (1024 * 1024)));
    };
    reply->setReadBufferSize(tamanhoLeitura);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, grandeDemais] {
        grandeDemais(reply->header(QNetworkRequest::ContentLengthHeader).toLongLong());
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, recebido, grandeDemais] {
        if (!recebido->interrompida.isEmpty())
            return;
        recebido->corpo += reply->readAll();
        grandeDemais(recebido->corpo.size());
    });
    auto* timer = new QTimer(reply);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, reply, [interromper] {
        interromper(QStringLiteral("O servidor demorou demais para responder."));
    });
    QObject::connect(reply, &QNetworkReply::finished, timer, &QTimer::stop);
    timer->start(prazo);
    return recebido;
}

QCoro::Task<Resposta> enviar(QNetworkReply* reply, std::chrono::milliseconds prazo) {
    // Freed from the event loop: the frame ends inside the reply's finished signal.
    std::unique_ptr<QNetworkReply, AbortarDepois> owner(reply);
    const std::shared_ptr<Recebido> recebido = vigiar(reply, prazo);
    // Resumed straight from finished, without a second trip through the event loop. The
    // waker lives in this frame: its connection goes with it.
    Waker pronto;
    const QMetaObject::Connection acordar =
        QObject::connect(reply, &QNetworkReply::finished, reply, [&pronto] { pronto.wake(); });
    const auto desligar = qScopeGuard([acordar] { QObject::disconnect(acordar); });
    while (!reply->isFinished())
        co_await pronto.wait();
    Resposta r;
    r.interrompida = recebido->interrompida;
    if (!r.interrompida.isEmpty()) {
        qCWarning(lcApi).noquote() << "Resposta interrompida:" << r.interrompida;
        co_return r;
    }
    r.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    r.frase = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    r.erro = reply->error();
    r.mensagemCliente = reply->errorString();
    r.corpo = std::move(recebido->corpo);
    if (reply->isOpen())
        r.corpo += reply->readAll();
    if (r.corpo.size() > VeltoCloudApi::maxCorpo) {
        r.corpo = QByteArray();
        r.interrompida = QStringLiteral("Resposta do servidor grande demais (mais de %1 MB).")
                             .arg(VeltoCloudApi::maxCorpo / (1024 * 1024));
        qCWarning(lcApi).noquote() << "Resposta interrompida:" << r.interrompida;
    }
    co_return r;
}

std::optional<QVariantMap> objetoJson(const QByteArray& corpo) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(corpo, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return VeltoCloudApi::mapaDeJson(doc.object());
}

// Text of a failed exchange: the answer's body, else the client's message, else the
// fallback.
QString textoFalha(const Resposta& r, const QString& fallback) {
    if (!r.interrompida.isEmpty())
        return r.interrompida;
    const QString corpo = QString::fromUtf8(r.corpo.left(maxTextoFalha * 4)).trimmed();
    if (!corpo.isEmpty())
        return cortado(corpo);
    const QString rede = mensagemRede(r);
    if (!rede.isEmpty())
        return rede;
    return fallback;
}

bool sucesso(const Resposta& r) {
    return r.status >= 200 && r.status < 300;
}

}  // namespace

VeltoCloudApi::VeltoCloudApi(std::shared_ptr<IVinculacaoService> vinculacaoService,
                             std::shared_ptr<QNetworkAccessManager> network,
                             std::chrono::milliseconds timeout)
    : m_vinculacaoService(std::move(vinculacaoService)),
      m_network(std::move(network)),
      m_timeout(timeout),
      m_config(std::make_shared<Config>()) {
    // The set-up holds its own references, so the client may go away while it runs; a
    // failed set-up is reported by every request.
    spawn(setUp(m_vinculacaoService, m_config, m_ready));
}

namespace {
QVariant valorDeJson(const QJsonValue& v) {
    switch (v.type()) {
        case QJsonValue::Double:
            return QVariant(v.toDouble());
        case QJsonValue::Object:
            return VeltoCloudApi::mapaDeJson(v.toObject());
        case QJsonValue::Array: {
            QVariantList lista;
            for (const QJsonValue& item : v.toArray())
                lista << valorDeJson(item);
            return lista;
        }
        default:
            return v.toVariant();
    }
}
}  // namespace

QVariantMap VeltoCloudApi::mapaDeJson(const QJsonObject& objeto) {
    QVariantMap mapa;
    for (auto it = objeto.begin(); it != objeto.end(); ++it)
        mapa.insert(it.key(), valorDeJson(it.value()));
    return mapa;
}

QByteArray VeltoCloudApi::segmento(const QString& texto) {
    return QUrl::toPercentEncoding(texto);
}

QCoro::Task<> VeltoCloudApi::setUp(std::shared_ptr<IVinculacaoService> service,
                                   std::shared_ptr<Config> config, Completer ready) {
    try {
        const std::optional<VinculacaoModel> vinculacao = service->getFirst();
        if (!vinculacao)
            throw Exception(QStringLiteral("Dispositivo não vinculado"));
        const DadosAplicativo& d = vinculacao->dadosAplicativo;
        // The address comes from this pairing alone: a store server named by an earlier
        // pairing must not capture the lookups of a later cloud pairing.
        const bool local = vinculacao->servidorLocal && d.host && d.porta &&
                           notIsNullOrWhiteSpace(*d.host) && notIsNullOrWhiteSpace(*d.porta);
        QString base =
            local ? QStringLiteral("http://%1:%2/api").arg(d.host->trimmed(), d.porta->trimmed())
                  : Settings::requireSecureUrl(Settings::cloudApiUrl(),
                                               QStringLiteral("endereço da API do Velto"),
                                               QStringLiteral("https"));
        while (base.endsWith(u'/'))
            base.chop(1);
        config->baseUrl = base.toUtf8() + "/v1";
        // The store server may name pictures on itself, inside the store's network.
        BuscadorDeImagem::definirServidorLocal(local ? d.host->trimmed() : QString());
        config->chave = Settings::require(Settings::cloudApiKey(),
                                          QStringLiteral("chave de acesso da API do Velto"))
                            .toUtf8();
        config->cpfCnpj = extractDocumento(d.cpfCnpj).toLatin1();
        ready.complete();
    } catch (...) {
        ready.fail(std::current_exception());
    }
    co_return;
}

QNetworkRequest VeltoCloudApi::request(const QByteArray& path) const {
    QNetworkRequest req(QUrl::fromEncoded(m_config->baseUrl + path, QUrl::StrictMode));
    req.setTransferTimeout(int(m_timeout.count()));
    // The key and the document never leave the configured server: a redirect elsewhere
    // (plain HTTP on the store's network, in local-server mode) would hand them out.
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                     QNetworkRequest::SameOriginRedirectPolicy);
    req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    req.setRawHeader("Accept", "application/json");
    req.setRawHeader("Chave", m_config->chave);
    req.setRawHeader("CPFCNPJ", m_config->cpfCnpj);
    req.setRawHeader("ISOMBREL", "true");
    return req;
}

QCoro::Task<QString> VeltoCloudApi::baseUrl() {
    const auto self = shared_from_this();
    co_await m_ready.wait();
    co_return QString::fromUtf8(m_config->baseUrl);
}

QCoro::Task<QVariantMap> VeltoCloudApi::get(QString path) {
    const auto self = shared_from_this();
    co_await m_ready.wait();
    const Resposta r = co_await enviar(m_network->get(request(path.toUtf8())), m_prazo);
    if (r.status == 200) {
        if (const auto objeto = objetoJson(r.corpo))
            co_return *objeto;
        throw Exception(QStringLiteral("Resposta inválida do servidor: %1")
                            .arg(QString::fromUtf8(r.corpo.left(200))));
    }
    if (r.status == 204)
        throw NoContentException();
    if (sucesso(r))
        throw ApiException(r.frase);
    throw Exception(textoFalha(r, QStringLiteral("Erro ao buscar dados.")));
}

QCoro::Task<std::optional<QVariantMap>> VeltoCloudApi::post(QVariantMap body, QString path) {
    const auto self = shared_from_this();
    co_await m_ready.wait();
    const QByteArray json =
        QJsonDocument(QJsonObject::fromVariantMap(body)).toJson(QJsonDocument::Compact);
    const Resposta r =
        co_await enviar(m_network->post(request(path.toUtf8()), json), m_timeout + m_prazo);
    if (r.status == 200)
        co_return objetoJson(r.corpo);
    if (sucesso(r))
        co_return std::nullopt;
    if (r.status == 401)
        throw VinculacaoNaoRealizadaException();
    throw Exception(textoFalha(r, QStringLiteral("Erro ao enviar os dados.")));
}
