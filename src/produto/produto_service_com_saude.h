#pragma once

#include "produto/produto_service.h"

#include <QPointer>
#include <memory>

class Saude;

// The product service that tells the health model about each lookup: the scan, how long the
// source took, its answer or its failure. After a failure it leaves the health model a way
// to ask for the same code again, so the kiosk finds out by itself when the source is back.
class ProdutoServiceComSaude : public IProdutoService,
                               public std::enable_shared_from_this<ProdutoServiceComSaude> {
public:
    ProdutoServiceComSaude(std::shared_ptr<IProdutoService> servico, Saude* saude);

    QCoro::Task<ConsultaProduto> consultar(QString codigoLido) override;

private:
    QCoro::Task<ConsultaProduto> consultarMedindo(QString codigoLido, bool leitura);
    static QCoro::Task<> repetir(std::weak_ptr<ProdutoServiceComSaude> self, QString codigo);

    std::shared_ptr<IProdutoService> m_servico;
    QPointer<Saude> m_saude;
};
