/*
 * Declares a price source that answers from its own list, so it can take the place of the
 * networked ones wherever a ProdutoHub is expected.
 */
#pragma once

#include "produto/produto_hub.h"

#include <QList>

// The demonstration source: three fixed products, no server, every password accepted.
class ProdutoHubMock : public ProdutoHub {
public:
    ProdutoHubMock();

    QCoro::Task<std::optional<ProdutoModel>> getProduto(QString codigoBarra) override;
    QCoro::Task<> validarSenha(QString senha) override;
    QCoro::Task<> monitorarVinculo(AcaoDesvinculado onDesvinculado,
                                   VinculacaoModel vinculacao) override;
    QCoro::Task<bool> testarConexao(std::optional<QString> host,
                                    std::optional<QString> porta) override;

    const QList<ProdutoModel>& produtos() const { return m_produtos; }

private:
    // Filled in the constructor only; produtos() returns a reference to it, valid only while the
    // hub lives.
    QList<ProdutoModel> m_produtos;
};
