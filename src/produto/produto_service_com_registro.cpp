#include "produto/produto_service_com_registro.h"

#include "core/async.h"

#include <QDateTime>

namespace {
QCoro::Task<> registrarDepois(std::shared_ptr<ICodigoNaoEncontradoRepositoryLocal> registro,
                              QString codigo, QDateTime quando, int atrasoMs) {
    co_await sleepFor(atrasoMs);
    registro->registrar(std::move(codigo), quando);
}
}  // namespace

ProdutoServiceComRegistro::ProdutoServiceComRegistro(
    std::shared_ptr<IProdutoService> servico,
    std::shared_ptr<ICodigoNaoEncontradoRepositoryLocal> registro, int atrasoMs)
    : m_servico(std::move(servico)), m_registro(std::move(registro)), m_atrasoMs(atrasoMs) {}

QCoro::Task<ConsultaProduto> ProdutoServiceComRegistro::consultar(QString codigoLido) {
    const auto servico = m_servico;
    const auto registro = m_registro;
    const int atrasoMs = m_atrasoMs;
    auto consulta = servico->consultar(std::move(codigoLido));
    ConsultaProduto r = co_await consulta;
    // The code a source really answered "not found" for: a GS1 code's GTIN, a label's item
    // key, which is also what the staff add to the catalogue. A code refused without asking
    // is "not found" too, but no source said so.
    if (!r.produto && registro && !r.codigoConsultado.isEmpty())
        spawn(
            registrarDepois(registro, r.codigoConsultado, QDateTime::currentDateTime(), atrasoMs));
    co_return r;
}
