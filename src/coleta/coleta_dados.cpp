#include "coleta/coleta_dados.h"

#include "core/exception.h"
#include "core/settings.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

Q_LOGGING_CATEGORY(lcColeta, "tarvio.coleta")

namespace EnumAplicativoUtils {
QString displayName(EnumAplicativo a) {
    switch (a) {
        case EnumAplicativo::tarvio:
            return QStringLiteral("Tarvio");
    }
    // Reached only by a value outside the enumerators. Without a default case, a compiler that
    // checks switches can point out a new application that has no name yet.
    return {};
}
}  // namespace EnumAplicativoUtils

OrderedJsonObject DadosEvento::toMap() const {
    OrderedJsonObject map;
    map.insert(QStringLiteral("evento"), evento);
    map.insert(QStringLiteral("idCliente"), idCliente);
    // At this level "produto" is the sending application; inside the detail of a lookup the same
    // key holds the barcode.
    map.insert(QStringLiteral("produto"), EnumAplicativoUtils::displayName(aplicativo));
    map.insert(QStringLiteral("detalhe"), detalhe);
    return map;
}

Api::Api(std::shared_ptr<QNetworkAccessManager> network) : m_network(std::move(network)) {}

QCoro::Task<> Api::post(const OrderedJsonObject& body) {
    const QString base = Settings::requireSecureUrl(
        Settings::analyticsUrl(), QStringLiteral("endereço do serviço de análise de uso"),
        QStringLiteral("https"));
    const QString key = Settings::require(Settings::analyticsKey(),
                                          QStringLiteral("chave do serviço de análise de uso"));
    if (!m_network)
        throw Exception(QStringLiteral("Envio de evento sem acesso à rede."));

    QString address = base;
    while (address.endsWith(u'/'))
        address.chop(1);
    QNetworkRequest request(QUrl(address + QStringLiteral("/Main/Inserir")));
    request.setRawHeader("accept", "*");
    request.setRawHeader("Chave", key.toUtf8());
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    // An event must not hang around forever when the service never answers.
    request.setTransferTimeout(30000);
    // The key goes to the configured service only, never where a redirect points.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::SameOriginRedirectPolicy);

    QNetworkReply* reply = m_network->post(request, body.toJson());
    // The status is all the kiosk needs: the body is never read, and the transfer is cut
    // off as soon as the headers are in, so an answer of any size costs no memory.
    reply->setReadBufferSize(16 * 1024);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply] {
        const int s = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (s == 0 || (s >= 300 && s < 400))
            return;  // not yet the final answer (a redirect is followed)
        reply->setProperty("tarvioStatus", s);
        reply->abort();
    });
    auto fim = qCoro(reply).waitForFinished();
    co_await std::move(fim);
    reply->deleteLater();
    const int status = reply->property("tarvioStatus").isValid()
                           ? reply->property("tarvioStatus").toInt()
                           : reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Any HTTP answer counts as delivered; only a failure to reach the service is reported.
    if (status == 0 && reply->error() != QNetworkReply::NoError)
        throw Exception(
            QStringLiteral("Falha ao enviar evento de uso: %1").arg(reply->errorString()));
}

ColetaDados::ColetaDados(std::shared_ptr<QNetworkAccessManager> network,
                         std::shared_ptr<IDeviceInfo> device, Envio envio)
    : m_api(std::move(network)), m_device(std::move(device)), m_envio(envio) {}

bool ColetaDados::enabled() const {
    // Only the variable's presence counts: TARVIO_TESTING=0 turns events off as well.
    return m_envio == Envio::Always || !qEnvironmentVariableIsSet("TARVIO_TESTING");
}

bool ColetaDados::configurado() const {
    const bool sim = !Settings::analyticsUrl().trimmed().isEmpty() &&
                     !Settings::analyticsKey().trimmed().isEmpty();
    // Shared by all ColetaDados objects, so the notice appears once per process, not once per
    // sender.
    static bool avisado = false;
    if (!sim && !avisado) {
        avisado = true;
        qCInfo(lcColeta) << "Serviço de análise de uso não configurado: eventos de uso não "
                            "são enviados.";
    }
    return sim;
}

QCoro::Task<> ColetaDados::event(DadosEvento dados) {
    if (!enabled() || !configurado())
        co_return;
    // A local of this coroutine, so it outlives the awaited post, which takes it by reference.
    OrderedJsonObject body = DeviceInfoUtils::getAll(*m_device);
    body.append(dados.toMap());
    co_await m_api.post(body);
}
