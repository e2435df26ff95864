/*
 * Turns product lookups, pairings and unpairings into usage events. Each public call builds an
 * ordered detail object and hands it to send, which spawns a background task. That task stops
 * early when events are off, otherwise adds the management system's name, settles which customer
 * the event belongs to and passes it to ColetaDados for posting.
 */
#include "coleta/coleta_dados_utils.h"

#include "core/async.h"
#include "core/text_utils.h"

#include <QNetworkAccessManager>

namespace ColetaDadosEvento {
QString nome(ColetaDadosEventoEnum e) {
    switch (e) {
        case ColetaDadosEventoEnum::vinculou:
            return QStringLiteral("Vinculou aplicativo");
        case ColetaDadosEventoEnum::desvinculou:
            return QStringLiteral("Desvinculou aplicativo");
        case ColetaDadosEventoEnum::consultas:
            return QStringLiteral("Consultas");
    }
    return {};
}
}  // namespace ColetaDadosEvento

namespace {

// Parameters are taken by value so the coroutine frame owns them; a reference could dangle once a
// suspension returns control to the caller.
QCoro::Task<> sendEvent(std::shared_ptr<IVinculacaoService> vinculacaoService,
                        std::shared_ptr<ColetaDados> coleta, OrderedJsonObject detalhe,
                        ColetaDadosEventoEnum evento, std::optional<VinculacaoModel> desvinculado) {
    // Checked before anything is read, so an unconfigured kiosk pays nothing per lookup.
    if (!coleta->enabled() || !coleta->configurado())
        co_return;
    // A record handed in wins over the stored one; without it the first stored pairing is used,
    // and there may be none.
    std::optional<VinculacaoModel> vinculacao = desvinculado;
    if (!desvinculado)
        vinculacao = vinculacaoService->getFirst();

    // For pairing events the key already exists, so insert replaces its value and keeps its place;
    // for a lookup it lands last, after "preco".
    if (vinculacao)
        detalhe.insert(QStringLiteral("aplicativo"),
                       Aplicativo::displayName(vinculacao->dadosAplicativo.aplicativo));
    else
        detalhe.insert(QStringLiteral("aplicativo"), QJsonValue::Null);

    DadosEvento dados;
    dados.evento = ColetaDadosEvento::nome(evento);
    // Sent as decimal text: customer 42 gives "42", and no pairing gives "0". The same identifier
    // inside detalheVinculacao is a JSON number.
    dados.idCliente = QString::number(vinculacao ? vinculacao->dadosAplicativo.idCliente : 0);
    dados.aplicativo = EnumAplicativo::tarvio;
    dados.detalhe = detalhe;
    co_await coleta->event(std::move(dados));
}

}  // namespace

ColetaDadosUtils::ColetaDadosUtils(std::shared_ptr<IVinculacaoService> vinculacaoService,
                                   std::shared_ptr<ColetaDados> coleta)
    : m_vinculacaoService(std::move(vinculacaoService)), m_coleta(std::move(coleta)) {}

std::shared_ptr<ColetaDados> ColetaDadosUtils::padrao() {
    return std::make_shared<ColetaDados>(std::make_shared<QNetworkAccessManager>(),
                                         platformDeviceInfo());
}

void ColetaDadosUtils::send(OrderedJsonObject detalhe, ColetaDadosEventoEnum evento,
                            std::optional<VinculacaoModel> desvinculado) {
    // The task holds the service and the sender, so the event goes out even when the
    // screen that asked for it is already gone.
    spawn(sendEvent(m_vinculacaoService, m_coleta, std::move(detalhe), evento,
                    std::move(desvinculado)));
}

void ColetaDadosUtils::consultas(const QString& codigoBarra, const QString& descricao,
                                 double preco) {
    OrderedJsonObject detalhe;
    detalhe.insert(QStringLiteral("produto"), codigoBarra);
    detalhe.insert(QStringLiteral("descricao"), descricao);
    detalhe.insert(QStringLiteral("preco"), preco);
    send(std::move(detalhe), ColetaDadosEventoEnum::consultas, std::nullopt);
}

OrderedJsonObject ColetaDadosUtils::detalheVinculacao(const VinculacaoModel& vinculacao) {
    OrderedJsonObject detalhe;
    detalhe.insert(QStringLiteral("idCliente"),
                   QJsonValue(qint64(vinculacao.dadosAplicativo.idCliente)));
    detalhe.insert(QStringLiteral("aplicativo"),
                   Aplicativo::displayName(vinculacao.dadosAplicativo.aplicativo));
    detalhe.insert(QStringLiteral("nomeDispositivo"), vinculacao.nomeAplicativo);
    // The key is written even without a creation time, as null, so the detail has the same keys in
    // the same order.
    if (vinculacao.base.dataHoraCriado)
        detalhe.insert(QStringLiteral("dataHoraVinculacao"),
                       DateTimeUtils::toText(*vinculacao.base.dataHoraCriado));
    else
        detalhe.insert(QStringLiteral("dataHoraVinculacao"), QJsonValue::Null);
    return detalhe;
}

void ColetaDadosUtils::vinculacao(const VinculacaoModel& vinculacao) {
    // Passing no record makes sendEvent read the customer from storage, not from this argument, so
    // calling this before the save could report "0" or another pairing's customer.
    send(detalheVinculacao(vinculacao), ColetaDadosEventoEnum::vinculou, std::nullopt);
}

void ColetaDadosUtils::desvinculacao(const VinculacaoModel& vinculacao) {
    // The record goes in twice: as the detail, and as the source of the event's customer in place
    // of the storage lookup.
    send(detalheVinculacao(vinculacao), ColetaDadosEventoEnum::desvinculou, vinculacao);
}
