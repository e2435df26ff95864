#pragma once

#include "core/dados_aplicativo.h"
#include "core/exception.h"
#include "core/registro_limitado.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWebSocket>
#include <chrono>
#include <functional>

Q_DECLARE_LOGGING_CATEGORY(lcPairing)

// Client of the maker's pairing service: asks for a short-lived code for a customer's
// document and receives the pairing data once the store confirms the code.
class IApiVinculacao {
public:
    using OnCodigo = std::function<void(const Vinculacao&)>;
    using OnVinculacao = std::function<QCoro::Task<>(const DadosAplicativo&)>;
    // The connection ended after vincular had completed and before the pairing arrived;
    // the failure carries the Portuguese reason. No code will come on it any more.
    using OnEncerrada = std::function<void(const Exception&)>;

    virtual ~IApiVinculacao() = default;
    // The first call connects and completes once the service has sent its first code; a
    // call while connected asks for a new code on the same connection and completes at
    // once. onCodigo runs for every code the service sends, onVinculacao once, when the
    // pairing is made, onEncerrada when the connection is lost in between. Fails with a
    // Portuguese message after closing the connection.
    virtual QCoro::Task<> vincular(OnCodigo onCodigo, OnVinculacao onVinculacao,
                                   OnEncerrada onEncerrada, QString cpfCnpj,
                                   AplicativoVinculadoEnum aplicativo) = 0;
};

class TentativaConexao;

class ApiVinculacao : public QObject, public IApiVinculacao {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds defaultConnectTimeout{20000};
    static constexpr std::chrono::milliseconds defaultKeepAlive{30000};
    // A pairing message is a few hundred bytes; anything bigger is refused by the
    // WebSocket layer before it is held in memory, and the connection is closed.
    static constexpr qint64 tamanhoMaximoMensagem = 64 * 1024;
    // Messages read per second: the service sends a code every few minutes and the
    // pairing once; what comes beyond this is counted and dropped unread, so that a
    // service gone wrong cannot hold the screen.
    static constexpr int mensagensPorSegundo = 20;

    explicit ApiVinculacao(std::chrono::milliseconds connectTimeout = defaultConnectTimeout,
                           std::chrono::milliseconds keepAlive = defaultKeepAlive,
                           QObject* parent = nullptr);
    ~ApiVinculacao() override;

    // connectTimeout bounds the whole wait for the first code, handshake included.
    QCoro::Task<> vincular(OnCodigo onCodigo, OnVinculacao onVinculacao, OnEncerrada onEncerrada,
                           QString cpfCnpj, AplicativoVinculadoEnum aplicativo) override;

    bool isConnected() const { return m_socket != nullptr; }
    bool isKeepAliveRunning() const { return m_keepAlive != nullptr; }
    // Messages dropped so far: malformed, or beyond the rate the client reads.
    qint64 descartadas() const { return m_descartadas; }

private:
    void vinculacaoDemonstracao(const OnCodigo& onCodigo, const OnVinculacao& onVinculacao);
    QCoro::Task<> conectar(QString digits, AplicativoVinculadoEnum aplicativo);
    void onMensagem(const QString& text);
    void tratarMensagem(const QString& text);
    void vinculacaoInvalida(const QString& motivo);
    void registrarDescarte(const QString& tipo, const QString& detalhe);
    void enviarPing();
    void conexaoEncerrada(QWebSocket* socket);
    void fecharWebSocket();

    std::chrono::milliseconds m_connectTimeout;
    std::chrono::milliseconds m_keepAliveInterval;
    QPointer<QWebSocket> m_socket;
    QPointer<QTimer> m_keepAlive;
    // The connection attempt still waiting for its first code, if any.
    QPointer<TentativaConexao> m_tentativa;
    OnCodigo m_onCodigo;
    OnVinculacao m_onVinculacao;
    OnEncerrada m_onEncerrada;
    // The document asked for (digits, or an alphanumeric CNPJ): a pairing for any other
    // is refused.
    QString m_documento;
    QElapsedTimer m_janela;
    int m_lidasNaJanela = 0;
    qint64 m_descartadas = 0;
    RegistroLimitado m_registro;
};
