#pragma once

#include "core/stores.h"
#include "core/testador_conexao.h"
#include "core/vinculacao_repository_local.h"
#include "ui/idialogs.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class IDialogs;
class INavigator;

// The paired company page: which company and management system the kiosk serves, the
// address of a store server (edit, test, save), the version, and unpairing.
class EmpresaVinculadaController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the kiosk")
    Q_PROPERTY(VinculacaoStore* vinculacao READ vinculacao NOTIFY vinculacaoChanged)
    Q_PROPERTY(QString version READ version NOTIFY versionChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(bool testandoConexao READ testandoConexao NOTIFY testandoConexaoChanged)
    Q_PROPERTY(bool salvando READ salvando NOTIFY salvandoChanged)
public:
    using RegistrarEvento = std::function<void(const VinculacaoModel&)>;

    EmpresaVinculadaController(std::shared_ptr<IVinculacaoService> service,
                               TestadorConexao testador, RegistrarEvento desvinculacao,
                               std::shared_ptr<INavigator> navigator,
                               std::shared_ptr<IDialogs> dialogs, QObject* parent = nullptr);
    ~EmpresaVinculadaController() override;

    VinculacaoStore* vinculacao() const { return m_vinculacao; }
    QString version() const { return m_version; }
    bool loading() const { return m_loading; }
    bool testandoConexao() const { return m_testandoConexao; }
    bool salvando() const { return m_salvando; }

    // Reads the stored pairing and the version; emits carregado() when done, also after
    // a failure (which is only printed).
    Q_INVOKABLE void carregar();
    // "Testar conexão": tests the edited address and tells the result in a dialog.
    Q_INVOKABLE void testar();
    // "Salvar": tests (for a store server) and saves; tells the result in a dialog.
    Q_INVOKABLE void salvar();
    // The unpair button: asks for confirmation, then unpairs.
    Q_INVOKABLE void confirmarDesvincular();
    // Both server fields are filled (a store server is tested and saved only then).
    Q_INVOKABLE bool camposPreenchidos() const;

    QCoro::Task<> carregarAsync();
    QCoro::Task<bool> testarConexao();
    QCoro::Task<> save();
    QCoro::Task<> desvincular();

Q_SIGNALS:
    void vinculacaoChanged();
    void versionChanged();
    void loadingChanged();
    void testandoConexaoChanged();
    void salvandoChanged();
    void carregado();

private:
    QCoro::Task<> testarComDialogo();
    QCoro::Task<> salvarComDialogo();
    QCoro::Task<> confirmarEDesvincular();
    void setLoading(bool v);
    void setTestandoConexao(bool v);
    void setSalvando(bool v);

    std::shared_ptr<IVinculacaoService> m_service;
    TestadorConexao m_testador;
    RegistrarEvento m_desvinculacao;
    std::shared_ptr<INavigator> m_navigator;
    std::shared_ptr<IDialogs> m_dialogs;
    DialogoDaTela m_dialogo;
    VinculacaoStore* m_vinculacao;
    QString m_version;
    bool m_loading = false;
    bool m_testandoConexao = false;
    bool m_salvando = false;
};
