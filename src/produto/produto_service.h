#pragma once

#include "produto/completer.h"
#include "produto/produto_hub.h"

#include <QPointer>

class Injector;

// What the price-check screen calls to look a product up.
class IProdutoService {
public:
    virtual ~IProdutoService() = default;
    virtual QCoro::Task<std::optional<ProdutoModel>> getProduto(QString codigoBarra) = 0;
};

// Chooses the price source once, when it is made, without waiting; every lookup waits for
// that choice, and a failed choice fails every lookup with the same failure.
class ProdutoService : public IProdutoService {
public:
    explicit ProdutoService(Injector& injector);
    ~ProdutoService() override;

    // Empty, blank and control-character codes are not found without asking any source.
    // A GS1 element string with a GTIN (AI 01) that is not found as scanned is looked up
    // by its GTIN, and the product found then carries the code's batch and expiry.
    QCoro::Task<std::optional<ProdutoModel>> getProduto(QString codigoBarra) override;
    static bool codigoConsultavel(const QString& codigo);

    // The chosen source once ready (for the screens that also need the other operations).
    QCoro::Task<std::shared_ptr<ProdutoHub>> hub();

private:
    struct State {
        std::shared_ptr<ProdutoHub> hub;
        Completer ready;
    };
    std::shared_ptr<State> m_state;
};
