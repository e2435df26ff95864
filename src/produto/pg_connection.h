#pragma once

#include "core/exception.h"
#include "produto/waker.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QVariantMap>
#include <chrono>
#include <memory>

struct pg_conn;
class QSocketNotifier;

// Where and as whom a PostgreSQL connection logs in. Always TCP, never a local socket.
struct PgParams {
    QString host;
    int port = 5432;
    QString dbname;
    QString user;
    QString password;
    QString applicationName;
    // libpq's sslmode: "prefer" takes TLS wherever the server offers it; "verify-full"
    // also checks the server's certificate against sslRootCert and the host name.
    QString sslMode = QStringLiteral("prefer");
    QString sslRootCert;  // PEM file of the root certificate; libpq's default when empty
    // TCP keep-alive probes (idle 30 s, then every 10 s, 3 misses): a connection that only
    // waits for notices would otherwise never learn that the link died silently.
    bool keepAlive = false;

    // Same server, same login: a connection opened with the one can serve the other.
    bool operator==(const PgParams&) const = default;
};

// A failure of the ERP database: connection, statement or time-out. The message is
// Portuguese; libpq's and the server's own text go to the log.
class PgException : public Exception {
public:
    explicit PgException(QString message, QString sqlState = {})
        : Exception(std::move(message)), m_sqlState(std::move(sqlState)) {}
    const QString& sqlState() const { return m_sqlState; }

private:
    QString m_sqlState;
};

// A statement with "@name" parameters turned into server-side "$n" parameters.
struct PgStatement {
    QByteArray sql;
    QVariantList values;  // values[n - 1] is bound to $n

    // Throws Exception for an "@name" that the map does not have.
    static PgStatement bind(const QString& sql, const QVariantMap& parameters);
};

// One libpq connection driven by the Qt event loop: connecting, statements and
// notifications never block the thread. The coroutines take the connection by shared
// pointer so that it outlives them; abort() (or destruction of whoever keeps the
// connection) wakes a waiting coroutine with a failure and closes the socket.
class PgConnection : public QObject {
    Q_OBJECT
public:
    ~PgConnection() override;
    static std::shared_ptr<PgConnection> create();

    // Resolves the host without blocking, then connects. Throws PgException.
    static QCoro::Task<> open(std::shared_ptr<PgConnection> conn, PgParams params,
                              std::chrono::milliseconds timeout);
    // Runs one statement; rows as maps from column name to value, in server order.
    static QCoro::Task<QList<QVariantMap>> exec(std::shared_ptr<PgConnection> conn,
                                                PgStatement statement,
                                                std::chrono::milliseconds timeout);
    // As exec(), but the statement text is prepared on this connection the first time it
    // is run here, and later runs send only the values: the server neither parses nor plans
    // it again. The parameter types are fixed by the values of the first run.
    static QCoro::Task<QList<QVariantMap>> execPrepared(std::shared_ptr<PgConnection> conn,
                                                        PgStatement statement,
                                                        std::chrono::milliseconds timeout);

    // Connected and not lost.
    bool isOpen() const;
    // The last connecting or statement ran past its time-out.
    bool timedOut() const { return m_timedOut; }
    // Closes the connection now (idempotent). A coroutine waiting on it fails.
    void close();
    // Starts reading notifications (after LISTEN): notification() for each, lost() once
    // when the server goes away.
    void watchNotifications();

Q_SIGNALS:
    void notification(const QString& channel, const QString& payload);
    void lost();

private:
    PgConnection();
    QCoro::Task<> waitSocket(bool forWrite);
    void syncNotifiers();
    void dropNotifiers();
    void onReadable();
    void armTimer(std::chrono::milliseconds timeout);
    void checkInterrupted(const QString& timeoutMessage) const;
    // As checkInterrupted for a statement in flight; past its time-out the server is told
    // to cancel it, or it would go on (waiting on a lock, say) after the socket is closed.
    void checkStatement();
    void cancelOnServer();
    void drainNotifications();
    // After a statement was sent: flushes it and collects its rows or its failure.
    static QCoro::Task<QList<QVariantMap>> results(std::shared_ptr<PgConnection> conn);

    pg_conn* m_pg = nullptr;
    int m_socket = -1;
    QSocketNotifier* m_read = nullptr;
    QSocketNotifier* m_write = nullptr;
    QTimer m_timer;
    Waker m_waker;
    bool m_timedOut = false;
    bool m_closed = false;
    bool m_watching = false;
    QHash<QByteArray, QByteArray> m_prepared;  // statement text -> its name on the server
};

// Why a connection failed, in Portuguese, from libpq's or the server's own text.
QString pgMotivoDeConexao(const QString& detalhe);
// Why a statement failed, in Portuguese, from its SQLSTATE.
QString pgMotivoDeErro(const QString& sqlState);

// Converts a libpq text value of the given type to a QVariant (NULL -> invalid QVariant).
QVariant pgValue(unsigned int typeOid, const char* text, int length, bool isNull);
