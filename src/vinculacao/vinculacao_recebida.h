#pragma once

#include "core/records.h"
#include "core/vinculacao_repository_local.h"

#include <QCoroTask>
#include <functional>
#include <memory>

class INavigator;

// What the kiosk does with the pairing data the pairing service pushed.
namespace VinculacaoRecebida {
// The record to store: the application name comes from the details ("NomeAplicativo",
// required); the management system runs on a store server for Dorsa, and for the others
// only when the details say "ServidorLocal": true. Throws Exception when the name is missing.
VinculacaoModel paraModelo(const BaseModel& base, const DadosAplicativo& dados);

// Stores the pairing, reports it (without waiting) and, after `esperaMs`, starts the kiosk
// again from the splash.
QCoro::Task<> salvar(DadosAplicativo dados, std::shared_ptr<IVinculacaoService> service,
                     std::shared_ptr<INavigator> navigator,
                     std::function<void(const VinculacaoModel&)> registrarEvento,
                     int esperaMs = 1000);
}  // namespace VinculacaoRecebida
