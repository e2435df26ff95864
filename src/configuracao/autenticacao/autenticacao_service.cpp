#include "configuracao/autenticacao/autenticacao_service.h"

#include "core/vinculacao_repository_local.h"
#include "produto/escolha_do_hub.h"

AutenticacaoService::AutenticacaoService(std::shared_ptr<EscolhaDoHub> fonte,
                                         std::shared_ptr<IVinculacaoService> vinculacaoService,
                                         ProtecaoSenha protecao)
    : m_fonte(std::move(fonte)),
      m_vinculacaoService(std::move(vinculacaoService)),
      m_protecao(std::move(protecao)) {}

namespace {

QCoro::Task<> perguntarAFonte(std::shared_ptr<EscolhaDoHub> fonte, QString senha) {
    // When no source could be chosen the check fails with that reason instead of
    // waiting for ever.
    QCoro::Task<std::shared_ptr<ProdutoHub>> escolha = fonte->fonte();
    const std::shared_ptr<ProdutoHub> hub = co_await std::move(escolha);
    QCoro::Task<> validacao = hub->validarSenha(std::move(senha));
    co_await std::move(validacao);
}

}  // namespace

QCoro::Task<> AutenticacaoService::validarSenha(QString senha) {
    const auto fonte = m_fonte;
    const auto vinculacaoService = m_vinculacaoService;
    ProtecaoSenha protecao = m_protecao;
    QString idVinculacao;
    if (vinculacaoService) {
        const std::optional<VinculacaoModel> vinculacao = vinculacaoService->getFirst();
        if (vinculacao && vinculacao->dadosAplicativo.aplicativo != AplicativoEnum::lojaDemo)
            idVinculacao = vinculacao->dadosAplicativo.idVinculacaoAplicativo;
    }
    ProtecaoSenha::Checagem checagem = [fonte](QString s) { return perguntarAFonte(fonte, s); };
    QCoro::Task<> validacao = protecao.validar(std::move(senha), idVinculacao, checagem);
    co_await std::move(validacao);
}

int AutenticacaoService::esperaRestanteS() const {
    return m_protecao.esperaRestanteS();
}
