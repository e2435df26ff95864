#pragma once

#include "core/records.h"
#include "core/vinculacao_repository_local.h"

#include <QCoroTask>
#include <functional>
#include <memory>

class INavigator;

// What the kiosk does with the pairing data the pairing service pushed: stores it, reports
// it and starts again from the splash.
class VinculacaoRecebida {
public:
    // Reports a stored pairing (the usage events), without waiting.
    using RegistrarEvento = std::function<void(const VinculacaoModel&)>;

    VinculacaoRecebida(std::shared_ptr<IVinculacaoService> service,
                       std::shared_ptr<INavigator> navigator, RegistrarEvento registrarEvento,
                       int esperaMs = 1000);

    // The record to store: the application name comes from the details ("NomeAplicativo",
    // required); the management system runs on a store server for Dorsa, and for the others
    // only when the details say "ServidorLocal": true. Throws Exception when the name is
    // missing.
    static VinculacaoModel paraModelo(const BaseModel& base, const DadosAplicativo& dados);

    // Stores the pairing, reports it and, after `esperaMs`, starts the kiosk again.
    QCoro::Task<> salvar(DadosAplicativo dados);

private:
    std::shared_ptr<IVinculacaoService> m_service;
    std::shared_ptr<INavigator> m_navigator;
    RegistrarEvento m_registrarEvento;
    int m_esperaMs;
};
