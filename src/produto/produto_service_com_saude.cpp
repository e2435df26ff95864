/*
 * Times each lookup of the wrapped service and reports its outcome to Saude, passing the answer or
 * the exception on unchanged. Scans and retries share one path, and a flag decides which reports
 * are made. A failed scan leaves Saude a closure that repeats the lookup through a weak pointer,
 * so a pending retry does not keep this service alive.
 */
#include "produto/produto_service_com_saude.h"

#include "core/exception.h"
#include "core/saude.h"

#include <QElapsedTimer>

ProdutoServiceComSaude::ProdutoServiceComSaude(std::shared_ptr<IProdutoService> servico,
                                               Saude* saude)
    : m_servico(std::move(servico)), m_saude(saude) {}

QCoro::Task<ConsultaProduto> ProdutoServiceComSaude::consultar(QString codigoLido) {
    auto consulta = consultarMedindo(std::move(codigoLido), true);
    ConsultaProduto r = co_await consulta;
    co_return r;
}

QCoro::Task<> ProdutoServiceComSaude::repetir(std::weak_ptr<ProdutoServiceComSaude> self,
                                              QString codigo) {
    // The lock keeps the service alive until the retry ends; if it is already gone, the retry
    // finishes without asking anything.
    const auto servico = self.lock();
    if (!servico)
        co_return;
    auto consulta = servico->consultarMedindo(std::move(codigo), false);
    co_await consulta;
}

QCoro::Task<ConsultaProduto> ProdutoServiceComSaude::consultarMedindo(QString codigoLido,
                                                                      bool leitura) {
    const auto servico = m_servico;
    const QPointer<Saude> saude = m_saude;
    const std::weak_ptr<ProdutoServiceComSaude> self = weak_from_this();
    if (saude && leitura)
        saude->leituraRecebida();
    QElapsedTimer relogio;
    relogio.start();
    // Copied before the move below, because the retry closure needs the code after the lookup has
    // consumed it.
    const QString codigo = codigoLido;
    try {
        auto consulta = servico->consultar(std::move(codigoLido));
        ConsultaProduto r = co_await consulta;
        // A code refused without asking says nothing about the source.
        if (saude && !r.codigoConsultado.isEmpty()) {
            if (leitura)
                saude->consultaRespondida(relogio.elapsed(), r.produto.has_value());
            else
                saude->tentativaRespondida(relogio.elapsed());
        }
        co_return r;
    } catch (const std::exception& e) {
        // A failed retry is reported but sets no new closure; only a failed scan does.
        if (saude && !leitura)
            saude->tentativaFalhou(exceptionText(e));
        if (saude && leitura) {
            saude->consultaFalhou(relogio.elapsed(), exceptionText(e));
            // The retry asks the source only: it is no scan, and no not-found is counted.
            saude->setTentativa([self, codigo] { return repetir(self, codigo); });
        }
        throw;
    }
}
