#pragma once

#include "coleta/coleta_dados.h"
#include "core/records.h"
#include "core/vinculacao_repository_local.h"

#include <memory>
#include <optional>

// Usage event kinds; the name is what the analytics service receives.
enum class ColetaDadosEventoEnum {
    vinculou = 1,     // "Vinculou aplicativo"
    desvinculou = 2,  // "Desvinculou aplicativo"
    consultas = 3,    // "Consultas"
};
namespace ColetaDadosEvento {
QString nome(ColetaDadosEventoEnum e);
}

// The kiosk's three usage events. Each call returns at once: the event is assembled and
// posted in the background, and a failure is only printed.
class ColetaDadosUtils {
public:
    ColetaDadosUtils(std::shared_ptr<IVinculacaoService> vinculacaoService,
                     std::shared_ptr<ColetaDados> coleta = padrao());

    // Events through a network access of their own and this computer's description.
    static std::shared_ptr<ColetaDados> padrao();

    // A product lookup that found a product.
    void consultas(const QString& codigoBarra, const QString& descricao, double preco);
    // A pairing, after its record was saved.
    void vinculacao(const VinculacaoModel& vinculacao);
    // An unpairing, after the record was deleted: the customer and the management system
    // are taken from the unpaired record, since no pairing is stored any more.
    void desvinculacao(const VinculacaoModel& vinculacao);

private:
    static OrderedJsonObject detalheVinculacao(const VinculacaoModel& vinculacao);
    void send(OrderedJsonObject detalhe, ColetaDadosEventoEnum evento,
              std::optional<VinculacaoModel> desvinculado);

    std::shared_ptr<IVinculacaoService> m_vinculacaoService;
    std::shared_ptr<ColetaDados> m_coleta;
};
