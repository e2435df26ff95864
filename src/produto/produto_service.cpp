#include "produto/produto_service.h"

#include "produto/etiqueta_balanca.h"
#include "produto/gs1.h"

namespace {
// Asks the source once its choice has ended.
QCoro::Task<std::optional<ProdutoModel>> perguntar(std::shared_ptr<FonteDePrecos> fonte,
                                                   QString codigo) {
    QCoro::Task<std::shared_ptr<ProdutoHub>> escolha = fonte->fonte();
    const std::shared_ptr<ProdutoHub> hub = co_await std::move(escolha);
    QCoro::Task<std::optional<ProdutoModel>> busca = hub->getProduto(std::move(codigo));
    std::optional<ProdutoModel> produto = co_await std::move(busca);
    co_return produto;
}
}  // namespace

QCoro::Task<ConsultaProduto> IProdutoService::consultar(QString codigoLido) {
    auto busca = getProduto(codigoLido);
    std::optional<ProdutoModel> produto = co_await busca;
    co_return ConsultaProduto{std::move(produto), codigoLido};
}

ProdutoService::ProdutoService(std::shared_ptr<FonteDePrecos> fonte,
                               LayoutEtiquetaProvider layoutEtiqueta)
    : m_fonte(std::move(fonte)), m_layoutEtiqueta(std::move(layoutEtiqueta)) {}

bool ProdutoService::codigoConsultavel(const QString& codigo) {
    if (codigo.trimmed().isEmpty())
        return false;
    // A NUL cuts the text short on its way to PostgreSQL, and other control characters
    // (and invisible formatting ones, such as a right-to-left override) only come from a
    // misconfigured scanner: no product has them.
    for (const QChar c : codigo) {
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            return false;
    }
    return true;
}

QCoro::Task<std::optional<ProdutoModel>> ProdutoService::getProduto(QString codigoBarra) {
    auto consulta = consultar(std::move(codigoBarra));
    ConsultaProduto r = co_await consulta;
    co_return std::move(r.produto);
}

QCoro::Task<ConsultaProduto> ProdutoService::consultar(QString codigoLido) {
    const auto fonte = m_fonte;
    const LayoutEtiquetaProvider layoutEtiqueta = m_layoutEtiqueta;
    const std::optional<LeituraGs1> gs1 = Gs1::ler(codigoLido);
    const QString codigo = Gs1::semIdentificador(codigoLido);

    if (layoutEtiqueta && !gs1) {
        auto leituraLayout = layoutEtiqueta();
        const LayoutEtiquetaBalanca layout = co_await leituraLayout;
        const EtiquetaBalanca::Resultado etiqueta = EtiquetaBalanca::ler(codigo, layout);
        if (etiqueta.tipo == EtiquetaBalanca::Tipo::invalida)
            co_return ConsultaProduto{};
        if (etiqueta.tipo == EtiquetaBalanca::Tipo::valida) {
            auto busca = perguntar(fonte, etiqueta.leitura.chave);
            std::optional<ProdutoModel> produto = co_await busca;
            if (produto)
                EtiquetaBalanca::aplicar(*produto, etiqueta.leitura);
            co_return ConsultaProduto{std::move(produto), etiqueta.leitura.chave};
        }
    }

    // An empty code would name another resource than a product (GET ".../Ombrel/"). A raw
    // GS1 string holds separators, so only its GTIN can be asked for.
    if (codigoConsultavel(codigo)) {
        auto busca = perguntar(fonte, codigo);
        std::optional<ProdutoModel> produto = co_await busca;
        if (produto || !gs1)
            co_return ConsultaProduto{std::move(produto), codigo};
    } else if (!gs1) {
        co_return ConsultaProduto{};
    }
    // A GS1 2D code that the store does not know as scanned: its GTIN, with the batch and
    // dates of this very pack.
    const QString gtin = gs1->codigoBarra();
    auto buscaGtin = perguntar(fonte, gtin);
    std::optional<ProdutoModel> produto = co_await buscaGtin;
    if (produto) {
        produto->lote = gs1->lote;
        produto->validade = gs1->validade;
        produto->consumirAte = gs1->consumirAte;
    }
    co_return ConsultaProduto{std::move(produto), gtin};
}
