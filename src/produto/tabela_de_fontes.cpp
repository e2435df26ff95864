/*
 * Maps a paired application to a factory and runs that factory to give the caller a price source.
 * padrao() holds one shared read-only table, and com() derives a changed copy, so the shared one
 * stays as it was built. criar() looks the application up and hands the pairing service to the
 * factory it finds, while serve() does the same lookup without building anything.
 */
#include "produto/tabela_de_fontes.h"

#include "core/exception.h"
#include "core/vinculacao_repository_local.h"
#include "produto/dorsa_database.h"
#include "produto/produto_hub_dorsa.h"
#include "produto/produto_hub_mock.h"
#include "produto/produto_hub_velto.h"
#include "produto/velto_cloud_api.h"

#include <QNetworkAccessManager>

TabelaDeFontes::TabelaDeFontes(std::initializer_list<std::pair<AplicativoEnum, Fabrica>> linhas) {
    // An application listed twice keeps its last row, since each assignment overwrites the one
    // before.
    for (const auto& [aplicativo, fabrica] : linhas)
        m_linhas[Aplicativo::value(aplicativo)] = fabrica;
}

const TabelaDeFontes& TabelaDeFontes::padrao() {
    using Vinculacao = std::shared_ptr<IVinculacaoService>;
    // Built on the first call, once even when threads race for it. The lambdas run only from
    // criar(), so no source exists before then.
    static const TabelaDeFontes tabela{
        {AplicativoEnum::dorsa,
         [](const Vinculacao& v) {
             return std::make_shared<ProdutoHubDorsa>(std::make_shared<DorsaDatabase>(v));
         }},
        {AplicativoEnum::velto,
         [](const Vinculacao& v) {
             return std::make_shared<ProdutoHubVelto>(
                 std::make_shared<VeltoCloudApi>(v, std::make_shared<QNetworkAccessManager>()));
         }},
        {AplicativoEnum::lojaDemo,
         [](const Vinculacao&) { return std::make_shared<ProdutoHubMock>(); }},
    };
    return tabela;
}

TabelaDeFontes TabelaDeFontes::com(AplicativoEnum aplicativo, Fabrica fabrica) const {
    TabelaDeFontes copia = *this;
    copia.m_linhas[Aplicativo::value(aplicativo)] = std::move(fabrica);
    return copia;
}

bool TabelaDeFontes::serve(AplicativoEnum aplicativo) const {
    return m_linhas.count(Aplicativo::value(aplicativo)) > 0;
}

std::shared_ptr<ProdutoHub> TabelaDeFontes::criar(
    AplicativoEnum aplicativo, const std::shared_ptr<IVinculacaoService>& vinculacao) const {
    const auto linha = m_linhas.find(Aplicativo::value(aplicativo));
    if (linha == m_linhas.end())
        throw Exception(QStringLiteral("Aplicativo não suportado."));
    return linha->second(vinculacao);
}
