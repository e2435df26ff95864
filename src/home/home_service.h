#pragma once

#include "core/vinculacao_repository_local.h"
#include "produto/completer.h"
#include "produto/produto_hub.h"

#include <functional>
#include <memory>
#include <optional>

// What the price-check controller needs from a price source beyond lookups: the watch
// for a revoked pairing and the local server check.
class IHomeService {
public:
    virtual ~IHomeService() = default;
    // Hands the action and the pairing to the chosen source; completes once its watch is
    // set up. Fails when the source could not be chosen.
    virtual QCoro::Task<> monitorarVinculo(AcaoDesvinculado onDesvinculado,
                                           VinculacaoModel vinculacao) = 0;
    // Chooses a new source for the stored pairing (so a just-saved address is used) and
    // tests the connection at host and port.
    virtual QCoro::Task<bool> testarConexao(std::optional<QString> host,
                                            std::optional<QString> porta) = 0;
    // Ends the watch (the ERP source's listening connection with it).
    virtual void dispose() = 0;
};

class HomeService : public IHomeService {
public:
    using Instancia = std::function<QCoro::Task<std::shared_ptr<ProdutoHub>>()>;

    // The pairing service is taken for the bindings' sake and not used further. The source
    // is chosen at once, without waiting.
    HomeService(std::shared_ptr<IVinculacaoService> vinculacaoService, Instancia instancia);
    ~HomeService() override;

    QCoro::Task<> monitorarVinculo(AcaoDesvinculado onDesvinculado,
                                   VinculacaoModel vinculacao) override;
    QCoro::Task<bool> testarConexao(std::optional<QString> host,
                                    std::optional<QString> porta) override;
    void dispose() override;

private:
    struct State {
        std::shared_ptr<ProdutoHub> hub;
        Completer ready;
        bool disposed = false;
    };
    std::shared_ptr<IVinculacaoService> m_vinculacaoService;
    Instancia m_instancia;
    std::shared_ptr<State> m_state;
};
