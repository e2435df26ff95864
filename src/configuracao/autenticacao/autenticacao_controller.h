#pragma once

#include "configuracao/autenticacao/autenticacao_service.h"
#include "core/stores.h"
#include "core/testador_conexao.h"
#include "core/vinculacao_repository_local.h"
#include "ui/idialogs.h"
#include "ui/navigator.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QTimer>
#include <memory>

class IServidorConfigDialog;

// The settings password screen: the digits typed so far, the refused-password line and
// the pairing whose management system checks the password.
class AutenticacaoController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the kiosk")
    Q_PROPERTY(QString senha READ senha NOTIFY senhaChanged)
    // Empty while no error line is shown. "Senha inválida" for 3 s after a refusal, and the
    // wait while wrong passwords keep the next check from being made.
    Q_PROPERTY(QString mensagemErro READ mensagemErro NOTIFY mensagemErroChanged)
    // Seconds before another password may be checked; 0 when it may be now.
    Q_PROPERTY(int espera READ espera NOTIFY esperaChanged)
    Q_PROPERTY(VinculacaoStore* vinculacao READ vinculacao NOTIFY vinculacaoChanged)
public:
    static constexpr int tamanhoSenha = 4;
    static constexpr int esperaValidacaoMs = 700;
    static constexpr int duracaoMensagemErroMs = 3000;

    AutenticacaoController(std::shared_ptr<IAutenticacaoService> autenticacao,
                           std::shared_ptr<IVinculacaoService> vinculacaoService,
                           std::shared_ptr<INavigator> navigator, std::shared_ptr<IDialogs> dialogs,
                           QObject* parent = nullptr);
    // With a connection test and the "Reconfigurar servidor" dialog, a proven password on a
    // local-server pairing whose server does not answer asks for a new address before the
    // settings open: a new address is only ever tested (and sent a credential) after staff
    // have proven themselves here.
    void definirReconfiguracao(TestadorConexao testador,
                               std::shared_ptr<IServidorConfigDialog> dialog);

    QString senha() const { return m_senha; }
    QString mensagemErro() const;
    int espera() const { return m_espera; }
    VinculacaoStore* vinculacao() const { return m_vinculacao; }

    // Reads the stored pairing for the name line.
    QCoro::Task<> iniciarAsync();
    // Shows "Senha inválida" for three seconds.
    QCoro::Task<> definirMensagemErro();
    // Waits as long as the circles take to fill, then asks the management system.
    QCoro::Task<> validarSenha(QString senha);

    // Screen entry points.
    Q_INVOKABLE void iniciar();
    Q_INVOKABLE void digitarSenha(const QString& digito);
    Q_INVOKABLE void apagarDigito();
    // Back button and the end of the time-out bar.
    Q_INVOKABLE void voltar();

Q_SIGNALS:
    void senhaChanged();
    void mensagemErroChanged();
    void vinculacaoChanged();
    void esperaChanged();
    // A refused password: the screen shakes the circle row.
    void senhaRecusada();

private:
    QCoro::Task<> executarValidacao();
    QCoro::Task<> reconfigurarSeNecessario();
    // No password can be proven while the server is down: offers to unpair, the way to a
    // new address.
    QCoro::Task<> oferecerNovaVinculacao(QString motivo);
    void atualizarEspera();
    void setSenha(const QString& v);
    void setMensagemErro(const QString& v);

    std::shared_ptr<IAutenticacaoService> m_autenticacao;
    std::shared_ptr<IVinculacaoService> m_vinculacaoService;
    std::shared_ptr<INavigator> m_navigator;
    std::shared_ptr<IDialogs> m_dialogs;
    QString m_senha;
    quint64 m_edicoes = 0;  // changes made to the entry
    QString m_mensagemErro;
    VinculacaoStore* m_vinculacao;
    TestadorConexao m_testador;
    std::shared_ptr<IServidorConfigDialog> m_servidorConfig;
    bool m_validando = false;
    int m_espera = 0;
    QTimer m_relogioEspera;
    DialogoDaTela m_dialogo;
};
