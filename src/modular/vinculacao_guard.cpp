#include "modular/vinculacao_guard.h"

#include "core/async.h"
#include "core/vinculacao_repository_local.h"

VinculacaoGuard::VinculacaoGuard(std::shared_ptr<IVinculacaoService> service)
    : m_service(std::move(service)) {}

QCoro::Task<bool> VinculacaoGuard::canActivate(const QString& path) {
    Q_UNUSED(path);
    co_return co_await vinculado();
}

QCoro::Task<bool> VinculacaoGuard::vinculado() {
    try {
        const auto vinculacao = m_service->getFirst();
        co_return vinculacao.has_value();
    } catch (const std::exception& e) {
        // An unreadable pairing counts as none: the kiosk goes to the pairing screen.
        reportUnhandled(e);
        co_return false;
    }
}
