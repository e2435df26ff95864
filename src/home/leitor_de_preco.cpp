#include "home/leitor_de_preco.h"

#include "core/leitura_preco.h"
#include "home/home_controller.h"

LeitorDePreco::LeitorDePreco(HomeController* tela, Voz* voz, CustomizacaoStore* customizacao)
    : QObject(tela), m_tela(tela), m_voz(voz), m_customizacao(customizacao) {
    connect(tela, &HomeController::produtoChanged, this, [this] {
        if (!ligado() || !m_tela || !m_tela->produto())
            return;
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
        !m_tela->mostrarProduto())
        return;
    const std::optional<QString> frase =
        LeituraPreco::frase(produto->descricao(), produto->preco(), produto->unidade());
    if (!frase) {
        qCInfo(lcHome).noquote() << "Preço fora do que a voz sabe dizer:" << produto->preco();
        return;
    }
    m_voz->falar(*frase);
}
