// Lookup latency of the three price sources, each beside the bare transport it rides on
// (for the ERP: libpq alone with a held connection and a prepared statement). Prints median
// and p95 over N lookups; asserts nothing.
#include "core/settings.h"
#include "fake_http_server.h"
#include "pg_admin.h"
#include "produto/pg_connection.h"
#include "produto/produto_hub_dorsa.h"
#include "produto/produto_hub_mock.h"
#include "produto/produto_hub_velto.h"
#include "produto_fixture.h"

#include <libpq-fe.h>
#include <QCoreApplication>
#include <QCoroSignal>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkReply>
#include <QProcess>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <utility>

namespace {
constexpr int N = 1000;

struct Figura {
    double mediana = 0;
    double p95 = 0;
};

Figura medir(const std::function<void(int)>& uma) {
    QList<double> t;
    t.reserve(N);
    for (int i = 0; i < N; ++i) {
        QElapsedTimer e;
        e.start();
        uma(i);
        t << e.nsecsElapsed() / 1e6;
    }
    std::sort(t.begin(), t.end());
    return {t.at(N / 2), t.at(int(N * 0.95))};
}

// The source and its bare transport, alternating lookup by lookup (which goes first swaps
// every round), so a slow spell of the machine falls on both alike.
std::pair<Figura, Figura> medirPares(const std::function<void(int)>& fonte,
                                     const std::function<void(int)>& nua) {
    QList<double> a, b;
    a.reserve(N);
    b.reserve(N);
    const auto tempo = [](const std::function<void(int)>& f, int i) {
        QElapsedTimer e;
        e.start();
        f(i);
        return e.nsecsElapsed() / 1e6;
    };
    for (int i = 0; i < N; ++i) {
        if (i % 2) {
            a << tempo(fonte, i);
            b << tempo(nua, i);
        } else {
            b << tempo(nua, i);
            a << tempo(fonte, i);
        }
    }
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return {{a.at(N / 2), a.at(int(N * 0.95))}, {b.at(N / 2), b.at(int(N * 0.95))}};
}

// As medirPares, for a source awaited the way the price-check screen awaits it: from a
// coroutine on the running event loop (one nested loop per lookup would add its own
// start and stop to every figure of the source and none to the bare transport's).
QCoro::Task<std::pair<Figura, Figura>> medirParesNoLaco(std::function<QCoro::Task<>(int)> fonte,
                                                        std::function<QCoro::Task<>(int)> nua) {
    QList<double> a, b;
    a.reserve(N);
    b.reserve(N);
    for (int i = 0; i < N; ++i) {
        for (int lado = 0; lado < 2; ++lado) {
            QElapsedTimer e;
            e.start();
            const bool daFonte = (i + lado) % 2;
            QCoro::Task<> uma = daFonte ? fonte(i) : nua(i);
            co_await std::move(uma);
            (daFonte ? a : b) << e.nsecsElapsed() / 1e6;
        }
    }
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    co_return std::pair<Figura, Figura>{{a.at(N / 2), a.at(int(N * 0.95))},
                                        {b.at(N / 2), b.at(int(N * 0.95))}};
}

// The prepared statement on a held connection, awaited on the event loop as the source
// awaits its own: sent, then the socket watched until the answer is whole. The distance
// from the blocking call to this is the event loop's wake-up, which no source on the
// loop can avoid.
QCoro::Task<> preparadoNoLaco(PGconn* c, QByteArray valor) {
    const char* vals[] = {valor.constData()};
    if (!PQsendQueryPrepared(c, "produto", 1, vals, nullptr, nullptr, 0))
        qFatal("PQsendQueryPrepared: %s", PQerrorMessage(c));
    QSocketNotifier leitura(PQsocket(c), QSocketNotifier::Read);
    while (true) {
        if (!PQconsumeInput(c))
            qFatal("PQconsumeInput: %s", PQerrorMessage(c));
        if (!PQisBusy(c))
            break;
        auto chegada = qCoro(&leitura, &QSocketNotifier::activated);
        co_await std::move(chegada);
    }
    int linhas = -1;
    while (PGresult* r = PQgetResult(c)) {
        if (PQresultStatus(r) == PGRES_TUPLES_OK)
            linhas = PQntuples(r);
        PQclear(r);
    }
    if (linhas != 1)
        qFatal("produto ausente");
}

void imprimir(const char* nome, Figura f, Figura base) {
    std::printf(
        "%-34s median %7.3f ms  p95 %7.3f ms  (bare: median %7.3f, p95 %7.3f; ratio %.2fx)\n", nome,
        f.mediana, f.p95, base.mediana, base.p95, f.mediana / base.mediana);
}

QString codigo(int i) {
    return QStringLiteral("789%1").arg((i * 7919) % 100000, 10, 10, QLatin1Char('0'));
}

// Resident memory of this process, now and at its peak, in MiB (from /proc/self/status).
std::pair<double, double> memoria() {
    QFile f(QStringLiteral("/proc/self/status"));
    double agora = 0, pico = 0;
    if (!f.open(QIODevice::ReadOnly))
        return {0, 0};
    for (const QByteArray& linha : f.readAll().split('\n')) {
        const QList<QByteArray> partes = linha.simplified().split(' ');
        if (partes.size() >= 2 && partes[0] == "VmRSS:")
            agora = partes[1].toDouble() / 1024;
        else if (partes.size() >= 2 && partes[0] == "VmHWM:")
            pico = partes[1].toDouble() / 1024;
    }
    return {agora, pico};
}

// The server that answers every request with a 100 MB body of unannounced size, in a
// process of its own so that its buffers never count as the kiosk's.
int servidorGrande(QCoreApplication& app) {
    FakeHttpServer servidor;
    servidor.respond = [](const HttpRequest&) {
        HttpResponse r{200, "OK", {}};
        r.generated = 100 * 1024 * 1024;
        r.noLength = true;
        return r;
    };
    std::printf("%d\n", int(servidor.port()));
    std::fflush(stdout);
    return app.exec();
}

// The cloud source refusing answers of 100 MB: how much resident memory the kiosk's
// process gains, now and at its peak, with only the client in it, after 1, 5 and 20.
void respostasGrandes(ProdutoFixture& f, const char* programa) {
    QProcess servidor;
    servidor.start(QString::fromLocal8Bit(programa), {QStringLiteral("--servidor-grande")});
    if (!servidor.waitForReadyRead(30'000)) {
        std::printf("cloud source, 100 MB answers: server did not start; skipped\n");
        return;
    }
    const QString porta = QString::fromLatin1(servidor.readLine().trimmed());
    qputenv("TARVIO_CLOUD_API_KEY", "k");
    f.vincular(AplicativoEnum::velto, QStringLiteral("127.0.0.1"), porta, true);
    const auto hub = std::make_shared<ProdutoHubVelto>(std::make_shared<VeltoCloudApi>(
        f.vinculacaoService(), std::make_shared<QNetworkAccessManager>()));
    const auto [antes, picoAntes] = memoria();
    QString falha;
    int feitas = 0;
    for (const int ate : {1, 5, 20}) {
        for (; feitas < ate; ++feitas) {
            try {
                awaitTask(hub->getProduto(codigo(feitas)));
            } catch (const std::exception& e) {
                falha = exceptionText(e);
            }
        }
        const auto [depois, picoDepois] = memoria();
        std::printf("%-34s resident %+7.1f MiB  peak %+7.1f MiB\n",
                    qPrintable(QStringLiteral("cloud source, %1 x 100 MB answers").arg(ate)),
                    depois - antes, picoDepois - picoAntes);
    }
    std::printf("%-34s %s\n", "  each refused with", qPrintable(falha));
    servidor.kill();
    servidor.waitForFinished();
    for (const auto& v : f.vinculacaoService()->getAll())
        f.vinculacaoService()->remove(v);
}

// A lookup while another session holds the product table locked for 90 s: seconds to its
// first outcome (an answer or a failure), then milliseconds to the next lookup's answer
// once the lock is gone.
void travado(ProdutoFixture& f, const QByteArray& conninfo) {
    PGconn* trava = PQconnectdb((conninfo + " application_name=tarvio_trava").constData());
    PQclear(PQexec(trava, "BEGIN; LOCK TABLE produto IN ACCESS EXCLUSIVE MODE"));
    const auto liberar = [&trava] {
        if (!trava)
            return;
        PQclear(PQexec(trava, "ROLLBACK"));
        PQfinish(std::exchange(trava, nullptr));
    };
    QTimer prazo;
    prazo.setSingleShot(true);
    QObject::connect(&prazo, &QTimer::timeout, liberar);
    prazo.start(std::chrono::seconds(90));
    const auto hub =
        std::make_shared<ProdutoHubDorsa>(std::make_shared<DorsaDatabase>(f.vinculacaoService()));
    QElapsedTimer e;
    e.start();
    QString desfecho = QStringLiteral("answer");
    try {
        awaitTask(hub->getProduto(codigo(1)), 200'000);
    } catch (const std::exception& erro) {
        desfecho = exceptionText(erro);
    }
    const double primeiro = e.nsecsElapsed() / 1e9;
    prazo.stop();
    liberar();
    e.restart();
    awaitTask(hub->getProduto(codigo(2)));
    std::printf("%-34s %7.1f s (%s); next lookup %7.3f ms\n", "ERP lookup under a 90 s lock",
                primeiro, qPrintable(desfecho), e.nsecsElapsed() / 1e6);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], "--servidor-grande") == 0)
        return servidorGrande(app);
    ProdutoFixture f;
    // First, while the process's peak is still its own start-up.
    respostasGrandes(f, argv[0]);

    {
        ProdutoHubMock hub;
        const Figura m = medir([&](int i) { awaitTask(hub.getProduto(QString::number(i % 4))); });
        std::printf("%-34s median %7.3f ms  p95 %7.3f ms\n", "demonstration source", m.mediana,
                    m.p95);
    }

    if (PgAdmin::iniciarServidorDeBenchmark(QStringLiteral(TARVIO_SOURCE_DIR))) {
        PgAdmin::criarCatalogoGrande();
        qputenv("TARVIO_ERP_DB_PASSWORD", PgAdmin::senha().toUtf8());
        f.vincular(AplicativoEnum::dorsa, PgAdmin::host(), PgAdmin::porta(), true);
        const auto hub = std::make_shared<ProdutoHubDorsa>(
            std::make_shared<DorsaDatabase>(f.vinculacaoService()));
        const auto erp = [hub](int i) -> QCoro::Task<> {
            QCoro::Task<std::optional<ProdutoModel>> consulta = hub->getProduto(codigo(i));
            if (!co_await std::move(consulta))
                qFatal("produto ausente");
        };
        const QByteArray conninfo =
            "host=127.0.0.1 port=" + PgAdmin::porta().toUtf8() +
            " dbname=DorsaDB user=postgres sslmode=disable password=" + PgAdmin::senha().toUtf8();
        const QByteArray sql = PgStatement::bind(ProdutoHubDorsa::sqlProduto,
                                                 {{QStringLiteral("codigo_barra"), QString()}})
                                   .sql;
        // The limit a source can reach: libpq alone, one connection held open, the
        // statement prepared on it once.
        PGconn* mantida = PQconnectdb(conninfo.constData());
        PQclear(PQprepare(mantida, "produto", sql.constData(), 1, nullptr));
        const auto bare = [&](int i) -> QCoro::Task<> {
            const QByteArray v = codigo(i).toUtf8();
            const char* vals[] = {v.constData()};
            PGresult* r = PQexecPrepared(mantida, "produto", 1, vals, nullptr, nullptr, 0);
            if (PQntuples(r) != 1)
                qFatal("produto ausente");
            PQclear(r);
            co_return;
        };
        const auto bareNoLaco = [&](int i) { return preparadoNoLaco(mantida, codigo(i).toUtf8()); };
        awaitTask(erp(0));  // the source's own connection is opened and its statement prepared
        const auto [fonte, nua] = awaitTask(medirParesNoLaco(erp, bare));
        imprimir("ERP source (100,000 products)", fonte, nua);
        const auto [fonte2, noLaco] = awaitTask(medirParesNoLaco(erp, bareNoLaco));
        imprimir("ERP source, against libpq async", fonte2, noLaco);
        // Read on every lookup, so that a pairing changed by the settings is followed at once;
        // the file is read again only after a write.
        const Figura leitura = medir([&](int) { f.vinculacaoService()->getFirst(); });
        std::printf("%-34s median %7.3f ms  p95 %7.3f ms\n", "pairing read (kept copy)",
                    leitura.mediana, leitura.p95);
        // The login settings read in full (environment, then the ini files): the source does
        // this only when a variable or a file's modification time changed.
        const Figura login = medir([&](int) {
            const QString lidos = Settings::erpDbUser() + Settings::erpDbSslMode() +
                                  Settings::erpDbSslRootCert() + Settings::erpDbPassword();
            Q_UNUSED(lidos);
        });
        std::printf("%-34s median %7.3f ms  p95 %7.3f ms\n", "ERP login settings, full read",
                    login.mediana, login.p95);
        PQfinish(mantida);
        travado(f, conninfo);
        // What every lookup cost before the connection was kept: libpq opening one,
        // running the statement and closing it.
        const Figura nova = medir([&](int i) {
            PGconn* c = PQconnectdb(conninfo.constData());
            const QByteArray v = codigo(i).toUtf8();
            const char* vals[] = {v.constData()};
            PQclear(PQexecParams(c, sql.constData(), 1, nullptr, vals, nullptr, nullptr, 0));
            PQfinish(c);
        });
        std::printf("%-34s median %7.3f ms  p95 %7.3f ms\n", "libpq: connect + statement + close",
                    nova.mediana, nova.p95);
    } else {
        std::printf("ERP source: PostgreSQL did not start; skipped\n");
    }

    {
        FakeHttpServer servidor;
        servidor.respond = [](const HttpRequest&) {
            return HttpResponse{
                200, "OK",
                R"({"descricao":"Feijão","preco":8.99,"codigoBarra":"1","unidade":"UN"})"};
        };
        qputenv("TARVIO_CLOUD_API_KEY", "k");
        for (const auto& v : f.vinculacaoService()->getAll())
            f.vinculacaoService()->remove(v);
        f.vincular(AplicativoEnum::velto, QStringLiteral("127.0.0.1"),
                   QString::number(servidor.port()), true);
        auto rede = std::make_shared<QNetworkAccessManager>();
        const auto hub = std::make_shared<ProdutoHubVelto>(
            std::make_shared<VeltoCloudApi>(f.vinculacaoService(), rede));
        const auto nuvem = [&](int i) { awaitTask(hub->getProduto(codigo(i))); };
        const auto bare = [&](int i) {
            QNetworkReply* r = rede->get(QNetworkRequest(
                QUrl(servidor.url() + QStringLiteral("/api/v1/Ombrel/") + codigo(i))));
            QEventLoop loop;
            QObject::connect(r, &QNetworkReply::finished, &loop, &QEventLoop::quit);
            loop.exec();
            r->readAll();
            r->deleteLater();
        };
        const auto [fonte, nua] = medirPares(nuvem, bare);
        imprimir("cloud source (loopback)", fonte, nua);
    }
    return 0;
}
