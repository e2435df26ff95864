#pragma once

#include "produto/dorsa_database.h"
#include "produto/produto_hub.h"

// Price source of the on-premises ERP: one SQL statement per lookup on its PostgreSQL
// database, on a connection kept open for lookups; the password check and the connection
// test each open their own. Unpairing notices by LISTEN/NOTIFY.
class ProdutoHubDorsa : public ProdutoHub {
public:
    static const QString sqlProduto;
    static const QString sqlSenha;
    static const QString sqlTesteConexao;

    explicit ProdutoHubDorsa(std::shared_ptr<DorsaDatabase> database);
    ~ProdutoHubDorsa() override;

    QCoro::Task<std::optional<ProdutoModel>> getProduto(QString codigoBarra) override;
    QCoro::Task<> validarSenha(QString senha) override;
    QCoro::Task<> monitorarVinculo(AcaoDesvinculado onDesvinculado,
                                   VinculacaoModel vinculacao) override;
    QCoro::Task<bool> testarConexao(std::optional<QString> host,
                                    std::optional<QString> porta) override;
    void dispose() override;

    const std::shared_ptr<DorsaDatabase>& database() const { return m_database; }

private:
    std::shared_ptr<DorsaDatabase> m_database;
};
