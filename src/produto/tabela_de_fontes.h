#pragma once

#include "core/dados_aplicativo.h"
#include "produto/produto_hub.h"

#include <functional>
#include <map>
#include <memory>
#include <utility>

class IVinculacaoService;

// Which price source serves each paired application, keyed by the enum's value (the value
// the pairing stores), never by its position in the enumeration. A row builds a new source
// over the pairing service, which the source reads its server and keys from.
class TabelaDeFontes {
public:
    using Fabrica = std::function<std::shared_ptr<ProdutoHub>(
        const std::shared_ptr<IVinculacaoService>& vinculacao)>;

    TabelaDeFontes() = default;
    TabelaDeFontes(std::initializer_list<std::pair<AplicativoEnum, Fabrica>> linhas);

    // The sources the kiosk ships: the ERP database, the cloud API and the demonstration.
    static const TabelaDeFontes& padrao();

    // A copy with one more row (or a row replaced).
    TabelaDeFontes com(AplicativoEnum aplicativo, Fabrica fabrica) const;
    bool serve(AplicativoEnum aplicativo) const;

    // A new source for the application; "Aplicativo não suportado." when no row serves it.
    std::shared_ptr<ProdutoHub> criar(AplicativoEnum aplicativo,
                                      const std::shared_ptr<IVinculacaoService>& vinculacao) const;

private:
    std::map<int, Fabrica> m_linhas;
};
