#include "produto/velto_cloud_api.h"

#include "core/async.h"
#include "core/settings.h"
#include "core/text_utils.h"
#include "core/vinculacao_repository_local.h"
#include "produto/produto_exceptions.h"
#include "produto/waker.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QNetworkReply>
#include <QUrl>

Q_LOGGING_CATEGORY(lcApi, "tarvio.api")

namespace {

struct Resposta {
    int status = 0;
    QNetworkReply::NetworkError erro = QNetworkReply::NoError;
    QString mensagemCliente;
    QByteArray corpo;
    QString frase;
};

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

struct DeleteLater {
    void operator()(QObject* o) const {
        o->disconnect();
        o->deleteLater();
    }
};

QCoro::Task<Resposta> enviar(QNetworkReply* reply) {
    // Freed from the event loop: the frame ends inside the reply's finished signal.
    std::unique_ptr<QNetworkReply, DeleteLater> owner(reply);
    // Resumed straight from finished, without a second trip through the event loop.
    Waker pronto;
    QObject::connect(reply, &QNetworkReply::finished, reply, [&pronto] { pronto.wake(); });
    while (!reply->isFinished())
        co_await pronto.wait();
    Resposta r;
    r.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    r.frase = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    r.erro = reply->error();
    r.mensagemCliente = reply->errorString();
    if (reply->isOpen())
        r.corpo = reply->readAll();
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
    const QString corpo = QString::fromUtf8(r.corpo).trimmed();
    if (!corpo.isEmpty())
        return corpo;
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
        const std::optional<VinculacaoModel> vinculacao = co_await service->getFirst();
        if (!vinculacao)
            throw Exception(QStringLiteral("Dispositivo não vinculado"));
        const DadosAplicativo& d = vinculacao->dadosAplicativo;
        // The address comes from this pairing alone: a store server named by an earlier
        // pairing must not capture the lookups of a later cloud pairing.
        const bool local = vinculacao->servidorLocal && d.host && d.porta &&
                           notIsNullOrWhiteSpace(*d.host) && notIsNullOrWhiteSpace(*d.porta);
        QString base =
            local ? QStringLiteral("http://%1:%2/api").arg(d.host->trimmed(), d.porta->trimmed())
                  : Settings::require(Settings::cloudApiUrl(),
                                      QStringLiteral("endereço da API do Velto"));
        while (base.endsWith(u'/'))
            base.chop(1);
        config->baseUrl = base.toUtf8() + "/v1";
        config->chave = Settings::require(Settings::cloudApiKey(),
                                          QStringLiteral("chave de acesso da API do Velto"))
                            .toUtf8();
        config->cpfCnpj = extractNumbers(d.cpfCnpj).toLatin1();
        ready.complete();
    } catch (...) {
        ready.fail(std::current_exception());
    }
}

QNetworkRequest VeltoCloudApi::request(const QByteArray& path) const {
    QNetworkRequest req(QUrl::fromEncoded(m_config->baseUrl + path, QUrl::StrictMode));
    req.setTransferTimeout(int(m_timeout.count()));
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
    const Resposta r = co_await enviar(m_network->get(request(path.toUtf8())));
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
    const Resposta r = co_await enviar(m_network->post(request(path.toUtf8()), json));
    if (r.status == 200)
        co_return objetoJson(r.corpo);
    if (sucesso(r))
        co_return std::nullopt;
    if (r.status == 401)
        throw VinculacaoNaoRealizadaException();
    throw Exception(textoFalha(r, QStringLiteral("Erro ao enviar os dados.")));
}
