#pragma once

#include <QCoroTask>
#include <QString>
#include <memory>

// Checks the settings password against the store's management system.
class IAutenticacaoService {
public:
    virtual ~IAutenticacaoService() = default;
    // Completes when the password is accepted; fails with SenhaInvalidaException when the
    // management system refuses it, or with the transport's failure.
    virtual QCoro::Task<> validarSenha(QString senha) = 0;
};

class FonteDePrecos;

// Asks the price source of the stored pairing. The source is chosen as soon as the
// service is made, so the first check does not wait for it.
class AutenticacaoService : public IAutenticacaoService {
public:
    explicit AutenticacaoService(std::shared_ptr<FonteDePrecos> fonte);

    QCoro::Task<> validarSenha(QString senha) override;

private:
    std::shared_ptr<FonteDePrecos> m_fonte;
};
