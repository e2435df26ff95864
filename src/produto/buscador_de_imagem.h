#pragma once

#include <QByteArray>
#include <QHostInfo>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <chrono>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

// What a picture address named by a peer may do.
struct PoliticaDeBusca {
    // The body is cut off past this (a product picture is a few hundred kilobytes).
    qint64 maxBytes = 4 * 1024 * 1024;
    int maxRedirecionamentos = 5;
    // The whole fetch, redirects included.
    std::chrono::milliseconds prazo{15'000};
    // Hosts allowed although they resolve to an internal address (the pairing's own store
    // server), compared without case.
    QStringList hostsPermitidos;
};

// One picture fetch. Ends exactly once, with `concluida` or `falhou`; deleting it aborts the
// transfer (and frees its connection).
class BuscaDeImagem : public QObject {
    Q_OBJECT
public:
    BuscaDeImagem(std::shared_ptr<QNetworkAccessManager> rede, PoliticaDeBusca politica,
                  QUrl endereco, QObject* parent = nullptr);
    ~BuscaDeImagem() override;

    void iniciar();
    bool terminada() const { return m_terminada; }

Q_SIGNALS:
    void concluida(const QByteArray& corpo);
    void falhou(const QString& motivo);

private:
    void passo(const QUrl& endereco);
    void resolvido(const QHostInfo& info);
    void cabecalhos();
    void dados();
    void fim();
    void falhar(const QString& motivo);
    void soltarResposta();

    std::shared_ptr<QNetworkAccessManager> m_rede;
    PoliticaDeBusca m_politica;
    QUrl m_endereco;
    int m_redirecionamentos = 0;
    int m_consulta = -1;
    QPointer<QNetworkReply> m_resposta;
    QByteArray m_corpo;
    QTimer m_prazo;
    bool m_terminada = false;
};

// Fetches the pictures that peers name by address, under one policy: http and https only,
// redirects only to http(s) and checked again, no internal address unless it is the
// pairing's own store server, the body capped.
class BuscadorDeImagem {
public:
    explicit BuscadorDeImagem(PoliticaDeBusca politica = {},
                              std::shared_ptr<QNetworkAccessManager> rede = {});

    // A fetch owned by `dono`, already started.
    BuscaDeImagem* buscar(const QUrl& endereco, QObject* dono) const;

    const PoliticaDeBusca& politica() const { return m_politica; }

    // The one the price-check screen uses (user-interface thread only). Its allowed host is
    // the store server of the current pairing, set whenever the cloud client is set up.
    static BuscadorDeImagem& doAplicativo();
    static void definirServidorLocal(const QString& host);

private:
    PoliticaDeBusca m_politica;
    std::shared_ptr<QNetworkAccessManager> m_rede;
};
