/*
 * Supplies the pairing screen with its storage, controller and route, and turns pushed pairing
 * data into a stored record. When data arrives, paraModelo builds the record, the service saves
 * it, the event is reported and, after a pause, the navigator goes to "/". The order matters: a
 * failure while building or saving ends the chain before anything is reported or the screen
 * changes.
 */
#include "vinculacao/vinculacao_module.h"

#include "coleta/coleta_dados_utils.h"
#include "core/async.h"
#include "core/exception.h"
#include "modular/dialogs.h"
#include "modular/navigator.h"
#include "vinculacao/api_vinculacao.h"
#include "vinculacao/vinculacao_controller.h"

#include <QPointer>

void VinculacaoModule::binds(Binds& b) const {
    b.factory<IVinculacaoRepositoryLocal>(
        [](Injector&) { return std::make_shared<VinculacaoRepositoryLocal>(); });
    b.factory<IVinculacaoService>([](Injector& i) {
        return std::make_shared<VinculacaoService>(i.get<IVinculacaoRepositoryLocal>());
    });
    b.qobject<VinculacaoController>([](Injector& i) {
        auto service = i.get<IVinculacaoService>();
        auto navigator = i.get<INavigator>();
        auto dialogs = i.get<IDialogs>();
        auto coleta = std::make_shared<ColetaDadosUtils>(i.get<IVinculacaoService>());
        // salvar takes its arguments by value, so a save under way keeps its own copies even if
        // this callback is destroyed.
        auto onVinculacao = [service, navigator, coleta](const DadosAplicativo& dados) {
            return VinculacaoRecebida::salvar(
                dados, service, navigator,
                [coleta](const VinculacaoModel& v) { coleta->vinculacao(v); });
        };
        return new VinculacaoController(std::make_unique<ApiVinculacao>(), onVinculacao, dialogs,
                                        AplicativoVinculadoEnum::ombrel);
    });
}

QList<Route> VinculacaoModule::routes() const {
    return {Route::child<VinculacaoController>(
        QStringLiteral("/"), QStringLiteral("qrc:/Tarvio/Vinculacao/VinculacaoPage.qml"),
        Transition::FadeIn)};
}

namespace VinculacaoRecebida {

VinculacaoModel paraModelo(const BaseModel& base, const DadosAplicativo& dados) {
    const QVariant nome =
        dados.detalhes ? dados.detalhes->value(QStringLiteral("NomeAplicativo")) : QVariant();
    // Absent details give an invalid QVariant and so end here too; an empty text passes, and a
    // number such as 12 is stored as "12".
    if (!nome.isValid() || nome.isNull())
        throw Exception(QStringLiteral("Vinculação sem \"NomeAplicativo\" nos detalhes."));

    bool servidorLocal = dados.aplicativo == AplicativoEnum::dorsa;
    if (!servidorLocal && dados.detalhes) {
        const QVariant flag = dados.detalhes->value(QStringLiteral("ServidorLocal"));
        // The type is checked first because toBool would also convert the text "true" or the
        // number 1; here both leave the flag false.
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
    // An empty function is allowed and skips the report; calling it unchecked would throw before
    // the navigation.
    if (registrarEvento)
        registrarEvento(salvo);
    QCoro::Task<> espera = sleepFor(esperaMs);
    co_await std::move(espera);
    navigator->navigate(QStringLiteral("/"));
}

}  // namespace VinculacaoRecebida
