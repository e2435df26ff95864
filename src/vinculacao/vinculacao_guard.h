#pragma once

#include "ui/navigator.h"

#include <memory>

class IVinculacaoService;

// The kiosk's first screen: the splash (and the price-check screen after it) only for a
// paired kiosk; the pairing screen without a pairing or when it cannot be read.
class VinculacaoGuard {
public:
    explicit VinculacaoGuard(std::shared_ptr<IVinculacaoService> service);

    Tela telaInicial() const;

private:
    std::shared_ptr<IVinculacaoService> m_service;
};
