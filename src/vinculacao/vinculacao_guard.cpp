#include "vinculacao/vinculacao_guard.h"

#include "core/async.h"
#include "core/vinculacao_repository_local.h"

VinculacaoGuard::VinculacaoGuard(std::shared_ptr<IVinculacaoService> service)
    : m_service(std::move(service)) {}

QCoro::Task<Tela> VinculacaoGuard::telaInicial() {
    const auto service = m_service;
    try {
        QCoro::Task<std::optional<VinculacaoModel>> leitura = service->getFirst();
        const std::optional<VinculacaoModel> vinculacao = co_await std::move(leitura);
        co_return vinculacao ? Tela::Splash : Tela::Vinculacao;
    } catch (const std::exception& e) {
        // An unreadable pairing counts as none: the kiosk goes to the pairing screen.
        reportUnhandled(e);
    }
    co_return Tela::Vinculacao;
}
