#pragma once

#include "produto/completer.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QVariantMap>
#include <chrono>
#include <memory>
#include <optional>

class IVinculacaoService;
class QNetworkReply;

// HTTP client of the cloud ERP's REST API. Set up once from the stored pairing, in the
// background: the base address (the store's own server when the pairing names one, the
// cloud otherwise, then "/v1") and the headers "Chave", "CPFCNPJ" and "ISOMBREL". Every
// request waits for that set-up.
class VeltoCloudApi : public std::enable_shared_from_this<VeltoCloudApi> {
public:
    static constexpr std::chrono::milliseconds timeoutDefault{18'000};
    // A shopper waits a few seconds at most for a lookup, however slowly a server drips.
    static constexpr std::chrono::milliseconds prazoDefault{10'000};
    // Large enough for a product with its picture in Base64.
    static constexpr qint64 maxCorpo = 16 * 1024 * 1024;

    VeltoCloudApi(std::shared_ptr<IVinculacaoService> vinculacaoService,
                  std::shared_ptr<QNetworkAccessManager> network,
                  std::chrono::milliseconds timeout = timeoutDefault);

    // GET base + path: the JSON object of a 200 answer. NoContentException for 204,
    // ApiException for another 2xx, a plain failure otherwise.
    QCoro::Task<QVariantMap> get(QString path);
    // POST the body as JSON: the JSON object of a 200 answer, or none. 401 fails with
    // VinculacaoNaoRealizadaException.
    QCoro::Task<std::optional<QVariantMap>> post(QVariantMap body, QString path);

    // Overall deadline of a lookup (a POST gets the time-out on top of it).
    void setPrazo(std::chrono::milliseconds prazo) { m_prazo = prazo; }

    // The base address once set up (for diagnostics and tests).
    QCoro::Task<QString> baseUrl();

    // The text as one path segment: "/", "?", "#" and spaces are encoded. "." and ".."
    // stay as they are (URLs treat them as steps), so callers must not send those alone.
    static QByteArray segmento(const QString& texto);
    // JSON has one kind of number; Qt's parser hands integral values (10.0 included) back
    // as integers, so every number is read as a real here.
    static QVariantMap mapaDeJson(const QJsonObject& objeto);

private:
    struct Config {
        QByteArray baseUrl;
        QByteArray chave;
        QByteArray cpfCnpj;
    };
    static QCoro::Task<> setUp(std::shared_ptr<IVinculacaoService> service,
                               std::shared_ptr<Config> config, Completer ready);
    QNetworkRequest request(const QByteArray& path) const;

    std::shared_ptr<IVinculacaoService> m_vinculacaoService;
    std::shared_ptr<QNetworkAccessManager> m_network;
    std::chrono::milliseconds m_timeout;
    std::chrono::milliseconds m_prazo = prazoDefault;
    Completer m_ready;
    std::shared_ptr<Config> m_config;
};
