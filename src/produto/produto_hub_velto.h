#pragma once

#include "produto/encrypter_aes.h"
#include "produto/produto_hub.h"
#include "produto/velto_cloud_api.h"

#include <QDateTime>
#include <functional>

// Price source of the cloud ERP: its REST API, in the cloud or on a store server.
class ProdutoHubVelto : public ProdutoHub, public std::enable_shared_from_this<ProdutoHubVelto> {
public:
    explicit ProdutoHubVelto(std::shared_ptr<VeltoCloudApi> api);

    QCoro::Task<std::optional<ProdutoModel>> getProduto(QString codigoBarra) override;
    QCoro::Task<> validarSenha(QString senha) override;
    QCoro::Task<> validarVinculacao(QString idVinculacao);
    // A throttled single check: at most one request every three minutes after a success.
    QCoro::Task<> monitorarVinculo(AcaoDesvinculado onDesvinculado,
                                   VinculacaoModel vinculacao) override;
    QCoro::Task<bool> testarConexao(std::optional<QString> host,
                                    std::optional<QString> porta) override;

    std::optional<QDateTime> ultimaValidacao() const { return m_ultimaValidacao; }
    // The clock the throttle reads; tests move it forward.
    void setRelogio(std::function<QDateTime()> relogio) { m_relogio = std::move(relogio); }

private:
    std::shared_ptr<VeltoCloudApi> m_api;
    std::optional<QDateTime> m_ultimaValidacao;
    EncryterAes m_encrypter;
    std::function<QDateTime()> m_relogio = [] { return QDateTime::currentDateTime(); };
};
