#pragma once

#include "modular/router.h"

#include <memory>

class IVinculacaoService;

// Keeps every route below "/" closed until the kiosk is paired: without a live pairing
// (or when it cannot be read) the pairing screen opens instead.
class VinculacaoGuard : public RouteGuard {
public:
    static inline const QString name = QStringLiteral("VinculacaoGuard");

    explicit VinculacaoGuard(std::shared_ptr<IVinculacaoService> service);

    QCoro::Task<bool> canActivate(const QString& path) override;
    QString redirectTo() const override { return QStringLiteral("/vinculacao/"); }

private:
    QCoro::Task<bool> vinculado();

    std::shared_ptr<IVinculacaoService> m_service;
};
