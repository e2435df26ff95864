#pragma once

#include "core/stores.h"
#include "core/testador_conexao.h"
#include "core/vinculacao_repository_local.h"
#include "ui/idialogs.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class Dialogs;

// The "Reconfigurar servidor" dialog: asks for a new IP and port of the store's local
// server, tests them against the price source and hands them to the caller to save.
//
// Callers (the password screen) are handed one by the kiosk and await it:
//   const bool salvo = co_await dialog->configurar(vinculacao,
//       [=](QString host, QString porta) -> QCoro::Task<> { ...save... },
//       /*mostrarBotaoCancelar=*/true);
// The kiosk builds it as
//   std::make_shared<QmlServidorConfigDialog>(Dialogs::instance(), dialogs,
//                                             testadorDaFonte(fonte));
// Tests hand in a recording fake of this interface.
class IServidorConfigDialog {
public:
    // Saves the tested host and port; the dialog closes once it has completed.
    using OnSalvar = std::function<QCoro::Task<>(QString host, QString porta)>;

    virtual ~IServidorConfigDialog() = default;
    // The fields start with the pairing's host and port; mensagem, when given, is shown
    // above them (what went wrong, so the staff fix the right thing). True when new values
    // were tested and handed to onSalvar; false when the user cancelled or dismissed the
    // dialog, which only a dialog with "CANCELAR" allows.
    virtual QCoro::Task<bool> configurar(VinculacaoStore* vinculacao, OnSalvar onSalvar,
                                         bool mostrarBotaoCancelar = false,
                                         QString mensagem = {}) = 0;
};

// The save every caller makes: the tested address goes into the pairing on show and the
// stored one. Fails when the pairing on show has gone with its screen, so the dialog says
// the address was not saved.
IServidorConfigDialog::OnSalvar salvarNoVinculo(QPointer<VinculacaoStore> vinculacao,
                                                std::shared_ptr<IVinculacaoService> service);

// State of one open "Reconfigurar servidor" dialog; ServidorConfigDialog.qml binds to it.
class ServidorConfigController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by QmlServidorConfigDialog")
    Q_PROPERTY(QString ip READ ip WRITE setIp NOTIFY ipChanged)
    Q_PROPERTY(QString porta READ porta WRITE setPorta NOTIFY portaChanged)
    // The required-field message under a field, empty while the field is valid or untouched.
    Q_PROPERTY(QString ipErro READ ipErro NOTIFY ipErroChanged)
    Q_PROPERTY(QString portaErro READ portaErro NOTIFY portaErroChanged)
    Q_PROPERTY(bool mostrarBotaoCancelar READ mostrarBotaoCancelar CONSTANT)
    // Shown above the fields when not empty.
    Q_PROPERTY(QString mensagem READ mensagem CONSTANT)
    // Whether the back action / Escape may close the dialog.
    Q_PROPERTY(bool podeFechar READ podeFechar NOTIFY podeFecharChanged)
    Q_PROPERTY(bool salvando READ salvando NOTIFY salvandoChanged)

public:
    ServidorConfigController(QString ip, QString porta, bool mostrarBotaoCancelar, QString mensagem,
                             IServidorConfigDialog::OnSalvar onSalvar,
                             std::shared_ptr<IDialogs> dialogs, TestadorConexao testador,
                             QObject* parent = nullptr);

    QString ip() const { return m_ip; }
    // Typing validates the field at once.
    void setIp(const QString& ip);
    QString porta() const { return m_porta; }
    void setPorta(const QString& porta);
    QString ipErro() const { return m_ipErro; }
    QString portaErro() const { return m_portaErro; }
    bool mostrarBotaoCancelar() const { return m_mostrarBotaoCancelar; }
    QString mensagem() const { return m_mensagem; }
    bool podeFechar() const { return m_podeFechar; }
    bool salvando() const { return m_salvando; }

    // "SALVAR": starts salvarAsync without waiting.
    Q_INVOKABLE void salvar();
    // Validates both fields, tests them under a progress dialog and, when the server
    // answers, saves them through onSalvar and asks the dialog to close with true.
    QCoro::Task<> salvarAsync();

Q_SIGNALS:
    void ipChanged();
    void portaChanged();
    void ipErroChanged();
    void portaErroChanged();
    void podeFecharChanged();
    void salvandoChanged();
    // The dialog closes with this result.
    void fechar(bool resultado);

private:
    bool validar();
    void setIpErro(const QString& erro);
    void setPortaErro(const QString& erro);
    void setSalvando(bool salvando);

    QString m_ip, m_porta, m_ipErro, m_portaErro, m_mensagem;
    bool m_mostrarBotaoCancelar;
    bool m_podeFechar;
    bool m_salvando = false;
    IServidorConfigDialog::OnSalvar m_onSalvar;
    std::shared_ptr<IDialogs> m_dialogs;
    TestadorConexao m_testador;
    DialogoDaTela m_dialogo;
};

// IServidorConfigDialog drawn by the DialogHost.
class QmlServidorConfigDialog : public IServidorConfigDialog {
public:
    QmlServidorConfigDialog(Dialogs* host, std::shared_ptr<IDialogs> dialogs,
                            TestadorConexao testador);

    QCoro::Task<bool> configurar(VinculacaoStore* vinculacao, OnSalvar onSalvar,
                                 bool mostrarBotaoCancelar = false, QString mensagem = {}) override;

private:
    QPointer<Dialogs> m_host;
    std::shared_ptr<IDialogs> m_dialogs;
    TestadorConexao m_testador;
};
