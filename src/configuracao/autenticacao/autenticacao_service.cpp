#include "configuracao/autenticacao/autenticacao_service.h"

#include "produto/fonte_de_precos.h"

AutenticacaoService::AutenticacaoService(std::shared_ptr<FonteDePrecos> fonte)
    : m_fonte(std::move(fonte)) {}

QCoro::Task<> AutenticacaoService::validarSenha(QString senha) {
    const auto fonte = m_fonte;
    // When no source could be chosen the check fails with that reason instead of
    // waiting for ever.
    QCoro::Task<std::shared_ptr<ProdutoHub>> escolha = fonte->fonte();
    const std::shared_ptr<ProdutoHub> hub = co_await std::move(escolha);
    QCoro::Task<> validacao = hub->validarSenha(std::move(senha));
    co_await std::move(validacao);
}
