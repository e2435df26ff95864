#pragma once

#include "coleta/device_info.h"
#include "coleta/ordered_json.h"

#include <QCoroTask>
#include <QLoggingCategory>
#include <QString>
#include <memory>

class QNetworkAccessManager;

Q_DECLARE_LOGGING_CATEGORY(lcColeta)

// The maker's applications as the analytics service knows them; this kiosk is `tarvio`.
enum class EnumAplicativo { tarvio };
namespace EnumAplicativoUtils {
QString displayName(EnumAplicativo a);  // "Tarvio"
}

// One usage event.
struct DadosEvento {
    QString evento;     // "Consultas", "Vinculou aplicativo", ...
    QString idCliente;  // the customer's identifier as decimal text; "0" without a pairing
    EnumAplicativo aplicativo = EnumAplicativo::tarvio;
    OrderedJsonObject detalhe;

    // "evento", "idCliente", "produto" (the sending application's name), "detalhe".
    OrderedJsonObject toMap() const;
};

// One POST to the analytics service.
class Api {
public:
    explicit Api(std::shared_ptr<QNetworkAccessManager> network);
    // POST <analytics address>/Main/Inserir with the body as JSON; the answer is not examined.
    // Throws when the address or key is not configured or the request fails on the network.
    QCoro::Task<> post(const OrderedJsonObject& body);

private:
    std::shared_ptr<QNetworkAccessManager> m_network;
};

// Assembles an event with the device description and posts it.
class ColetaDados {
public:
    // FromEnvironment: off while TARVIO_TESTING is set (every test run); Always: a test
    // that checks the events themselves against its own loopback server.
    enum class Envio { FromEnvironment, Always };

    // Whoever sends an event keeps this object (and with it the network access) alive
    // until the event has been posted.
    ColetaDados(std::shared_ptr<QNetworkAccessManager> network, std::shared_ptr<IDeviceInfo> device,
                Envio envio = Envio::FromEnvironment);

    bool enabled() const;
    // Whether the analytics address and key are set. A kiosk without them sends nothing and
    // says so once in the log, instead of failing on every lookup.
    bool configurado() const;
    // Body: the device description, then the event's fields. Completes when posted;
    // nothing is sent (and nothing read from the device) when events are off.
    QCoro::Task<> event(DadosEvento dados);

private:
    Api m_api;
    std::shared_ptr<IDeviceInfo> m_device;
    Envio m_envio;
};
