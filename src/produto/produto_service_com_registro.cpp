#include "produto/produto_service_com_registro.h"

#include "core/async.h"
#include "produto/gs1.h"

#include <QDateTime>

namespace {
QCoro::Task<> registrarDepois(std::shared_ptr<ICodigoNaoEncontradoRepositoryLocal> registro,
                              QString codigo, QDateTime quando, int atrasoMs) {
    co_await sleepFor(atrasoMs);
    co_await registro->registrar(std::move(codigo), quando);
}
}  // namespace

ProdutoServiceComRegistro::ProdutoServiceComRegistro(
    std::shared_ptr<IProdutoService> servico,
    std::shared_ptr<ICodigoNaoEncontradoRepositoryLocal> registro, int atrasoMs)
    : m_servico(std::move(servico)), m_registro(std::move(registro)), m_atrasoMs(atrasoMs) {}

QCoro::Task<std::optional<ProdutoModel>> ProdutoServiceComRegistro::getProduto(
    QString codigoBarra) {
    const auto servico = m_servico;
    const auto registro = m_registro;
    const int atrasoMs = m_atrasoMs;
    std::optional<ProdutoModel> produto = co_await servico->getProduto(codigoBarra);
    if (produto || !registro)
        co_return produto;
    // A GS1 code was last asked for by its GTIN, which is also what the staff add to the
    // catalogue. Any other code refused without asking is "not found" too, but no source
    // said so.
    QString codigo;
    if (const std::optional<LeituraGs1> gs1 = Gs1::ler(codigoBarra))
        codigo = gs1->codigoBarra();
    else if (ProdutoService::codigoConsultavel(codigoBarra))
        codigo = codigoBarra;
    if (!codigo.isEmpty())
        spawn(registrarDepois(registro, codigo, QDateTime::currentDateTime(), atrasoMs));
    co_return produto;
}
