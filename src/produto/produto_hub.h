#pragma once

#include "core/records.h"
#include "produto/produto_model.h"

#include <QCoroTask>
#include <functional>
#include <memory>
#include <optional>

// The unpairing action a price source runs when the management system revokes the pairing.
using AcaoDesvinculado = std::function<QCoro::Task<>()>;

// A price source: speaks to the store's management system. The stored pairing decides
// which one the kiosk uses (TabelaDeFontes, held by a EscolhaDoHub).
class ProdutoHub {
public:
    virtual ~ProdutoHub() = default;

    // The product for the barcode, or none when the management system does not know it.
    virtual QCoro::Task<std::optional<ProdutoModel>> getProduto(QString codigoBarra) = 0;
    // Completes when the settings password is accepted; SenhaInvalidaException otherwise.
    virtual QCoro::Task<> validarSenha(QString senha) = 0;
    // Completes once the watch for a revoked pairing is set up; onDesvinculado runs later.
    virtual QCoro::Task<> monitorarVinculo(AcaoDesvinculado onDesvinculado,
                                           VinculacaoModel vinculacao) = 0;
    // True when the management system answers at that host and port.
    virtual QCoro::Task<bool> testarConexao(std::optional<QString> host,
                                            std::optional<QString> porta) = 0;
    // Ends any watch this source keeps (listening connection, timers).
    virtual void dispose() {}
};
