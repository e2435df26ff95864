/*
 * Runs a libpq connection from the Qt event loop: resolves the server, logs in, sends statements
 * and turns their results into maps, or relays notifications. The coroutines arm a single-shot
 * timer, call libpq and sleep in waitSocket() until a socket notifier, the timer or close() wakes
 * them; after each wake they check for a time-out or a closed connection before touching libpq
 * again. Failures leave as PgException, with the raw text logged and a Portuguese reason chosen
 * from that text or from the SQLSTATE. An object is opened once, runs one statement at a time, and
 * stops serving statements once watchNotifications() takes over its input.
 */
#include "produto/pg_connection.h"

#include <libpq-fe.h>
#include <QCoroSignal>
#include <QFile>
#include <QHostAddress>
#include <QHostInfo>
#include <QLoggingCategory>
#include <QSocketNotifier>
#include <thread>
#include <vector>

Q_LOGGING_CATEGORY(lcPg, "tarvio.erp")

namespace {

// Emits the result of one asynchronous host lookup.
class HostLookup : public QObject {
    Q_OBJECT
public:
    // Filled before done() is emitted, because the coroutine awaiting done() reads it as soon as
    // it resumes.
    QHostInfo info;
Q_SIGNALS:
    void done();
};

bool isIdentStart(QChar c) {
    return c.isLetter() || c == u'_';
}
bool isIdentPart(QChar c) {
    return c.isLetterOrNumber() || c == u'_';
}

// Read this before close(): the message belongs to the connection that PQfinish frees. A null
// connection gives an empty string, as when libpq could not allocate one.
QString lastError(pg_conn* pg) {
    return pg ? QString::fromUtf8(PQerrorMessage(pg)).trimmed() : QString();
}

// libpq and the server write their own language; the staff read Portuguese. The original
// text goes to the log only. A refusal that comes from the TLS settings names them, since
// that is what the technician has to look at.
PgException falhaDeConexao(const QString& detalhe, const PgParams& params) {
    qCWarning(lcPg).noquote() << "Conexão com o banco de dados do ERP recusada:" << detalhe;
    QString motivo;
    const QString lower = detalhe.toLower();
    // Tested before the certificate branch: under a verify mode the "ssl" in this text would match
    // there too, and the certificate would be blamed for a server that has no TLS at all.
    if (lower.contains(QLatin1String("does not support ssl")))
        motivo = QStringLiteral("o servidor não oferece TLS, exigido por erp_db_sslmode=%1.")
                     .arg(params.sslMode);
    else if (params.sslMode.startsWith(QLatin1String("verify")) &&
             (lower.contains(QLatin1String("certificate")) ||
              lower.contains(QLatin1String("root cert")) || lower.contains(QLatin1String("ssl"))))
        motivo =
            QStringLiteral(
                "o certificado do servidor não foi aceito (erp_db_sslmode=%1, "
                "certificado raiz em erp_db_sslrootcert: %2).")
                .arg(params.sslMode, params.sslRootCert.isEmpty() ? QStringLiteral("não definido")
                                                                  : params.sslRootCert);
    else
        motivo = pgMotivoDeConexao(detalhe);
    return PgException(
        QStringLiteral("Não foi possível conectar ao banco de dados do ERP: %1").arg(motivo));
}

// An empty sqlState means the failure was noticed by libpq rather than reported by the server, so
// the reason has to be guessed from the text; otherwise the code decides, which does not depend on
// the server's language.
PgException falhaDeComando(const QString& detalhe, const QString& sqlState = {}) {
    qCWarning(lcPg).noquote() << "Erro no banco de dados do ERP:" << sqlState << detalhe;
    return PgException(
        QStringLiteral("Erro no banco de dados do ERP: %1")
            .arg(sqlState.isEmpty() ? pgMotivoDeConexao(detalhe) : pgMotivoDeErro(sqlState)),
        sqlState);
}

// Resolves the host name to an address without blocking the thread, so libpq never has
// to (it would for a name given as "host"). A literal address is used as it stands.
QCoro::Task<QHostAddress> resolve(QString host, std::chrono::milliseconds timeout) {
    QHostAddress literal;
    if (literal.setAddress(host))
        co_return literal;
    // Also the context object of the lookup. On a time-out the coroutine ends and frees it, and Qt
    // then drops the late answer instead of calling the lambda with a dangling pointer.
    auto lookup = std::make_shared<HostLookup>();
    QHostInfo::lookupHost(host, lookup.get(), [lookup = lookup.get()](const QHostInfo& info) {
        lookup->info = info;
        Q_EMIT lookup->done();
    });
    const auto result = co_await qCoro(lookup.get(), &HostLookup::done, timeout);
    // An empty result means the time-out came before done(); info is still unset then.
    if (!result)
        throw PgException(
            QStringLiteral("Tempo limite de conexão com o banco de dados do ERP excedido."));
    const QList<QHostAddress> addresses = lookup->info.addresses();
    if (lookup->info.error() != QHostInfo::NoError || addresses.isEmpty())
        throw PgException(
            QStringLiteral("Servidor do banco de dados do ERP não encontrado: %1").arg(host));
    for (const QHostAddress& a : addresses) {
        if (a.protocol() == QAbstractSocket::IPv4Protocol)
            co_return a;
    }
    co_return addresses.first();
}

}  // namespace

// Looks for known fragments, ignoring case, and the first match wins, so the order of the tests is
// part of the result. Text that matches nothing, including an empty one, gets the general sentence
// at the end.
QString pgMotivoDeConexao(const QString& detalhe) {
    const auto tem = [&detalhe](const char* trecho) {
        return detalhe.contains(QLatin1String(trecho), Qt::CaseInsensitive);
    };
    if (tem("password authentication failed") || tem("no password supplied") ||
        tem("authentication failed"))
        return QStringLiteral("usuário ou senha recusados pelo servidor.");
    if (tem("database") && tem("does not exist"))
        return QStringLiteral("o banco de dados não existe nesse servidor.");
    if (tem("role") && tem("does not exist"))
        return QStringLiteral("o usuário não existe nesse servidor.");
    // Must stay ahead of the SSL test: the server's text for a missing pg_hba.conf entry can end
    // in "SSL off", which would otherwise be told as a TLS failure.
    if (tem("pg_hba.conf"))
        return QStringLiteral("o servidor não aceita conexões deste computador.");
    if (tem("SSL") || tem("certificate"))
        return QStringLiteral("falha na conexão segura (SSL) com o servidor.");
    if (tem("Connection refused"))
        return QStringLiteral("o servidor recusou a conexão; verifique o endereço e a porta.");
    if (tem("timeout") || tem("timed out"))
        return QStringLiteral("o servidor não respondeu a tempo.");
    if (tem("No route to host") || tem("Network is unreachable"))
        return QStringLiteral("não há caminho na rede até o servidor.");
    if (tem("could not translate host name") || tem("Name or service not known"))
        return QStringLiteral("servidor não encontrado.");
    if (tem("too many connections") || tem("remaining connection slots"))
        return QStringLiteral("o servidor não aceita mais conexões no momento.");
    if (tem("the database system is") || tem("shutting down") || tem("starting up"))
        return QStringLiteral("o servidor do banco de dados está sendo iniciado ou desligado.");
    if (tem("server closed the connection") || tem("connection to server was lost") ||
        tem("no connection to the server") || tem("terminating connection"))
        return QStringLiteral("a conexão com o servidor foi perdida.");
    return QStringLiteral("o servidor não aceitou a conexão.");
}

// Goes from the exact code to its class, the first two characters of an SQLSTATE. For example
// "57014" is a cancelled query while "57P01" falls under the shutdown prefix, and "42P01" (an
// undefined table) is reported with its code.
QString pgMotivoDeErro(const QString& sqlState) {
    if (sqlState == QLatin1String("57014"))
        return QStringLiteral("a consulta foi cancelada pelo servidor.");
    if (sqlState.startsWith(QLatin1String("57P")))
        return QStringLiteral("o servidor do banco de dados foi desligado ou reiniciado.");
    if (sqlState.startsWith(QLatin1String("08")))
        return QStringLiteral("a conexão com o servidor foi perdida.");
    if (sqlState.startsWith(QLatin1String("28")))
        return QStringLiteral("usuário ou senha recusados pelo servidor.");
    if (sqlState.startsWith(QLatin1String("42")))
        return QStringLiteral("as tabelas do banco de dados não são as esperadas (código %1).")
            .arg(sqlState);
    if (sqlState.startsWith(QLatin1String("53")))
        return QStringLiteral("o servidor do banco de dados está sem recursos.");
    if (sqlState.startsWith(QLatin1String("40")) || sqlState.startsWith(QLatin1String("55")))
        return QStringLiteral("o banco de dados está ocupado; tente novamente.");
    if (sqlState.startsWith(QLatin1String("22")))
        return QStringLiteral("um dado do banco de dados é inválido (código %1).").arg(sqlState);
    return QStringLiteral("falha no servidor (código %1).").arg(sqlState);
}

// Scans the text once and numbers the names by first appearance, so a repeated name shares one
// value. "a = @x OR b = @y OR c = @x" becomes "a = $1 OR b = $2 OR c = $1" with two values, x and
// y.
PgStatement PgStatement::bind(const QString& sql, const QVariantMap& parameters) {
    PgStatement st;
    QStringList order;
    QString out;
    out.reserve(sql.size());
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql.at(i);
        // Quoted text, quoted names and comments are copied untouched.
        if (c == u'\'' || c == u'"') {
            // A doubled quote needs no special case: 'it''s' is copied as two quoted pieces, 'it'
            // and 's', that touch. Without a closing quote the rest of the text is copied as it
            // stands.
            const qsizetype end = sql.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? n : end + 1;
            out += QStringView(sql).sliced(i, stop - i);
            i = stop - 1;
            continue;
        }
        if (c == u'-' && i + 1 < n && sql.at(i + 1) == u'-') {
            const qsizetype end = sql.indexOf(u'\n', i);
            // Stops short of the line break, which the next turn of the loop copies as an ordinary
            // character.
            const qsizetype stop = end < 0 ? n : end;
            out += QStringView(sql).sliced(i, stop - i);
            i = stop - 1;
            continue;
        }
        if (c == u'/' && i + 1 < n && sql.at(i + 1) == u'*') {
            const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            const qsizetype stop = end < 0 ? n : end + 2;
            out += QStringView(sql).sliced(i, stop - i);
            i = stop - 1;
            continue;
        }
        // "@name", but not an operator such as "@>" or "@@".
        const bool afterAt = i > 0 && sql.at(i - 1) == u'@';
        if (c == u'@' && !afterAt && i + 1 < n && isIdentStart(sql.at(i + 1))) {
            // j ends one past the name, and i is later set to j - 1 because the loop adds one. For
            // "@id)" at i = 0, j is 3, the name is "id", and the scan goes on at ")".
            qsizetype j = i + 1;
            while (j < n && isIdentPart(sql.at(j)))
                ++j;
            const QString name = sql.mid(i + 1, j - i - 1);
            // A name that is in the map with a null value passes and is sent as SQL NULL; a name
            // that is absent throws here, before anything reaches the server.
            if (!parameters.contains(name))
                throw Exception(QStringLiteral("Parâmetro sem valor na consulta: @%1").arg(name));
            qsizetype index = order.indexOf(name);
            if (index < 0) {
                order << name;
                st.values << parameters.value(name);
                index = order.size() - 1;
            }
            out += u'$' + QString::number(index + 1);
            i = j - 1;
            continue;
        }
        out += c;
    }
    st.sql = out.toUtf8();
    return st;
}

// The numbers are PostgreSQL's type OIDs. Types not listed, such as dates and timestamps, come
// back as the server's text in a QString.
QVariant pgValue(unsigned int typeOid, const char* text, int length, bool isNull) {
    if (isNull)
        return QVariant();
    // Borrows the result's memory without copying, so it must not outlive the call; the
    // conversions below produce values of their own, which stay valid after PQclear.
    const QByteArray raw = QByteArray::fromRawData(text, length);
    switch (typeOid) {
        case 16:  // bool
            return QVariant(raw == "t");
        case 17: {  // bytea
            size_t size = 0;
            // libpq allocates the decoded bytes. They are copied into a QByteArray before
            // PQfreemem, with the explicit size because the data may contain zeros.
            unsigned char* bytes =
                PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &size);
            if (!bytes)
                return QVariant(QByteArray());
            QByteArray out(reinterpret_cast<const char*>(bytes), qsizetype(size));
            PQfreemem(bytes);
            return QVariant(out);
        }
        case 20:  // int8
        case 21:  // int2
        case 23:  // int4
        case 26:  // oid
            return QVariant(raw.toLongLong());
        case 700:   // float4
        case 701:   // float8
        case 1700:  // numeric
            // A numeric passes through a double here, so only about 15 significant decimal digits
            // are sure to survive.
            return QVariant(raw.toDouble());
        default:
            return QVariant(QString::fromUtf8(raw));
    }
}

// The timer does not throw or close by itself. It sets the flag and wakes the waiting coroutine,
// which finds the flag in checkInterrupted() and fails from its own stack.
PgConnection::PgConnection() {
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_timedOut = true;
        m_waker.wake();
    });
}

PgConnection::~PgConnection() {
    close();
}

// PQstatus turns bad when libpq notices the loss while using the socket, so an idle link that died
// silently still counts as open here.
bool PgConnection::isOpen() const {
    return m_pg && !m_closed && PQstatus(m_pg) == CONNECTION_OK;
}

void PgConnection::close() {
    m_timer.stop();
    // The notifiers go before PQfinish closes the socket; left enabled, they would watch a
    // descriptor that is no longer valid or already belongs to something else.
    dropNotifiers();
    if (m_pg) {
        PQfinish(m_pg);
        m_pg = nullptr;
    }
    if (!m_closed) {
        // Nothing sets this back to false, so a closed object cannot be opened again; a new
        // connection needs a new object from create().
        m_closed = true;
        // Queued: the waiting coroutine resumes from the event loop, never from inside
        // whoever closed the connection.
        QMetaObject::invokeMethod(
            this, [this] { m_waker.wake(); }, Qt::QueuedConnection);
    }
}

void PgConnection::dropNotifiers() {
    // Later: this may run inside a notifier's own signal (a coroutine resumed from it).
    for (QSocketNotifier* n : {m_read, m_write}) {
        if (n) {
            n->setEnabled(false);
            n->disconnect(this);
            n->deleteLater();
        }
    }
    m_read = nullptr;
    m_write = nullptr;
    // Resetting the number makes the next syncNotifiers() build new notifiers even if the system
    // hands out the same descriptor again.
    m_socket = -1;
}

std::shared_ptr<PgConnection> PgConnection::create() {
    // The last owner may let go inside one of the connection's own signals (its timer,
    // its socket): close the socket at once, free the object from the event loop.
    return std::shared_ptr<PgConnection>(new PgConnection, [](PgConnection* c) {
        c->close();
        c->deleteLater();
    });
}

// Brings the notifiers in line with libpq's current socket. While connecting, libpq may replace
// it, for instance when "prefer" tries again without TLS, so this runs before each wait and not
// just once.
void PgConnection::syncNotifiers() {
    const int socket = m_pg ? PQsocket(m_pg) : -1;
    if (socket == m_socket)
        return;
    dropNotifiers();
    if (socket < 0)
        return;
    m_socket = socket;
    m_read = new QSocketNotifier(socket, QSocketNotifier::Read, this);
    m_write = new QSocketNotifier(socket, QSocketNotifier::Write, this);
    m_read->setEnabled(false);
    m_write->setEnabled(false);
    connect(m_read, &QSocketNotifier::activated, this, &PgConnection::onReadable);
    connect(m_write, &QSocketNotifier::activated, this, [this] {
        // A socket is writable nearly all the time; left enabled, this notifier would fire on
        // every turn of the event loop.
        m_write->setEnabled(false);
        m_waker.wake();
    });
}

// Has two modes. Before watchNotifications() the data belongs to a waiting coroutine, which is
// just woken to read it; afterwards there is no such coroutine and the input is consumed here.
void PgConnection::onReadable() {
    if (!m_watching) {
        // Switched off until the next waitSocket(), because the data stays unread for now and the
        // notifier would keep firing.
        m_read->setEnabled(false);
        m_waker.wake();
        return;
    }
    if (!PQconsumeInput(m_pg)) {
        // The error text is logged before close() frees it, and lost() comes after close(), so a
        // receiver already sees isOpen() as false.
        qCInfo(lcPg) << "Conexão de escuta perdida:" << lastError(m_pg);
        close();
        Q_EMIT lost();
        return;
    }
    drainNotifications();
}

void PgConnection::drainNotifications() {
    // A receiver of notification() may close the connection or let go of it. The guard and m_pg
    // are therefore checked again on each turn, before libpq is asked for more.
    QPointer<PgConnection> self(this);
    while (self && m_pg) {
        PGnotify* n = PQnotifies(m_pg);
        if (!n)
            break;
        const QString channel = QString::fromUtf8(n->relname);
        const QString payload = QString::fromUtf8(n->extra);
        // Freed before the signal, which is why channel and payload are copied into strings first.
        PQfreemem(n);
        Q_EMIT notification(channel, payload);
    }
}

void PgConnection::watchNotifications() {
    if (!isOpen())
        return;
    // Stays set for the life of the object. From here on incoming data no longer wakes coroutines,
    // so LISTEN and any other statement must have finished before this call.
    m_watching = true;
    syncNotifiers();
    if (m_write)
        m_write->setEnabled(false);
    if (m_read)
        m_read->setEnabled(true);
    // Notifications that came in with the LISTEN answer are already buffered.
    drainNotifications();
}

void PgConnection::armTimer(std::chrono::milliseconds timeout) {
    // Clears the mark of an earlier time-out, so call checkInterrupted() first wherever that mark
    // must still count. Starting a running timer begins its countdown anew.
    m_timedOut = false;
    m_timer.start(timeout);
}

void PgConnection::checkInterrupted(const QString& timeoutMessage) const {
    // The time-out is tested first, so that a connection that both timed out and was closed
    // reports the time-out.
    if (m_timedOut)
        throw PgException(timeoutMessage);
    if (m_closed || !m_pg)
        throw PgException(QStringLiteral("Conexão com o banco de dados do ERP encerrada."));
}

// Returns after any wake: socket ready, timer or close(). It does not tell which, so callers must
// run checkInterrupted() or checkStatement() before using m_pg, which close() sets to null.
QCoro::Task<> PgConnection::waitSocket(bool forWrite) {
    syncNotifiers();
    if (!m_read)
        co_return;
    // Reading is watched even when the caller wants to write. A server busy sending to us may not
    // take more until its data is read, and waiting for writability alone could then block both
    // sides.
    m_read->setEnabled(true);
    if (forWrite)
        m_write->setEnabled(true);
    co_await m_waker.wait();
    // close() may have run during the wait and dropped the notifiers, hence the null checks.
    if (m_read)
        m_read->setEnabled(false);
    if (m_write)
        m_write->setEnabled(false);
}

QCoro::Task<> PgConnection::open(std::shared_ptr<PgConnection> conn, PgParams params,
                                 std::chrono::milliseconds timeout) {
    const QString timeoutText =
        QStringLiteral("Tempo limite de conexão com o banco de dados do ERP excedido.");
    // One deadline covers lookup and login together: with 5 seconds allowed and 2 spent on the
    // lookup, 3 are left for the handshake.
    conn->armTimer(timeout);
    const QHostAddress address = co_await resolve(params.host, timeout);
    if (conn->m_timedOut)
        throw PgException(timeoutText);
    if (conn->m_closed)
        throw PgException(QStringLiteral("Conexão com o banco de dados do ERP encerrada."));

    // These arrays own the text that the pointers in the values list refer to, so they must stay
    // alive until PQconnectStartParams has copied it.
    const QByteArray host = params.host.toUtf8();
    const QByteArray hostaddr = address.toString().toUtf8();
    const QByteArray port = QByteArray::number(params.port);
    const QByteArray dbname = params.dbname.toUtf8();
    const QByteArray user = params.user.toUtf8();
    const QByteArray password = params.password.toUtf8();
    const QByteArray appName = params.applicationName.toUtf8();
    const QByteArray sslMode = params.sslMode.toUtf8();
    const QByteArray sslRootCert = QFile::encodeName(params.sslRootCert);
    // Entry n here belongs to entry n of the values list, and both end in a null pointer; add to
    // both or to neither. "hostaddr" is where libpq connects, without a lookup, while "host"
    // remains the name that "verify-full" compares with the certificate. UTF8 matches the
    // fromUtf8() conversions used on results, and the time zone option makes the server write
    // timestamps with time zone in UTC.
    std::vector<const char*> keys = {
        "host",     "hostaddr", "port",       "dbname",           "user",
        "password", "sslmode",  "gssencmode", "application_name", "client_encoding",
        "options"};
    std::vector<const char*> values = {host.constData(),    hostaddr.constData(),
                                       port.constData(),    dbname.constData(),
                                       user.constData(),    password.constData(),
                                       sslMode.constData(), "disable",
                                       appName.constData(), "UTF8",
                                       "-c TimeZone=UTC"};
    if (params.keepAlive) {
        // Dead after 30 + 3 x 10 seconds without an answer to the probes.
        keys.insert(keys.end(),
                    {"keepalives", "keepalives_idle", "keepalives_interval", "keepalives_count"});
        values.insert(values.end(), {"1", "30", "10", "3"});
    }
    if (!params.sslRootCert.isEmpty()) {
        keys.push_back("sslrootcert");
        values.push_back(sslRootCert.constData());
    }
    keys.push_back(nullptr);
    values.push_back(nullptr);
    // The final 0 keeps libpq from expanding dbname, so a value that looks like a connection
    // string is taken as a plain database name.
    conn->m_pg = PQconnectStartParams(keys.data(), values.data(), 0);
    if (!conn->m_pg || PQstatus(conn->m_pg) == CONNECTION_BAD) {
        // Copied before close() frees the connection. Even a failed start can leave an object that
        // needs PQfinish, which close() takes care of.
        const QString detail = lastError(conn->m_pg);
        conn->close();
        throw falhaDeConexao(detail, params);
    }
    // libpq's protocol for a non-blocking connect: before the first PQconnectPoll, act as if it
    // had asked to wait for writing.
    PostgresPollingStatusType status = PGRES_POLLING_WRITING;
    for (;;) {
        if (status == PGRES_POLLING_OK)
            break;
        if (status == PGRES_POLLING_FAILED) {
            const QString detail = lastError(conn->m_pg);
            conn->close();
            throw falhaDeConexao(detail, params);
        }
        co_await conn->waitSocket(status == PGRES_POLLING_WRITING);
        try {
            conn->checkInterrupted(timeoutText);
        } catch (...) {
            conn->close();
            throw;
        }
        status = PQconnectPoll(conn->m_pg);
    }
    conn->m_timer.stop();
    // From here the PQsend calls queue what the socket does not take at once instead of blocking,
    // which is why results() has to flush before it waits for an answer.
    PQsetnonblocking(conn->m_pg, 1);
    conn->syncNotifiers();
}

namespace {

const QString statementTimeoutText =
    QStringLiteral("Tempo limite da consulta ao banco de dados do ERP excedido.");

// Statement values as libpq takes them: text (the server converts it to the column's
// type) or, for bytes, binary; never inside the statement text.
struct PgValues {
    // Owns the bytes that the values list points into, so this object must live until the
    // statement has been handed to libpq.
    QList<QByteArray> buffers;
    std::vector<const char*> values;
    std::vector<int> lengths;
    std::vector<int> formats;
    std::vector<unsigned int> types;

    // Starts from null pointer, text format and type 0, which leaves the type to the server. A
    // null value keeps those defaults and arrives as SQL NULL, whereas an empty string gets a
    // pointer and length 0.
    explicit PgValues(const QVariantList& list) {
        const qsizetype count = list.size();
        buffers.resize(count);
        values.assign(size_t(count), nullptr);
        lengths.assign(size_t(count), 0);
        formats.assign(size_t(count), 0);
        types.assign(size_t(count), 0);
        for (qsizetype i = 0; i < count; ++i) {
            const QVariant& v = list.at(i);
            if (v.isNull())
                continue;
            switch (v.metaType().id()) {
                case QMetaType::Bool:
                    buffers[i] = v.toBool() ? "true" : "false";
                    break;
                case QMetaType::Double:
                case QMetaType::Float:
                    // 17 significant digits are enough for a double to come back unchanged: 0.1 is
                    // sent as 0.10000000000000001, which reads back as the same number.
                    buffers[i] = QByteArray::number(v.toDouble(), 'g', 17);
                    break;
                case QMetaType::QByteArray:
                    buffers[i] = v.toByteArray();
                    // Binary format with bytea's type OID, so the bytes travel unescaped, zeros
                    // included, and their size is taken from the lengths list.
                    formats[size_t(i)] = 1;
                    types[size_t(i)] = 17;
                    break;
                default:
                    buffers[i] = v.toString().toUtf8();
            }
            values[size_t(i)] = buffers[i].constData();
            lengths[size_t(i)] = int(buffers[i].size());
        }
    }
    int count() const { return int(values.size()); }
};

}  // namespace

void PgConnection::checkStatement() {
    // The cancel request has to be made before the exception leaves, while the connection is still
    // there to build it from.
    if (m_timedOut)
        cancelOnServer();
    checkInterrupted(statementTimeoutText);
}

void PgConnection::cancelOnServer() {
    PGcancel* cancel = m_pg ? PQgetCancel(m_pg) : nullptr;
    if (!cancel)
        return;
    // PQcancel connects and writes blocking: never on this thread. It needs nothing of the
    // connection, which may be closed meanwhile.
    std::thread([cancel] {
        // This thread owns the cancel object and frees it. A failure is just logged, since the
        // caller has already been given the time-out.
        char erro[256] = {};
        if (!PQcancel(cancel, erro, int(sizeof erro)))
            qCInfo(lcPg) << "Pedido de cancelamento não enviado ao ERP:" << erro;
        PQfreeCancel(cancel);
    }).detach();
}

QCoro::Task<QList<QVariantMap>> PgConnection::exec(std::shared_ptr<PgConnection> conn,
                                                   PgStatement statement,
                                                   std::chrono::milliseconds timeout) {
    // Comes before armTimer(), which would clear the flag: a connection whose last statement timed
    // out is refused here, because that statement's answer may still be on its way.
    conn->checkInterrupted(statementTimeoutText);
    const PgValues v(statement.values);
    conn->armTimer(timeout);
    if (!PQsendQueryParams(conn->m_pg, statement.sql.constData(), v.count(), v.types.data(),
                           v.values.data(), v.lengths.data(), v.formats.data(), 0)) {
        const QString detail = lastError(conn->m_pg);
        conn->m_timer.stop();
        throw falhaDeComando(detail);
    }
    QCoro::Task<QList<QVariantMap>> rows = results(conn);
    co_return co_await std::move(rows);
}

QCoro::Task<QList<QVariantMap>> PgConnection::execPrepared(std::shared_ptr<PgConnection> conn,
                                                           PgStatement statement,
                                                           std::chrono::milliseconds timeout) {
    conn->checkInterrupted(statementTimeoutText);
    const PgValues v(statement.values);
    // The text with its $n marks is the key, so runs that differ only in their values share one
    // prepared statement.
    QByteArray name = conn->m_prepared.value(statement.sql);
    if (name.isEmpty()) {
        // Numbered by the statements prepared so far: the first is tarvio_1, the next tarvio_2. A
        // failed preparation is not counted and its name is tried again.
        const QByteArray novo = "tarvio_" + QByteArray::number(conn->m_prepared.size() + 1);
        // Preparing and running each get the full time-out, so a first run may take up to twice as
        // long as a later one.
        conn->armTimer(timeout);
        if (!PQsendPrepare(conn->m_pg, novo.constData(), statement.sql.constData(), v.count(),
                           v.types.data())) {
            const QString detail = lastError(conn->m_pg);
            conn->m_timer.stop();
            throw falhaDeComando(detail);
        }
        QCoro::Task<QList<QVariantMap>> prepared = results(conn);
        co_await std::move(prepared);
        // Recorded only after the server accepted it; results() throws on a refusal, and a name
        // stored too early would make later runs call a statement that does not exist.
        conn->m_prepared.insert(statement.sql, novo);
        name = novo;
    }
    conn->armTimer(timeout);
    if (!PQsendQueryPrepared(conn->m_pg, name.constData(), v.count(), v.values.data(),
                             v.lengths.data(), v.formats.data(), 0)) {
        const QString detail = lastError(conn->m_pg);
        conn->m_timer.stop();
        throw falhaDeComando(detail);
    }
    QCoro::Task<QList<QVariantMap>> rows = results(conn);
    co_return co_await std::move(rows);
}

QCoro::Task<QList<QVariantMap>> PgConnection::results(std::shared_ptr<PgConnection> conn) {
    auto fail = [&conn](const QString& text) {
        conn->m_timer.stop();
        throw falhaDeComando(text);
    };

    // Send everything; a large statement may need several writes.
    for (;;) {
        // 0 means everything was sent, 1 that data is still queued, and -1 a failure.
        const int flushed = PQflush(conn->m_pg);
        if (flushed == 0)
            break;
        if (flushed < 0)
            fail(lastError(conn->m_pg));
        co_await conn->waitSocket(true);
        conn->checkStatement();
        // Takes in whatever the server has already sent, so that it can go on reading the rest of
        // the statement.
        if (!PQconsumeInput(conn->m_pg))
            fail(lastError(conn->m_pg));
    }

    QList<QVariantMap> rows;
    std::optional<PgException> error;
    for (;;) {
        // PQgetResult would block while libpq is busy, so it is called only when a result, or the
        // end of them, is ready.
        while (!PQisBusy(conn->m_pg)) {
            PGresult* result = PQgetResult(conn->m_pg);
            if (!result) {
                conn->m_timer.stop();
                // An error from the server is held until PQgetResult returns null, since libpq
                // accepts no new statement before that. The connection thus stays usable after,
                // say, a constraint violation.
                if (error)
                    throw *error;
                co_return rows;
            }
            const ExecStatusType status = PQresultStatus(result);
            if (status == PGRES_TUPLES_OK) {
                const int nRows = PQntuples(result);
                const int nCols = PQnfields(result);
                QStringList names;
                QList<unsigned int> oids;
                for (int c = 0; c < nCols; ++c) {
                    names << QString::fromUtf8(PQfname(result, c));
                    oids << PQftype(result, c);
                }
                rows.reserve(rows.size() + nRows);
                for (int r = 0; r < nRows; ++r) {
                    // Keyed by column name: with two columns of the same name the later one wins,
                    // so "SELECT a.id, b.id" keeps just b's value unless the query gives them
                    // aliases.
                    QVariantMap row;
                    for (int c = 0; c < nCols; ++c)
                        row.insert(names.at(c),
                                   pgValue(oids.at(c), PQgetvalue(result, r, c),
                                           PQgetlength(result, r, c), PQgetisnull(result, r, c)));
                    rows << row;
                }
            } else if (status != PGRES_COMMAND_OK && status != PGRES_EMPTY_QUERY && !error) {
                // Read before PQclear frees the result. The field is null when libpq itself
                // produced the error, which gives an empty state and sends falhaDeComando() to the
                // text instead.
                const QString sqlState =
                    QString::fromUtf8(PQresultErrorField(result, PG_DIAG_SQLSTATE));
                error.emplace(falhaDeComando(
                    QString::fromUtf8(PQresultErrorMessage(result)).trimmed(), sqlState));
            }
            PQclear(result);
        }
        co_await conn->waitSocket(false);
        conn->checkStatement();
        if (!PQconsumeInput(conn->m_pg))
            fail(lastError(conn->m_pg));
    }
}

#include "pg_connection.moc"
