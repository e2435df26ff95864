#pragma once

#include "core/records.h"
#include "produto/escolha_do_hub.h"

#include <functional>

// One lookup's answer and the code a price source was last asked for: empty when none was
// asked (a code refused at once). A GS1 code is asked for by its GTIN, a scale label by its
// item's key.
struct ConsultaProduto {
    std::optional<ProdutoModel> produto;
    QString codigoConsultado;
};

// What the price-check screen calls to look a product up.
class IProdutoService {
public:
    virtual ~IProdutoService() = default;
    // The product for the code as read, with the code a source was really asked for.
    virtual QCoro::Task<ConsultaProduto> consultar(QString codigoLido) = 0;
};

// The store's scale label layout as it stands at the moment of a lookup.
using LayoutEtiquetaProvider = std::function<LayoutEtiquetaBalanca()>;

// Looks products up on the price source of the stored pairing; every lookup waits for its
// choice, and a failed choice fails every lookup with the same failure.
class ProdutoService : public IProdutoService {
public:
    explicit ProdutoService(std::shared_ptr<EscolhaDoHub> fonte,
                            LayoutEtiquetaProvider layoutEtiqueta = {});

    // Empty, blank and control-character codes are not found without asking any source. A
    // scanner's symbology identifier ("]E0", "]d2", ...) is no part of the code. A GS1
    // element string with a GTIN (AI 01) that is not found as scanned is looked up by its
    // GTIN, and the product found then carries the code's batch and dates. With the scale
    // label layout on, a label is looked up by its item's key only (a wrong check digit: not
    // at all) and the product found carries what the label says.
    QCoro::Task<ConsultaProduto> consultar(QString codigoLido) override;
    static bool codigoConsultavel(const QString& codigo);

private:
    std::shared_ptr<EscolhaDoHub> m_fonte;
    LayoutEtiquetaProvider m_layoutEtiqueta;
};
