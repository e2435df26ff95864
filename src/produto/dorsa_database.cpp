/*
 * Reaches the ERP's PostgreSQL database by three routes that meet in connectTo(): statements that
 * open and close a connection of their own, lookups that queue for a shared one, and a LISTEN
 * connection that is reopened after growing delays. Host and port come from the stored pairing, or
 * from the caller in rawQueryAt(); user, password and TLS mode come from the settings. The
 * database calls are coroutines, so this object can be destroyed while one is suspended: several
 * hold a QPointer to it and check that before touching a member again. m_generation tells a
 * listening attempt that it was replaced or ended, and m_wanted says whether a lost watch is to be
 * reopened.
 */
#include "produto/dorsa_database.h"

#include "core/async.h"
#include "core/settings.h"
#include "core/text_utils.h"
#include "core/vinculacao_repository_local.h"

#include <QLoggingCategory>
#include <QPointer>
#include <filesystem>

Q_DECLARE_LOGGING_CATEGORY(lcPg)

namespace {
const QString aplicativoOmbrel = QStringLiteral("Ombrel");

using Relogio = std::chrono::steady_clock;

// What is left of a deadline, never nothing: a time-out of zero would mean none.
std::chrono::milliseconds restanteAte(Relogio::time_point fim) {
    // With 2.7 ms left the cast gives 2 ms; with 0.4 ms left it gives 0, and past the deadline a
    // negative number, and both of these become 1 ms. A late statement therefore fails by its
    // time-out instead of running without one.
    return std::max(std::chrono::milliseconds(1),
                    std::chrono::duration_cast<std::chrono::milliseconds>(fim - Relogio::now()));
}

// The failure for callers whose coroutine resumes after the DorsaDatabase is gone.
PgException encerrada() {
    return PgException(QStringLiteral("Conexão com o banco de dados do ERP encerrada."));
}

// As whom and how safely every connection to the ERP logs in, from the settings.
void loginFromSettings(PgParams& params) {
    params.user = Settings::erpDbUser().trimmed();
    if (params.user.isEmpty())
        params.user = QStringLiteral("postgres");
    // Spaces and case are forgiven, so " Require " counts as "require". An empty setting passes
    // the check below and becomes "prefer"; an unknown word throws instead of falling back to a
    // mode nobody chose.
    const QString mode = Settings::erpDbSslMode().trimmed().toLower();
    static const QStringList modes = {QStringLiteral("disable"),   QStringLiteral("allow"),
                                      QStringLiteral("prefer"),    QStringLiteral("require"),
                                      QStringLiteral("verify-ca"), QStringLiteral("verify-full")};
    if (!mode.isEmpty() && !modes.contains(mode))
        throw Exception(QStringLiteral("Configuração inválida: erp_db_sslmode \"%1\" não existe; "
                                       "use disable, allow, prefer, require, verify-ca ou "
                                       "verify-full.")
                            .arg(mode));
    params.sslMode = mode.isEmpty() ? QStringLiteral("prefer") : mode;
    params.sslRootCert = Settings::erpDbSslRootCert().trimmed();
    // Without the store's own root certificate libpq would look in the user's home, which
    // in the store session is the kiosk's data folder: the setting names the file instead.
    if (params.sslMode.startsWith(QLatin1String("verify")))
        Settings::require(params.sslRootCert,
                          QStringLiteral("certificado raiz do servidor do ERP "
                                         "(erp_db_sslrootcert), exigido por erp_db_sslmode=%1")
                              .arg(params.sslMode));
}

// Where the login settings come from, besides the files: a change to any of these may give
// another value or another file to read it from.
constexpr const char* variaveisDoLogin[] = {"TARVIO_ERP_DB_USER",
                                            "TARVIO_ERP_DB_SSLMODE",
                                            "TARVIO_ERP_DB_SSLROOTCERT",
                                            "TARVIO_ERP_DB_PASSWORD",
                                            "TARVIO_STORE_SESSION",
                                            "TARVIO_SYSTEM_INI",
                                            "HOME",
                                            "XDG_CONFIG_HOME"};

// A snapshot of the variables to compare with the one taken at the last read. Unset gives "-", set
// to "ana" gives "=ana", and each entry ends in a zero byte, which no environment value can
// contain, so two different sets never give the same bytes. The password variable is in it as
// plain text: keep the result out of the log.
QByteArray ambienteDoLogin() {
    QByteArray valores;
    for (const char* nome : variaveisDoLogin) {
        // Unset and set empty differ: an empty variable hides the files' value.
        valores += qEnvironmentVariableIsSet(nome) ? '=' : '-';
        valores += qgetenv(nome);
        valores += '\0';
    }
    return valores;
}

// A file that does not exist or cannot be examined gives nullopt instead of throwing. Since the
// optionals are compared, a settings file that appears or disappears counts as a change, just like
// one with a new time.
std::optional<std::filesystem::file_time_type> modificadoEm(const std::filesystem::path& p) {
    std::error_code erro;
    const auto quando = std::filesystem::last_write_time(p, erro);
    if (erro)
        return std::nullopt;
    return quando;
}
}  // namespace

// Compares the environment first and the files' times only if that is unchanged, then returns the
// kept login or reads it anew. The reference points at the kept login, which a later call may
// overwrite, so callers copy what they need.
const PgParams& DorsaDatabase::LoginGuardado::atual() {
    const QByteArray ambiente = ambienteDoLogin();
    bool mudou = !m_lido || ambiente != m_ambiente;
    if (!mudou) {
        for (const auto& [caminho, quando] : std::as_const(m_arquivos)) {
            if (modificadoEm(caminho) != quando) {
                mudou = true;
                break;
            }
        }
    }
    if (!mudou)
        return m_login;
    // Cleared before reading and set again only at the end: if a setting below throws, the next
    // call reads once more instead of returning the old login.
    m_lido = false;
    m_arquivos.clear();
    QStringList caminhos = Settings::iniCandidates();
    caminhos << Settings::systemIniPath();
    // The times are noted before the settings are read. A file saved during the read then differs
    // from its noted time, and the next call reads it again; noted afterwards, that change would
    // be missed.
    for (const QString& c : std::as_const(caminhos)) {
        if (c.isEmpty())
            continue;
        // Built from UTF-16 so that a folder name with accents does not depend on the system's
        // narrow encoding.
        std::filesystem::path caminho(c.toStdU16String());
        const auto quando = modificadoEm(caminho);
        m_arquivos.push_back({std::move(caminho), quando});
    }
    PgParams login;
    loginFromSettings(login);
    login.password = Settings::require(Settings::erpDbPassword(),
                                       QStringLiteral("senha do banco de dados do ERP"));
    m_login = std::move(login);
    m_ambiente = ambiente;
    m_lido = true;
    return m_login;
}

namespace {}  // namespace

DorsaDatabase::DorsaDatabase(std::shared_ptr<IVinculacaoService> vinculacaoService, QObject* parent)
    : QObject(parent), m_vinculacaoService(std::move(vinculacaoService)) {
    // There is no lookup ahead of the first one, so the turn it waits for must already be
    // complete; otherwise it would wait forever.
    m_lookupTurn.complete();
    // One shot per attempt: a failed relisten() starts the timer again itself, with the longer
    // delay.
    m_relistenTimer.setSingleShot(true);
    connect(&m_relistenTimer, &QTimer::timeout, this, [this] { spawn(relisten(m_generation)); });
}

DorsaDatabase::~DorsaDatabase() {
    dispose();
    // Statements still running lose their connection now; their callers get a failure.
    for (const auto& weak : std::as_const(m_active)) {
        if (const auto conn = weak.lock())
            conn->close();
    }
}

void DorsaDatabase::setRelistenDelays(std::chrono::milliseconds first,
                                      std::chrono::milliseconds max) {
    // The new first delay applies from the next scheduling on; a wait already running keeps its
    // length.
    m_relistenFirst = first;
    m_relistenMax = max;
    m_relistenDelay = first;
}

int DorsaDatabase::portaDecimal(const std::optional<QString>& porta) {
    if (!porta || isNullOrWhiteSpace(*porta))
        throw Exception(QStringLiteral("Porta do servidor não definida."));
    // Decimal only, spaces around it allowed: " 5432 " gives 5432, while "0x1538", "0" and "70000"
    // are refused with the original text in the message.
    bool ok = false;
    const int value = porta->trimmed().toInt(&ok, 10);
    if (!ok || value < 1 || value > 65535)
        throw Exception(QStringLiteral("Porta inválida: \"%1\"").arg(*porta));
    return value;
}

std::chrono::milliseconds DorsaDatabase::prazoDeEspera(std::chrono::milliseconds timeout) const {
    // With the defaults, the 15 s for connecting and the 5 minutes for a statement both come down
    // to 10 s. The listening connection does not go through here and keeps the longer limits.
    return std::min(timeout, m_prazo);
}

QCoro::Task<std::shared_ptr<PgConnection>> DorsaDatabase::connectTo(
    PgParams params, std::chrono::milliseconds timeout) {
    // Fills in the database and login for callers that give only an address, as rawQueryAt() does.
    // A password already present is kept, so the pairing's callers use the one LoginGuardado
    // holds.
    params.dbname = QStringLiteral("DorsaDB");
    loginFromSettings(params);
    if (params.password.isEmpty())
        params.password = Settings::require(Settings::erpDbPassword(),
                                            QStringLiteral("senha do banco de dados do ERP"));
    auto conn = PgConnection::create();
    // Entries are weak, so a finished statement's connection is not kept alive by the list; the
    // dead ones are dropped here to keep it from growing. The new connection is listed before it
    // is opened, which lets the destructor close one that is still connecting.
    m_active.removeIf([](const std::weak_ptr<PgConnection>& w) { return w.expired(); });
    m_active << conn;
    QCoro::Task<> abertura = PgConnection::open(conn, std::move(params), timeout);
    co_await std::move(abertura);
    co_return conn;
}

QCoro::Task<PgParams> DorsaDatabase::paramsFromPairing() {
    QPointer<DorsaDatabase> self(this);
    const auto service = m_vinculacaoService;
    const std::optional<VinculacaoModel> vinculacao = service->getFirst();
    if (!self)
        throw encerrada();
    if (!vinculacao)
        throw Exception(QStringLiteral("Aplicativo não está vinculado."));
    const DadosAplicativo& dados = vinculacao->dadosAplicativo;
    if (!dados.host || isNullOrWhiteSpace(*dados.host))
        throw Exception(QStringLiteral("Host do servidor não definido na vinculação."));
    PgParams params;
    params.host = dados.host->trimmed();
    params.port = portaDecimal(dados.porta);
    params.applicationName = aplicativoOmbrel;
    params.dbname = QStringLiteral("DorsaDB");
    // Copied field by field, because the login is a reference into the cache while the address
    // belongs to the pairing just read.
    const PgParams& login = m_login.atual();
    params.user = login.user;
    params.password = login.password;
    params.sslMode = login.sslMode;
    params.sslRootCert = login.sslRootCert;
    co_return params;
}

QCoro::Task<std::shared_ptr<PgConnection>> DorsaDatabase::connectFromPairing(bool keepAlive) {
    QCoro::Task<PgParams> leitura = paramsFromPairing();
    PgParams params = co_await std::move(leitura);
    params.keepAlive = keepAlive;
    // keepAlive marks the listening connection, for which nobody is waiting: it gets the full
    // connecting time-out instead of the short one.
    QCoro::Task<std::shared_ptr<PgConnection>> abertura = connectTo(
        std::move(params), keepAlive ? m_connectTimeout : prazoDeEspera(m_connectTimeout));
    co_return co_await std::move(abertura);
}

QCoro::Task<QList<QVariantMap>> DorsaDatabase::rawQuery(QString sql, QVariantMap queryParameters) {
    // Bound before connecting: a statement that cannot be bound never costs a connection.
    const PgStatement statement = PgStatement::bind(sql, queryParameters);
    // One deadline for connecting and the statement.
    const Relogio::time_point fim = Relogio::now() + prazoDeEspera(m_statementTimeout);
    QCoro::Task<std::shared_ptr<PgConnection>> abertura = connectFromPairing();
    const auto conn = co_await std::move(abertura);
    QList<QVariantMap> rows;
    try {
        // What connecting used up is gone: after 4 s of the default 10 s, the statement has 6 s.
        QCoro::Task<QList<QVariantMap>> consulta =
            PgConnection::exec(conn, statement, restanteAte(fim));
        rows = co_await std::move(consulta);
    } catch (...) {
        conn->close();
        throw;
    }
    conn->close();
    co_return rows;
}

QCoro::Task<QList<QVariantMap>> DorsaDatabase::consultar(QString sql, QVariantMap queryParameters) {
    const PgStatement statement = PgStatement::bind(sql, queryParameters);
    QPointer<DorsaDatabase> self(this);
    // One statement at a time on a connection: a lookup that arrives while another runs
    // (an Enter among the characters of a code) waits for its turn.
    const Completer anterior = m_lookupTurn;
    Completer minha;
    // Takes the last place in the queue before waiting. If A runs while B and C arrive, B waits
    // for A's completer and C for B's, so they run in order of arrival. Taking the place after the
    // wait would let B and C both wait for A and then run together.
    m_lookupTurn = minha;
    QCoro::Task<> vez = anterior.wait();
    co_await std::move(vez);
    std::exception_ptr falha;
    QList<QVariantMap> rows;
    // The owner may have gone while this lookup was queued. The failure is stored, not thrown, so
    // that the turn is still passed on below.
    if (!self) {
        falha = std::make_exception_ptr(encerrada());
    } else {
        try {
            QCoro::Task<QList<QVariantMap>> consulta = lookupOnConnection(statement);
            rows = co_await std::move(consulta);
        } catch (...) {
            falha = std::current_exception();
        }
    }
    // Must run on success and failure alike, which is why the failure is held until after it: a
    // turn never completed would block every later lookup. The next one gets a plain completion
    // and not this lookup's error.
    minha.complete();
    if (falha)
        std::rethrow_exception(falha);
    co_return rows;
}

QCoro::Task<QList<QVariantMap>> DorsaDatabase::lookupOnConnection(PgStatement statement) {
    QPointer<DorsaDatabase> self(this);
    // One deadline for the whole lookup, a second try on a new connection included.
    const Relogio::time_point fim = Relogio::now() + prazoDeEspera(m_statementTimeout);
    const auto restante = [fim] { return restanteAte(fim); };
    QCoro::Task<PgParams> leitura = paramsFromPairing();
    PgParams params = co_await std::move(leitura);
    // Set before the comparison below, because the stored parameters carry it too. The connection
    // sits idle between lookups, so it needs the probes.
    params.keepAlive = true;
    if (!self)
        throw encerrada();
    // Another server or login since the connection was opened: it is not this pairing's.
    if (m_lookup && (!(m_lookupParams == params) || !m_lookup->isOpen()))
        closeLookup();

    // A copy of the pointer, so the connection outlives the wait even if dispose() clears m_lookup
    // meanwhile. A failure here leads to a second run of the statement, so a lookup must be one
    // that can be repeated without effect.
    if (const auto mantida = m_lookup) {
        std::optional<QString> falha;
        // Waiting here until the deadline leaves no time for a second try.
        const bool ateOFim = restante() <= m_heldLookupTimeout;
        std::exception_ptr excecao;
        try {
            QCoro::Task<QList<QVariantMap>> consulta = PgConnection::execPrepared(
                mantida, statement, std::min(restante(), m_heldLookupTimeout));
            QList<QVariantMap> rows = co_await std::move(consulta);
            co_return rows;
        } catch (const std::exception& e) {
            falha = exceptionText(e);
            // Kept for after the handler: co_await is not allowed inside a catch block, so the
            // second try has to happen outside it.
            excecao = std::current_exception();
        }
        if (!self)
            throw encerrada();
        // True only when the wait was bounded by the deadline and ran out. With a held limit of 2
        // s and 9 s left, a silent connection is given up after 2 s and about 7 s remain for a new
        // one. With both limits at the default 10 s, a time-out passes straight to the caller,
        // while a quick failure such as a closed socket still gets its second try.
        const bool semTempo = ateOFim && mantida->timedOut();
        if (!semTempo)
            qCInfo(lcPg).noquote() << "Conexão de consulta perdida, abrindo outra:" << *falha;
        // While this waited, dispose() may have emptied m_lookup; then only this call's own
        // connection is closed.
        if (m_lookup == mantida)
            closeLookup();
        else
            mantida->close();
        if (semTempo)
            std::rethrow_exception(excecao);
    }

    QCoro::Task<std::shared_ptr<PgConnection>> abertura =
        connectTo(params, std::min(m_connectTimeout, restante()));
    const std::shared_ptr<PgConnection> nova = co_await std::move(abertura);
    if (!self) {
        nova->close();
        throw encerrada();
    }
    closeLookup();
    m_lookup = nova;
    // The parameters as built from the pairing, not the copy connectTo() completes, so the next
    // lookup compares like with like.
    m_lookupParams = params;
    try {
        QCoro::Task<QList<QVariantMap>> consulta =
            PgConnection::execPrepared(nova, statement, restante());
        QList<QVariantMap> rows = co_await std::move(consulta);
        co_return rows;
    } catch (...) {
        // A connection that failed is not kept, so the next lookup starts by opening one.
        nova->close();
        if (self && m_lookup == nova)
            closeLookup();
        throw;
    }
}

bool DorsaDatabase::hasLookupConnection() const {
    return m_lookup && m_lookup->isOpen();
}

void DorsaDatabase::closeLookup() {
    // The member is emptied before the close, so nothing that runs during it finds a closing
    // connection there.
    if (const auto conn = std::exchange(m_lookup, nullptr))
        conn->close();
}

QCoro::Task<QList<QVariantMap>> DorsaDatabase::rawQueryAt(QString host, QString porta,
                                                          QString applicationName, QString sql) {
    // Binding and the port check come before connecting, so bad input fails without reaching the
    // network.
    const PgStatement statement = PgStatement::bind(sql, {});
    PgParams params;
    params.host = host.trimmed();
    params.port = portaDecimal(porta);
    params.applicationName = applicationName;
    const Relogio::time_point fim = Relogio::now() + prazoDeEspera(m_statementTimeout);
    QCoro::Task<std::shared_ptr<PgConnection>> abertura =
        connectTo(std::move(params), prazoDeEspera(m_connectTimeout));
    const auto conn = co_await std::move(abertura);
    QList<QVariantMap> rows;
    try {
        QCoro::Task<QList<QVariantMap>> consulta =
            PgConnection::exec(conn, statement, restanteAte(fim));
        rows = co_await std::move(consulta);
    } catch (...) {
        conn->close();
        throw;
    }
    conn->close();
    co_return rows;
}

QCoro::Task<std::shared_ptr<PgConnection>> DorsaDatabase::openListening(quint64) {
    // Read before the first wait; afterwards this coroutine uses no member, since the object may
    // be gone by then.
    const auto timeout = m_statementTimeout;
    // Kept open for hours with nothing to read: only the keep-alive probes notice that the
    // link is gone.
    const auto conn = co_await connectFromPairing(true);
    try {
        // LISTEN takes a name and not a parameter, hence the joined text. Unquoted, PostgreSQL
        // folds the name to lower case, so canal must stay lower case for the comparison in
        // deliver() to match.
        co_await PgConnection::exec(conn, PgStatement::bind(QStringLiteral("LISTEN ") + canal, {}),
                                    timeout);
    } catch (...) {
        conn->close();
        throw;
    }
    co_return conn;
}

QCoro::Task<> DorsaDatabase::listen(Ouvinte ouvinte) {
    // A second listen replaces the first, connection included.
    closeListening();
    m_relistenTimer.stop();
    // An attempt still connecting for an earlier call holds the old number; when it resumes it
    // sees the difference and closes its connection instead of installing it.
    const quint64 generation = ++m_generation;
    m_wanted = true;
    m_ouvinte = std::move(ouvinte);
    m_relistenDelay = m_relistenFirst;

    QPointer<DorsaDatabase> self(this);
    std::shared_ptr<PgConnection> conn;
    try {
        conn = co_await openListening(generation);
    } catch (const std::exception& e) {
        // The ERP server may not be reachable yet when the price-check screen opens; the
        // watch must not be lost for the rest of the screen's life.
        if (self && generation == m_generation && m_wanted) {
            qCInfo(lcPg).noquote()
                << "Nova tentativa de escuta em"
                << std::chrono::duration_cast<std::chrono::seconds>(m_relistenDelay).count()
                << "s:" << exceptionText(e);
            // The watch goes on in the background although the caller receives the failure below,
            // so the caller need not call listen() again just to retry.
            scheduleRelisten();
        }
        throw;
    }
    // Replaced or disposed of while connecting: the call ends without a failure and its connection
    // is closed, as no one else holds it.
    if (!self || generation != m_generation) {
        conn->close();
        co_return;
    }
    install(conn);
}

void DorsaDatabase::install(std::shared_ptr<PgConnection> conn) {
    m_listening = std::move(conn);
    // Connected before watchNotifications() so that no notice comes before there is a receiver.
    // Queued, so the ouvinte runs from the event loop and may end the watch without closing the
    // connection in the middle of its own signal.
    connect(m_listening.get(), &PgConnection::notification, this, &DorsaDatabase::deliver,
            Qt::QueuedConnection);
    stopWatchTimer();
    m_timer = new QTimer(this);
    m_timer->setInterval(std::chrono::seconds(1));
    connect(m_timer, &QTimer::timeout, this, &DorsaDatabase::onWatchTick);
    m_timer->start();
    m_listening->watchNotifications();
    Q_EMIT listeningChanged(true);
}

bool DorsaDatabase::isListening() const {
    return m_listening && m_listening->isOpen();
}

void DorsaDatabase::onWatchTick() {
    // Checked once a second, so a closed connection is noticed within about that time. A missing
    // one is not a loss: it was closed on purpose.
    if (!m_listening || m_listening->isOpen())
        return;
    qCInfo(lcPg) << "Escuta de desvinculação interrompida.";
    closeListening();
    // Without listening again the kiosk would never hear of an unpairing until the
    // price-check screen is opened anew.
    if (m_wanted)
        scheduleRelisten();
}

void DorsaDatabase::scheduleRelisten() {
    m_relistenTimer.start(m_relistenDelay);
}

QCoro::Task<> DorsaDatabase::relisten(quint64 generation) {
    QPointer<DorsaDatabase> self(this);
    std::shared_ptr<PgConnection> conn;
    try {
        conn = co_await openListening(generation);
    } catch (const std::exception& e) {
        if (!self || generation != m_generation || !m_wanted)
            co_return;
        // With the defaults a failed listen() waits 1 s, and the failed attempts after it 2, 4, 8
        // and then 10 s each time, since 16 is cut to the maximum.
        m_relistenDelay = std::min(m_relistenDelay * 2, m_relistenMax);
        qCInfo(lcPg).noquote()
            << "Nova tentativa de escuta em"
            << std::chrono::duration_cast<std::chrono::seconds>(m_relistenDelay).count()
            << "s:" << exceptionText(e);
        scheduleRelisten();
        // Nobody awaits this coroutine, which the timer starts, so the failure ends here as a log
        // line and a new wait.
        co_return;
    }
    if (!self || generation != m_generation || !m_wanted) {
        conn->close();
        co_return;
    }
    // Back to the short delay, so that the next loss is again followed by a quick first attempt.
    m_relistenDelay = m_relistenFirst;
    qCInfo(lcPg) << "Escuta de desvinculação retomada.";
    install(conn);
}

void DorsaDatabase::deliver(const QString& channel, const QString& payload) {
    if (channel != canal || !m_ouvinte)
        return;
    // Called from Qt's event loop, which exceptions must not cross.
    try {
        m_ouvinte(payload);
    } catch (const std::exception& e) {
        // One malformed notice must not end the watch for the ones that follow, and a
        // flood of them must not fill the log: one line every few seconds, with the count.
        qint64 omitidos = 0;
        if (m_registroAvisos.permitir(QStringLiteral("aviso-invalido"), omitidos))
            qCWarning(lcPg).noquote()
                << "Aviso de desvinculação ignorado:" << exceptionText(e).left(200)
                << (omitidos ? QStringLiteral("(e mais %1 desde a última linha)").arg(omitidos)
                             : QString());
    }
}

void DorsaDatabase::stopWatchTimer() {
    // Later: the tick that found the connection lost is still on the stack.
    if (m_timer) {
        m_timer->stop();
        m_timer->deleteLater();
        m_timer = nullptr;
    }
}

void DorsaDatabase::closeListening() {
    stopWatchTimer();
    if (!m_listening)
        return;
    const auto conn = std::move(m_listening);
    // Emptied before the signal at the end, so a slot that asks isListening() gets false and one
    // that closes again returns early. The signal is sent only if there was a connection to close.
    m_listening.reset();
    disconnect(conn.get(), nullptr, this, nullptr);
    conn->close();
    Q_EMIT listeningChanged(false);
}

void DorsaDatabase::dispose() {
    // The wish and the generation change before anything is closed, so neither a pending attempt
    // nor the loss itself brings the watch back. Statements in flight on their own connections go
    // on; the destructor closes those. The object stays usable: a later listen() or lookup opens a
    // new connection.
    m_wanted = false;
    ++m_generation;
    m_relistenTimer.stop();
    closeListening();
    closeLookup();
}
