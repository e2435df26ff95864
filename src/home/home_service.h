#pragma once

#include "core/records.h"
#include "produto/escolha_do_hub.h"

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
    // Tests the connection at host and port on a source chosen anew from the stored
    // pairing, so a just-saved address is used.
    virtual QCoro::Task<bool> testarConexao(std::optional<QString> host,
                                            std::optional<QString> porta) = 0;
    // Ends the watch (the ERP source's listening connection with it).
    virtual void dispose() = 0;
};

class HomeService : public IHomeService {
public:
    explicit HomeService(std::shared_ptr<EscolhaDoHub> fonte);
    ~HomeService() override;

    QCoro::Task<> monitorarVinculo(AcaoDesvinculado onDesvinculado,
                                   VinculacaoModel vinculacao) override;
    QCoro::Task<bool> testarConexao(std::optional<QString> host,
                                    std::optional<QString> porta) override;
    void dispose() override;

private:
    std::shared_ptr<EscolhaDoHub> m_fonte;
};
