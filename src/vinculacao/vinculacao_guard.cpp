#include "vinculacao/vinculacao_guard.h"

#include "core/async.h"
#include "core/vinculacao_repository_local.h"

VinculacaoGuard::VinculacaoGuard(std::shared_ptr<IVinculacaoService> service)
    : m_service(std::move(service)) {}

Tela VinculacaoGuard::telaInicial() const {
    try {
        return m_service->getFirst() ? Tela::Splash : Tela::Vinculacao;
    } catch (const std::exception& e) {
        // An unreadable pairing counts as none: the kiosk goes to the pairing screen.
        reportUnhandled(e);
    }
    return Tela::Vinculacao;
}
