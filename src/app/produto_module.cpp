#include "app/produto_module.h"

#include "core/customizacao_repository_local.h"
#include "core/exception.h"
#include "core/saude.h"
#include "core/vinculacao_repository_local.h"
#include "produto/fonte_de_precos.h"
#include "produto/produto_service.h"
#include "produto/produto_service_com_registro.h"
#include "produto/produto_service_com_saude.h"
#include "ui/app_controller.h"
#include "vinculacao/vinculacao_module.h"

#include <QDebug>

namespace {
// The label layout the staff saved last; a customisation that cannot be read leaves labels
// off rather than failing the shopper's lookup.
QCoro::Task<LayoutEtiquetaBalanca> layoutLido(std::shared_ptr<ICustomizacaoService> servico) {
    try {
        const std::optional<CustomizacaoModel> customizacao = servico->getFirst();
        co_return customizacao ? customizacao->etiqueta : LayoutEtiquetaBalanca{};
    } catch (const std::exception& e) {
        qWarning().noquote() << "Layout de etiqueta ilegível:" << exceptionText(e);
    }
    co_return LayoutEtiquetaBalanca{};
}

QCoro::Task<LayoutEtiquetaBalanca> layoutDaMemoria(LayoutEtiquetaBalanca layout) {
    co_return layout;
}

// The app's customisation in memory, which the customisation screen edits as it saves, so
// a scan never waits on the file; read from the file only where no app holds one or its
// read at start failed.
QCoro::Task<LayoutEtiquetaBalanca> layoutSalvo(std::shared_ptr<ICustomizacaoService> servico) {
    if (const AppController* app = AppController::instance(); app && app->carregado())
        return layoutDaMemoria(app->customizacao()->etiqueta());
    return layoutLido(std::move(servico));
}
}  // namespace

QStringList ProdutoModule::imports() const {
    return {moduleName<VinculacaoModule>()};
}

void ProdutoModule::binds(Binds& b) const {
    b.factory<FonteDePrecos>(
        [](Injector& i) { return std::make_shared<FonteDePrecos>(i.get<IVinculacaoService>()); });
    b.factory<IProdutoService>([](Injector& i) {
        const auto customizacao =
            std::make_shared<CustomizacaoService>(std::make_shared<CustomizacaoRepositoryLocal>());
        LayoutEtiquetaProvider layout = [customizacao] { return layoutSalvo(customizacao); };
        return std::make_shared<ProdutoServiceComRegistro>(
            std::make_shared<ProdutoServiceComSaude>(
                std::make_shared<ProdutoService>(i.get<FonteDePrecos>(), std::move(layout)),
                Saude::instance()),
            std::make_shared<CodigoNaoEncontradoRepositoryLocal>());
    });
}
