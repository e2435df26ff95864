#pragma once

#include "core/records.h"
#include "core/registro_limitado.h"
#include "produto/completer.h"
#include "produto/pg_connection.h"

#include <QObject>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class IVinculacaoService;

// Access to the on-premises ERP's PostgreSQL database at the host and port of the stored
// pairing (read again for every statement). Lookups share one connection that stays open
// with their statement prepared on it; every other statement gets its own connection,
// closed whatever the outcome. listen() keeps one connection open for the unpairing
// notices and, while the watch is wanted, keeps trying to open it: after a loss and after
// a first attempt that failed.
class DorsaDatabase : public QObject {
    Q_OBJECT
public:
    using Ouvinte = std::function<void(const QString& payload)>;

    static constexpr std::chrono::milliseconds connectTimeoutDefault{15'000};
    static constexpr std::chrono::milliseconds statementTimeoutDefault{5 * 60'000};
    // A shopper or the staff waits on a lookup, the password check and the connection
    // test: each ends by then, connecting included, like the cloud's lookups.
    static constexpr std::chrono::milliseconds prazoDefault{10'000};
    static inline const QString canal = QStringLiteral("desvinculacao_ombrel");

    explicit DorsaDatabase(std::shared_ptr<IVinculacaoService> vinculacaoService,
                           QObject* parent = nullptr);
    ~DorsaDatabase() override;

    // Runs one statement with "@name" parameters bound from the map.
    QCoro::Task<QList<QVariantMap>> rawQuery(QString sql, QVariantMap queryParameters = {});
    // A lookup: as rawQuery, on the lookup connection, which stays open between lookups
    // with the statement prepared on it. Lookups take turns on it. A failure on a
    // connection kept from before (the server restarted, the backend was ended, the link
    // died) closes it and the lookup is tried once more on a new connection; a failure on
    // a new connection closes it and passes on. The connection is closed and replaced when
    // the pairing's server or login changes, and by dispose(). The whole lookup, a second
    // try included, ends by its deadline (setPrazo), its statement cancelled on the server.
    QCoro::Task<QList<QVariantMap>> consultar(QString sql, QVariantMap queryParameters = {});
    bool hasLookupConnection() const;
    // Runs one statement on a connection to the given host and port (the connection test).
    QCoro::Task<QList<QVariantMap>> rawQueryAt(QString host, QString porta, QString applicationName,
                                               QString sql);

    // Listens on desvinculacao_ombrel; completes once listening has started. Each payload
    // goes to the ouvinte. A second call replaces the first. When the first attempt fails
    // the failure reaches the caller, and listening is tried again as after a loss.
    QCoro::Task<> listen(Ouvinte ouvinte);
    // Ends the watch: stops the timers and closes the listening connection; closes the
    // lookup connection.
    void dispose();
    bool isListening() const;

    void setConnectTimeout(std::chrono::milliseconds v) { m_connectTimeout = v; }
    void setStatementTimeout(std::chrono::milliseconds v) { m_statementTimeout = v; }
    void setPrazo(std::chrono::milliseconds v) { m_prazo = v; }
    // How long a lookup waits on a connection kept from before until it takes the link for
    // dead and tries a new connection.
    void setHeldLookupTimeout(std::chrono::milliseconds v) { m_heldLookupTimeout = v; }
    // Delays between attempts to listen again after a loss or a failed first attempt:
    // first, then doubling up to max.
    void setRelistenDelays(std::chrono::milliseconds first, std::chrono::milliseconds max);

    // The port text of a pairing as a number; throws a Portuguese failure otherwise.
    static int portaDecimal(const std::optional<QString>& porta);

Q_SIGNALS:
    void listeningChanged(bool listening);

private:
    QCoro::Task<PgParams> paramsFromPairing();
    QCoro::Task<std::shared_ptr<PgConnection>> connectFromPairing(bool keepAlive = false);
    QCoro::Task<QList<QVariantMap>> lookupOnConnection(PgStatement statement);
    void closeLookup();
    QCoro::Task<std::shared_ptr<PgConnection>> connectTo(PgParams params,
                                                         std::chrono::milliseconds timeout);
    // The time-out of a statement a person waits for, and of its connecting.
    std::chrono::milliseconds prazoDeEspera(std::chrono::milliseconds timeout) const;
    QCoro::Task<std::shared_ptr<PgConnection>> openListening(quint64 generation);
    void install(std::shared_ptr<PgConnection> conn);
    void onWatchTick();
    void scheduleRelisten();
    QCoro::Task<> relisten(quint64 generation);
    void deliver(const QString& channel, const QString& payload);
    void closeListening();
    void stopWatchTimer();

    std::shared_ptr<IVinculacaoService> m_vinculacaoService;
    std::chrono::milliseconds m_connectTimeout = connectTimeoutDefault;
    std::chrono::milliseconds m_statementTimeout = statementTimeoutDefault;
    std::chrono::milliseconds m_prazo = prazoDefault;
    // Loopback answers in under a millisecond and a store's network in tens; a kept
    // connection silent for this long is taken for a dead link (on Windows nothing else
    // would notice before the statement time-out).
    std::chrono::milliseconds m_heldLookupTimeout{10'000};
    std::chrono::milliseconds m_relistenFirst{1'000};
    // Short: a notice sent while the server cannot be reached is only seen once listening
    // is back.
    std::chrono::milliseconds m_relistenMax{10'000};
    std::chrono::milliseconds m_relistenDelay{1'000};

    // Statement connections in flight, closed if this object goes away first.
    QList<std::weak_ptr<PgConnection>> m_active;

    // The ERP login from the settings, read again only when the environment variables or
    // the modification times of the files it comes from changed: a changed setting counts
    // from the next statement without reading every file before each one.
    class LoginGuardado {
    public:
        // Throws, as the settings do, for a missing password or an unknown TLS mode.
        const PgParams& atual();

    private:
        bool m_lido = false;
        QByteArray m_ambiente;
        QList<std::pair<std::filesystem::path, std::optional<std::filesystem::file_time_type>>>
            m_arquivos;
        PgParams m_login;
    };
    LoginGuardado m_login;

    // The lookup connection and what it was opened with.
    std::shared_ptr<PgConnection> m_lookup;
    PgParams m_lookupParams;
    // Completes when the last lookup queued so far has ended: the next one waits for it.
    Completer m_lookupTurn;

    Ouvinte m_ouvinte;
    RegistroLimitado m_registroAvisos;
    bool m_wanted = false;
    quint64 m_generation = 0;  // bumped whenever the watch is replaced or ended
    std::shared_ptr<PgConnection> m_listening;
    QTimer* m_timer = nullptr;  // the 1-second watch
    QTimer m_relistenTimer;
};
