#include "produto/produto_service.h"

#include "produto/etiqueta_balanca.h"
#include "produto/gs1.h"

#include <algorithm>

ProdutoService::ProdutoService(std::shared_ptr<EscolhaDoHub> fonte,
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

QCoro::Task<ConsultaProduto> ProdutoService::consultar(QString codigoLido) {
    const auto fonte = m_fonte;
    const LayoutEtiquetaProvider layoutEtiqueta = m_layoutEtiqueta;
    const std::optional<LeituraGs1> gs1 = Gs1::ler(codigoLido);
    const QString codigo = Gs1::semIdentificador(codigoLido);

    // The codes to ask for, in turn, until one is found.
    QStringList pedidos;
    std::optional<LeituraEtiqueta> etiqueta;
    if (layoutEtiqueta && !gs1) {
        const LayoutEtiquetaBalanca layout = layoutEtiqueta();
        const EtiquetaBalanca::Resultado lida = EtiquetaBalanca::ler(codigo, layout);
        if (lida.tipo == EtiquetaBalanca::Tipo::invalida)
            co_return ConsultaProduto{};
        if (lida.tipo == EtiquetaBalanca::Tipo::valida) {
            etiqueta = lida.leitura;
            pedidos << lida.leitura.chave;
        }
    }
    if (!etiqueta) {
        // An empty code would name another resource than a product (GET ".../Ombrel/"). A
        // raw GS1 string holds separators, so only its GTIN can be asked for; a GS1 2D code
        // that the store does not know as scanned is asked for by its GTIN.
        if (codigoConsultavel(codigo))
            pedidos << codigo;
        if (gs1)
            pedidos << gs1->codigoBarra();
    }
    if (pedidos.isEmpty())
        co_return ConsultaProduto{};

    QCoro::Task<std::shared_ptr<ProdutoHub>> escolha = fonte->fonte();
    const std::shared_ptr<ProdutoHub> hub = co_await std::move(escolha);
    std::optional<ProdutoModel> produto;
    qsizetype i = 0;
    for (; i < pedidos.size(); ++i) {
        QCoro::Task<std::optional<ProdutoModel>> busca = hub->getProduto(pedidos.at(i));
        produto = co_await std::move(busca);
        if (produto)
            break;
    }
    i = std::min(i, pedidos.size() - 1);
    if (produto && etiqueta)
        EtiquetaBalanca::aplicar(*produto, *etiqueta);
    // Found by its GTIN (always the last code of a GS1 one): with the batch and dates of
    // this very pack.
    if (produto && gs1 && i == pedidos.size() - 1) {
        produto->lote = gs1->lote;
        produto->validade = gs1->validade;
        produto->consumirAte = gs1->consumirAte;
    }
    co_return ConsultaProduto{std::move(produto), pedidos.at(i)};
}
