#pragma once

#include "core/stores.h"
#include "produto/produto_store.h"
#include "ui/voz.h"

#include <QObject>
#include <QPointer>

class HomeController;

// Says each product the price-check screen shows ("Arroz Branco Tipo 1, dezoito reais e
// noventa centavos a unidade", then what a scale's label says), and "Produto não
// encontrado" for each unknown code, while the customisation's "Ler preço em voz alta" is
// on. Each text cuts off the one before; the error dialog stops the speech.
// Speaking is handed to the voice after the product is on screen and never waited for.
class LeitorDePreco : public QObject {
    Q_OBJECT
public:
    // Lives as a child of the screen's controller.
    LeitorDePreco(HomeController* tela, Voz* voz, CustomizacaoStore* customizacao);

private:
    bool ligado() const;
    void ler(QPointer<ProdutoStore> produto);

    QPointer<HomeController> m_tela;
    QPointer<Voz> m_voz;
    QPointer<CustomizacaoStore> m_customizacao;
};
