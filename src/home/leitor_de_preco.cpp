#include "home/leitor_de_preco.h"

#include "core/leitura_preco.h"
#include "home/home_controller.h"

LeitorDePreco::LeitorDePreco(HomeController* tela, Voz* voz, CustomizacaoStore* customizacao)
    : QObject(tela), m_tela(tela), m_voz(voz), m_customizacao(customizacao) {
    connect(tela, &HomeController::produtoChanged, this, [this] {
        if (!ligado() || !m_tela)
            return;
        if (!m_tela->produto()) {
            // A code not found takes the product off the screen. While the notice of an
            // earlier one is still up the notice does not change, so it is said here: the
            // price of the product in between must not go on being said.
            if (m_tela->mostrarMensagem())
                m_voz->falar(LeituraPreco::naoEncontrado());
            return;
        }
        // Said after this turn of the event loop, which switches the product view on.
        QPointer<ProdutoStore> produto(m_tela->produto());
        QMetaObject::invokeMethod(
            this, [this, produto] { ler(produto); }, Qt::QueuedConnection);
    });
    // "PRODUTO NÃO ENCONTRADO" is said as well: a shopper who cannot read the screen must
    // know the scan was not lost.
    connect(tela, &HomeController::mensagemChanged, this, [this] {
        if (!ligado() || !m_tela || !m_tela->mostrarMensagem())
            return;
        m_voz->falar(LeituraPreco::naoEncontrado());
    });
    // A lookup that failed opens the error dialog: the price of the product before it is
    // no answer to that scan.
    connect(tela, &HomeController::erroAbertoChanged, this, [this] {
        if (ligado() && m_tela && m_tela->erroAberto())
            m_voz->calar();
    });
    if (!m_customizacao || !m_voz)
        return;
    // The engine is looked for as soon as the switch is on, not at the first scan.
    connect(m_customizacao, &CustomizacaoStore::lerPrecoEmVozChanged, this, [this] {
        if (ligado())
            m_voz->verificar();
    });
    if (ligado())
        m_voz->verificar();
}

bool LeitorDePreco::ligado() const {
    return m_customizacao && m_customizacao->lerPrecoEmVoz() && m_voz;
}

void LeitorDePreco::ler(QPointer<ProdutoStore> produto) {
    // A product already replaced on screen is not said: the newer one will be.
    if (!ligado() || !m_tela || !produto || m_tela->produto() != produto ||
        !m_tela->mostrarProduto() || m_tela->erroAberto())
        return;
    // A scale's label or a GS1 code: what it carries is said after the price.
    const ProdutoModel model = produto->toModel();
    LeituraPreco::Etiqueta etiqueta;
    etiqueta.total = model.totalEtiqueta;
    etiqueta.pesoKg = model.pesoEtiquetaKg;
    etiqueta.consumirAte = model.consumirAte;
    const std::optional<QString> frase =
        LeituraPreco::frase(produto->descricao(), produto->preco(), produto->unidade(), etiqueta);
    if (!frase) {
        qCInfo(lcHome).noquote() << "Preço fora do que a voz sabe dizer:" << produto->preco();
        return;
    }
    m_voz->falar(*frase);
}
