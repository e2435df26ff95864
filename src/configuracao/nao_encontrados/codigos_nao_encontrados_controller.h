#pragma once

#include "core/codigo_nao_encontrado_repository_local.h"
#include "ui/idialogs.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QObject>
#include <QVariantList>
#include <memory>

// The codes no price source knew, for the staff to add to their catalogue: the list (most
// frequent first), the totals, and clearing it after a confirmation.
class CodigosNaoEncontradosController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the kiosk")
    // One map per code: codigo, quantidade, vezes ("3 vezes"), primeiraVez, ultimaVez
    // (as "15/12/2026 14:03"), nota ("parece etiqueta de balança" for a code with a scale
    // label's form, otherwise empty).
    Q_PROPERTY(QVariantList codigos READ codigos NOTIFY codigosChanged)
    Q_PROPERTY(int totalCodigos READ totalCodigos NOTIFY codigosChanged)
    Q_PROPERTY(int totalConsultas READ totalConsultas NOTIFY codigosChanged)
    // "Total: 3 códigos em 7 consultas".
    Q_PROPERTY(QString total READ total NOTIFY codigosChanged)
    // How many of the codes look like scale labels: the screen then says how to read them.
    Q_PROPERTY(int etiquetasDeBalanca READ etiquetasDeBalanca NOTIFY codigosChanged)
    // Why the list could not be read; empty when it was.
    Q_PROPERTY(QString erro READ erro NOTIFY erroChanged)
    Q_PROPERTY(bool carregando READ carregando NOTIFY carregandoChanged)
public:
    CodigosNaoEncontradosController(
        std::shared_ptr<ICodigoNaoEncontradoRepositoryLocal> repositorio,
        std::shared_ptr<IDialogs> dialogs, QObject* parent = nullptr);

    QVariantList codigos() const { return m_codigos; }
    int totalCodigos() const { return int(m_codigos.size()); }
    int totalConsultas() const { return m_totalConsultas; }
    int etiquetasDeBalanca() const { return m_etiquetas; }
    // "Total: 3 códigos em 7 consultas"; empty while the list is.
    QString total() const;
    QString erro() const { return m_erro; }
    bool carregando() const { return m_carregando; }

    // Reads the list; a failure is shown in `erro`, not thrown.
    QCoro::Task<> iniciarAsync();
    // Asks first; clears and reads the list again. A failure goes to the error dialog.
    QCoro::Task<> limparAsync();

    Q_INVOKABLE void iniciar();
    Q_INVOKABLE void limpar();

    static QString vezes(int quantidade);
    static QString textoTotal(int codigos, int consultas);

Q_SIGNALS:
    void codigosChanged();
    void erroChanged();
    void carregandoChanged();

private:
    void setErro(const QString& v);
    void setCarregando(bool v);

    std::shared_ptr<ICodigoNaoEncontradoRepositoryLocal> m_repositorio;
    std::shared_ptr<IDialogs> m_dialogs;
    DialogoDaTela m_dialogo;
    QVariantList m_codigos;
    int m_totalConsultas = 0;
    int m_etiquetas = 0;
    QString m_erro;
    bool m_carregando = false;
};
