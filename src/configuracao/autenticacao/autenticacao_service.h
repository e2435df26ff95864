#pragma once

#include "configuracao/autenticacao/protecao_senha.h"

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
    // Seconds before another password may be checked (wrong passwords earn a wait).
    virtual int esperaRestanteS() const { return 0; }
};

class EscolhaDoHub;
class IVinculacaoService;

// Asks the price source of the stored pairing, through ProtecaoSenha: one check at a time,
// a wait after wrong passwords, and the local verifier while the source cannot be reached.
// The source is chosen as soon as the service is made, so the first check does not wait.
class AutenticacaoService : public IAutenticacaoService {
public:
    AutenticacaoService(std::shared_ptr<EscolhaDoHub> fonte,
                        std::shared_ptr<IVinculacaoService> vinculacaoService,
                        ProtecaoSenha protecao = ProtecaoSenha());

    QCoro::Task<> validarSenha(QString senha) override;
    int esperaRestanteS() const override;

private:
    std::shared_ptr<EscolhaDoHub> m_fonte;
    std::shared_ptr<IVinculacaoService> m_vinculacaoService;
    ProtecaoSenha m_protecao;
};
