#pragma once

#include "core/codigo_nao_encontrado_repository_local.h"
#include "produto/produto_service.h"

#include <memory>

// The product service that also counts, for the staff, each code its price source answered
// with "not found" (a GS1 code by its GTIN, a scale label by its item's key). Codes refused without
// asking a source (empty, blank, control characters) and lookups that failed are not counted.
class ProdutoServiceComRegistro : public IProdutoService {
public:
    // The count is written `atrasoMs` after the answer, so that the notice is on screen
    // before the database is touched.
    ProdutoServiceComRegistro(std::shared_ptr<IProdutoService> servico,
                              std::shared_ptr<ICodigoNaoEncontradoRepositoryLocal> registro,
                              int atrasoMs = 300);

    QCoro::Task<ConsultaProduto> consultar(QString codigoLido) override;

private:
    std::shared_ptr<IProdutoService> m_servico;
    std::shared_ptr<ICodigoNaoEncontradoRepositoryLocal> m_registro;
    int m_atrasoMs;
};
