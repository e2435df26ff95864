#include "configuracao/autenticacao/autenticacao_service.h"

#include "core/async.h"
#include "produto/completer.h"
#include "produto/produto_hub.h"

#include <exception>

// Shared with the task that chooses the source, which may end after the service is gone.
struct AutenticacaoService::Estado {
    std::shared_ptr<ProdutoHub> hub;
    Completer pronto;
};

namespace {

QCoro::Task<> escolherFonte(Injector& injector,
                            std::shared_ptr<AutenticacaoService::Estado> estado);

}  // namespace

AutenticacaoService::AutenticacaoService(Injector& injector)
    : m_estado(std::make_shared<Estado>()) {
    spawn(escolherFonte(injector, m_estado));
}

AutenticacaoService::~AutenticacaoService() {
    if (m_estado->hub)
        m_estado->hub->dispose();
}

QCoro::Task<> AutenticacaoService::validarSenha(QString senha) {
    const auto estado = m_estado;
    // When no source could be chosen the check fails with that reason instead of
    // waiting for ever.
    co_await estado->pronto.wait();
    co_await estado->hub->validarSenha(senha);
}

namespace {

QCoro::Task<> escolherFonte(Injector& injector,
                            std::shared_ptr<AutenticacaoService::Estado> estado) {
    try {
        estado->hub = co_await ProdutoHub::instancia(injector);
        estado->pronto.complete();
    } catch (...) {
        estado->pronto.fail(std::current_exception());
    }
}

}  // namespace
