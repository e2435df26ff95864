#pragma once

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QDateTime>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QTimer>
#include <array>
#include <functional>

class QQmlEngine;
class QJSEngine;

// The numbers that decide when the kiosk counts as unable to answer. Tests shorten them.
struct LimitesSaude {
    // Lookups failed one after another before the source counts as down: one failure is a
    // hiccup (a dropped packet), three in a row is what a shopper notices.
    int falhasParaIndisponivel = 3;
    // While the source is down, a lookup of the last code is retried this often, so the
    // screen recovers without waiting for a shopper to scan.
    int tentativaMs = 15000;
};

// What the kiosk knows about itself: version, uptime, the pairing, the price source (last
// answer, latency, failures in a row, the internet probe), the last scan, lookups per hour,
// banners, the database and the watchdog. The parts that see things happen tell it; nobody
// polls the screen. The metrics file, `tarvio status`, the journal and the day's availability
// record are all read from here.
class Saude : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // The source failed falhasParaIndisponivel lookups in a row and has not answered since.
    Q_PROPERTY(bool fonteIndisponivel READ fonteIndisponivel NOTIFY fonteChanged)
    Q_PROPERTY(int falhasSeguidas READ falhasSeguidas NOTIFY fonteChanged)
public:
    using Relogio = std::function<QDateTime()>;
    // A lookup that proves the source answers again (the last code scanned, asked anew).
    using Tentativa = std::function<QCoro::Task<>()>;

    // Not default-constructible on purpose: QML must take the process's one from create().
    explicit Saude(LimitesSaude limites, Relogio relogio = {}, QObject* parent = nullptr);

    // The one the running kiosk reports from.
    static Saude* instance();
    static Saude* create(QQmlEngine*, QJSEngine*);

    // What happened.
    void leituraRecebida();
    void consultaRespondida(qint64 ms, bool encontrado);
    void consultaFalhou(qint64 ms, const QString& causa);
    // The kiosk's own retry while the source is down: it moves the source's state, but it is
    // no shopper's lookup, so no count, latency or record takes it.
    void tentativaRespondida(qint64 ms);
    void tentativaFalhou(const QString& causa);
    void setInternet(bool alcancavel);
    void setVinculacao(const QString& empresa, const QString& fonte, const QString& servidorLocal);
    void setBanners(int quantidade);
    void setBanco(bool aberto, const QString& erro = {});
    void setWatchdogSegundos(int segundos);
    void setTentativa(Tentativa tentativa);
    // Tests shorten the retry.
    void setLimites(LimitesSaude limites);

    bool fonteIndisponivel() const { return m_falhasSeguidas >= m_limites.falhasParaIndisponivel; }
    int falhasSeguidas() const { return m_falhasSeguidas; }
    // Able to answer a shopper: the database open and the source not down.
    bool bancoAberto() const { return m_bancoAberto; }
    bool disponivel() const { return m_bancoAberto && !fonteIndisponivel(); }
    // The cause of the last failed lookup, empty while the source answers.
    QString ultimaCausa() const { return m_ultimaCausa; }

    QJsonObject toJson() const;
    // Prometheus text exposition format, for the node exporter's textfile directory.
    QString toPrometheus() const;

    // Upper bounds of the lookup latency histogram, in seconds.
    static constexpr std::array<double, 8> limitesLatencia{0.05, 0.1, 0.25, 0.5,
                                                           1.0,  2.5, 5.0,  10.0};

Q_SIGNALS:
    void fonteChanged();
    // Anything changed (for a writer that saves the state).
    void mudou();
    // A change a technician wants in the journal: what (`campo`) and its new value.
    void eventoDeSaude(const QString& campo, const QString& valor, const QString& mensagem);
    // One lookup ended, for the day's record: answered (found or not) or failed.
    void consultaRegistrada(bool respondida, bool encontrado, const QString& causa);

private:
    struct Minuto {
        qint64 indice = -1;  // minutes since the epoch
        int consultas = 0;
        int naoEncontrados = 0;
    };
    void contarNaHora(bool encontrado);
    void registrarLatencia(qint64 ms);
    void setFalhas(int falhas, const QString& causa);
    QPair<int, int> naUltimaHora() const;
    void tentarDeNovo();
    static QString causaLegivel(const QString& texto);

    LimitesSaude m_limites;
    Relogio m_relogio;
    QDateTime m_inicio;
    QElapsedTimer m_ligado;

    QString m_empresa;
    QString m_fonte;
    QString m_servidorLocal;
    int m_banners = 0;
    bool m_bancoAberto = false;
    QString m_erroBanco;
    int m_watchdogSegundos = 0;
    int m_internet = -1;  // -1 unknown, 0 unreachable, 1 reachable

    QDateTime m_ultimaLeitura;
    QDateTime m_ultimaResposta;
    qint64 m_ultimaLatenciaMs = -1;
    int m_falhasSeguidas = 0;
    QString m_ultimaCausa;
    quint64 m_consultas = 0;
    quint64 m_naoEncontrados = 0;
    quint64 m_falhas = 0;
    // Lookups per minute over the last hour: a fixed ring, whatever the scan rate.
    std::array<Minuto, 60> m_minutos{};
    std::array<quint64, limitesLatencia.size()> m_baldes{};
    quint64 m_latenciaContagem = 0;
    double m_latenciaSoma = 0;

    Tentativa m_tentativa;
    QTimer m_tentativaTimer;
    bool m_tentando = false;
};
