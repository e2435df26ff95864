#pragma once

#include "core/records.h"
#include "core/vinculacao_repository_local.h"
#include "modular/injector.h"

#include <QCoroTask>
#include <functional>
#include <memory>

class INavigator;

// The pairing screen's module: the pairing record's storage and the pairing screen.
class VinculacaoModule : public Module {
public:
    QString name() const override { return QStringLiteral("VinculacaoModule"); }
    void binds(Binds& b) const override;
    QList<Route> routes() const override;
};

// What the application does with the pairing data the service pushed.
namespace VinculacaoRecebida {
// The record to store: the application name comes from the details ("NomeAplicativo",
// required); the management system runs on a store server for Dorsa, and for the others
// only when the details say "ServidorLocal": true. Throws Exception when the name is missing.
VinculacaoModel paraModelo(const BaseModel& base, const DadosAplicativo& dados);

// Stores the pairing, reports it (without waiting) and, after `esperaMs`, goes to "/".
QCoro::Task<> salvar(DadosAplicativo dados, std::shared_ptr<IVinculacaoService> service,
                     std::shared_ptr<INavigator> navigator,
                     std::function<void(const VinculacaoModel&)> registrarEvento,
                     int esperaMs = 1000);
}  // namespace VinculacaoRecebida
