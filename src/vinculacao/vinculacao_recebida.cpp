/*
 * Turns pushed pairing data into a stored record, reports it and sends the kiosk back to its start
 * after a pause. salvar builds the record through paraModelo and reports what the service returns,
 * not the model it passed in. The service and navigator are shared pointers copied for each call,
 * which lets a call outlive the object.
 */
#include "vinculacao/vinculacao_recebida.h"

#include "core/async.h"
#include "core/exception.h"
#include "ui/navigator.h"

VinculacaoRecebida::VinculacaoRecebida(std::shared_ptr<IVinculacaoService> service,
                                       std::shared_ptr<INavigator> navigator,
                                       RegistrarEvento registrarEvento, int esperaMs)
    : m_service(std::move(service)),
      m_navigator(std::move(navigator)),
      m_registrarEvento(std::move(registrarEvento)),
      m_esperaMs(esperaMs) {}

VinculacaoModel VinculacaoRecebida::paraModelo(const BaseModel& base,
                                               const DadosAplicativo& dados) {
    const QVariant nome =
        dados.detalhes ? dados.detalhes->value(QStringLiteral("NomeAplicativo")) : QVariant();
    if (!nome.isValid() || nome.isNull())
        throw Exception(QStringLiteral("Vinculação sem \"NomeAplicativo\" nos detalhes."));

    bool servidorLocal = dados.aplicativo == AplicativoEnum::dorsa;
    if (!servidorLocal && dados.detalhes) {
        const QVariant flag = dados.detalhes->value(QStringLiteral("ServidorLocal"));
        // Only a real boolean counts: with the text "true" or the number 1 the flag stays false.
        servidorLocal = flag.typeId() == QMetaType::Bool && flag.toBool();
    }

    VinculacaoModel model;
    model.base = base;
    model.dadosAplicativo = dados;
    model.nomeAplicativo = nome.toString();
    model.servidorLocal = servidorLocal;
    return model;
}

QCoro::Task<> VinculacaoRecebida::salvar(DadosAplicativo dados) {
    // Taken now: this object may go with its screen while the record is written.
    const auto service = m_service;
    const auto navigator = m_navigator;
    const RegistrarEvento registrarEvento = m_registrarEvento;
    const int esperaMs = m_esperaMs;
    // An absent name throws out of paraModelo before the service is called, so nothing is stored
    // or reported.
    const VinculacaoModel salvo = service->saveOrUpdate(paraModelo(BaseModel::novo(), dados));
    if (registrarEvento)
        registrarEvento(salvo);
    // The coroutine suspends here, one second by default, so the code below may use only the
    // locals.
    QCoro::Task<> espera = sleepFor(esperaMs);
    co_await std::move(espera);
    navigator->voltarAoInicio();
}
