#include "produto/escolha_do_hub.h"

#include "core/async.h"
#include "core/exception.h"
#include "core/vinculacao_repository_local.h"

namespace {
// Disposes a source on every way out of the scope, a failed test included.
struct Descarte {
    std::shared_ptr<ProdutoHub> hub;
    ~Descarte() {
        if (hub)
            hub->dispose();
    }
};
}  // namespace

EscolhaDoHub::EscolhaDoHub(std::shared_ptr<IVinculacaoService> vinculacao, TabelaDeFontes tabela)
    : m_vinculacao(std::move(vinculacao)),
      m_tabela(std::move(tabela)),
      m_estado(std::make_shared<Estado>()) {
    // The frame holds the state, so this object may go away while the choice runs; the
    // source that arrives after that is disposed at once.
    auto escolha = [](std::shared_ptr<IVinculacaoService> vinculacao, TabelaDeFontes tabela,
                      std::shared_ptr<Estado> estado) -> QCoro::Task<> {
        try {
            QCoro::Task<std::shared_ptr<ProdutoHub>> busca =
                escolher(std::move(vinculacao), std::move(tabela));
            std::shared_ptr<ProdutoHub> hub = co_await std::move(busca);
            estado->hub = hub;
            if (estado->descartada)
                hub->dispose();
            estado->pronto.complete();
        } catch (...) {
            estado->pronto.fail(std::current_exception());
        }
    };
    spawn(escolha(m_vinculacao, m_tabela, m_estado));
}

EscolhaDoHub::~EscolhaDoHub() {
    dispose();
}

QCoro::Task<std::shared_ptr<ProdutoHub>> EscolhaDoHub::escolher(
    std::shared_ptr<IVinculacaoService> vinculacao, TabelaDeFontes tabela) {
    const std::optional<VinculacaoModel> vinculado = vinculacao->getFirst();
    if (!vinculado)
        throw Exception(QStringLiteral("Aplicativo não está vinculado."));
    co_return tabela.criar(vinculado->dadosAplicativo.aplicativo, vinculacao);
}

QCoro::Task<std::shared_ptr<ProdutoHub>> EscolhaDoHub::fonte() {
    const auto estado = m_estado;
    QCoro::Task<> espera = estado->pronto.wait();
    co_await std::move(espera);
    // QCoro moves whatever co_return names, an lvalue too: a copy keeps the source for the
    // next caller.
    std::shared_ptr<ProdutoHub> hub = estado->hub;
    co_return hub;
}

QCoro::Task<bool> EscolhaDoHub::testarConexao(std::optional<QString> host,
                                              std::optional<QString> porta) {
    QCoro::Task<std::shared_ptr<ProdutoHub>> escolha = escolher(m_vinculacao, m_tabela);
    // Named before it goes into the guard: g++ 12 destroys a temporary taken from a
    // co_await inside an initialiser twice.
    std::shared_ptr<ProdutoHub> hub = co_await std::move(escolha);
    Descarte descarte{std::move(hub)};
    QCoro::Task<bool> teste = descarte.hub->testarConexao(std::move(host), std::move(porta));
    const bool ok = co_await std::move(teste);
    co_return ok;
}

void EscolhaDoHub::dispose() {
    if (m_estado->descartada)
        return;
    m_estado->descartada = true;
    if (m_estado->hub)
        m_estado->hub->dispose();
}

bool EscolhaDoHub::descartada() const {
    return m_estado->descartada;
}

TestadorConexao testadorDaFonte(std::shared_ptr<EscolhaDoHub> fonte) {
    return [fonte](std::optional<QString> host, std::optional<QString> porta) {
        return fonte->testarConexao(std::move(host), std::move(porta));
    };
}
