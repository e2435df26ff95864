// Lookup latency of the three price sources, each beside the bare transport it rides on
// (for the ERP: libpq alone with a held connection and a prepared statement). Prints median
// and p95 over N lookups; asserts nothing.
#include "fake_http_server.h"
#include "pg_admin.h"
#include "produto/pg_connection.h"
#include "produto/produto_hub_dorsa.h"
#include "produto/produto_hub_mock.h"
#include "produto/produto_hub_velto.h"
#include "produto_fixture.h"

#include <libpq-fe.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkReply>
#include <QProcess>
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

void imprimir(const char* nome, Figura f, Figura base) {
    std::printf(
        "%-34s median %7.3f ms  p95 %7.3f ms  (bare: median %7.3f, p95 %7.3f; ratio %.2fx)\n", nome,
        f.mediana, f.p95, base.mediana, base.p95, f.mediana / base.mediana);
}

QString codigo(int i) {
    return QStringLiteral("789%1").arg((i * 7919) % 100000, 10, 10, QLatin1Char('0'));
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ProdutoFixture f;

    {
        ProdutoHubMock hub;
        const Figura m = medir([&](int i) { aguardar(hub.getProduto(QString::number(i % 4))); });
        std::printf("%-34s median %7.3f ms  p95 %7.3f ms\n", "demonstration source", m.mediana,
                    m.p95);
    }

    if (PgAdmin::iniciarServidorDeBenchmark(QStringLiteral(TARVIO_SOURCE_DIR))) {
        PgAdmin::criarCatalogoGrande();
        qputenv("TARVIO_ERP_DB_PASSWORD", PgAdmin::senha().toUtf8());
        f.vincular(AplicativoEnum::dorsa, PgAdmin::host(), PgAdmin::porta(), true);
        const auto hub = std::make_shared<ProdutoHubDorsa>(
            std::make_shared<DorsaDatabase>(f.vinculacaoService()));
        const auto erp = [&](int i) {
            if (!aguardar(hub->getProduto(codigo(i))))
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
        const auto bare = [&](int i) {
            const QByteArray v = codigo(i).toUtf8();
            const char* vals[] = {v.constData()};
            PGresult* r = PQexecPrepared(mantida, "produto", 1, vals, nullptr, nullptr, 0);
            if (PQntuples(r) != 1)
                qFatal("produto ausente");
            PQclear(r);
        };
        erp(0);  // the source's own connection is opened and its statement prepared
        const auto [fonte, nua] = medirPares(erp, bare);
        imprimir("ERP source (100,000 products)", fonte, nua);
        PQfinish(mantida);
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
        servidor.resposta = [](const PedidoHttp&) {
            return RespostaHttp{
                200, "OK",
                R"({"descricao":"Feijão","preco":8.99,"codigoBarra":"1","unidade":"UN"})"};
        };
        qputenv("TARVIO_CLOUD_API_KEY", "k");
        for (const auto& v : aguardar(f.vinculacaoService()->getAll()))
            aguardar(f.vinculacaoService()->remove(v));
        f.vincular(AplicativoEnum::velto, QStringLiteral("127.0.0.1"),
                   QString::number(servidor.porta()), true);
        auto rede = std::make_shared<QNetworkAccessManager>();
        const auto hub = std::make_shared<ProdutoHubVelto>(
            std::make_shared<VeltoCloudApi>(f.vinculacaoService(), rede));
        const auto nuvem = [&](int i) { aguardar(hub->getProduto(codigo(i))); };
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
