#pragma once

#include "ui/idialogs.h"
#include "vinculacao/api_vinculacao.h"
#include "vinculacao/vinculacao_recebida.h"

#include <QtQml/qqmlregistration.h>
#include <QDateTime>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>

// State of the pairing screen: document entry (stage 1), then the code with its countdown
// (stage 2) until the pairing service reports the pairing.
class VinculacaoController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the kiosk")
    Q_PROPERTY(QString codigo READ codigo NOTIFY codigoChanged)
    Q_PROPERTY(int etapa READ etapa NOTIFY etapaChanged)
    Q_PROPERTY(QDateTime dataExpiracao READ dataExpiracao NOTIFY dataExpiracaoChanged)
    Q_PROPERTY(bool carregando READ carregando NOTIFY carregandoChanged)
    // Whole seconds until the code expires, never less than 1; read when a code arrives.
    Q_PROPERTY(int duration READ duration NOTIFY dataExpiracaoChanged)
    Q_PROPERTY(QString documento READ documento NOTIFY documentoChanged)
    // An error dialog of this screen is open: the screen's Enter starts nothing behind it.
    Q_PROPERTY(bool erroAberto READ erroAberto NOTIFY erroAbertoChanged)
public:
    // The pairing the service pushes goes to `recebida` (none: it is dropped); `dialogs`
    // shows the screen's failures (none: a failure is only logged).
    VinculacaoController(std::unique_ptr<IApiVinculacao> api,
                         std::shared_ptr<VinculacaoRecebida> recebida,
                         std::shared_ptr<IDialogs> dialogs,
                         AplicativoVinculadoEnum aplicativo = AplicativoVinculadoEnum::ombrel,
                         QObject* parent = nullptr);
    ~VinculacaoController() override;

    QString codigo() const { return m_codigo; }
    int etapa() const { return m_etapa; }
    QDateTime dataExpiracao() const { return m_dataExpiracao; }
    bool carregando() const { return m_carregando; }
    int duration() const;
    // Milliseconds from now until the code expires; zero or less when it has.
    Q_INVOKABLE qint64 msAteExpirar() const;
    QString documento() const { return m_documento; }
    bool erroAberto() const { return m_erroAberto != nullptr; }

    // The field's check: the message to show under it, or "" when the document is valid.
    Q_INVOKABLE QString validar(const QString& documento) const;
    // Submission of the document (the "Vincular" button and Enter): only on stage 1 and
    // for a valid document; a failure is shown and the document entry comes back.
    Q_INVOKABLE void vincular(const QString& documento);
    // The countdown ran out: asks for a new code; a failure is only logged. At most one
    // request a second: a service whose clock runs ahead of the kiosk's sends codes that
    // look expired on arrival, and the two must not ask each other in a tight loop.
    Q_INVOKABLE void renovar();

    // Asks the service for a code (first request or renewal).
    QCoro::Task<> gerarCodigo();

Q_SIGNALS:
    void codigoChanged();
    void etapaChanged();
    void dataExpiracaoChanged();
    void carregandoChanged();
    void documentoChanged();
    void erroAbertoChanged();

private:
    QCoro::Task<> submeter();
    QCoro::Task<> renovarCodigo();
    void receberCodigo(const Vinculacao& v);
    void conexaoEncerrada(const Exception& e);
    // One error dialog at a time: a new failure replaces the one on screen.
    void mostrarErro(const QString& texto, const QString& pilha);
    QCoro::Task<> esperarErro(std::shared_ptr<DialogCloser> closer, QString texto, QString pilha);
    void setEtapa(int v);
    void setCarregando(bool v);

    std::unique_ptr<IApiVinculacao> m_api;
    std::shared_ptr<VinculacaoRecebida> m_recebida;
    std::shared_ptr<IDialogs> m_dialogs;
    AplicativoVinculadoEnum m_aplicativo;
    QString m_codigo;
    int m_etapa = 1;
    QDateTime m_dataExpiracao = QDateTime::currentDateTime();
    bool m_carregando = false;
    QString m_documento;
    QElapsedTimer m_ultimaRenovacao;
    QTimer m_renovacaoAdiada;
    // Closes the error dialog on screen, if any.
    std::shared_ptr<DialogCloser> m_erroAberto;
};
