#include "vinculacao/vinculacao_recebida.h"

#include "core/async.h"
#include "core/exception.h"
#include "ui/navigator.h"

namespace VinculacaoRecebida {

VinculacaoModel paraModelo(const BaseModel& base, const DadosAplicativo& dados) {
    const QVariant nome =
        dados.detalhes ? dados.detalhes->value(QStringLiteral("NomeAplicativo")) : QVariant();
    if (!nome.isValid() || nome.isNull())
        throw Exception(QStringLiteral("Vinculação sem \"NomeAplicativo\" nos detalhes."));

    bool servidorLocal = dados.aplicativo == AplicativoEnum::dorsa;
    if (!servidorLocal && dados.detalhes) {
        const QVariant flag = dados.detalhes->value(QStringLiteral("ServidorLocal"));
        servidorLocal = flag.typeId() == QMetaType::Bool && flag.toBool();
    }

    VinculacaoModel model;
    model.base = base;
    model.dadosAplicativo = dados;
    model.nomeAplicativo = nome.toString();
    model.servidorLocal = servidorLocal;
    return model;
}

QCoro::Task<> salvar(DadosAplicativo dados, std::shared_ptr<IVinculacaoService> service,
                     std::shared_ptr<INavigator> navigator,
                     std::function<void(const VinculacaoModel&)> registrarEvento, int esperaMs) {
    QCoro::Task<VinculacaoModel> gravacao =
        service->saveOrUpdate(paraModelo(BaseModel::novo(), dados));
    const VinculacaoModel salvo = co_await std::move(gravacao);
    if (registrarEvento)
        registrarEvento(salvo);
    QCoro::Task<> espera = sleepFor(esperaMs);
    co_await std::move(espera);
    navigator->voltarAoInicio();
}

}  // namespace VinculacaoRecebida
