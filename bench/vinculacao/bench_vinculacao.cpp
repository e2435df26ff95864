// A pairing service that floods the kiosk: 10,000 messages a second for a second, of one
// kind at a time, then the pairing. Prints the event loop's longest pause (the UI thread's
// stall), how many messages were dropped and how many log lines were written, for five
// runs of each kind; asserts nothing. Figures go to the standard output, the log to the
// standard error.
#include "await_task.h"
#include "core/log_file.h"
#include "inundacao.h"
#include "servidor_cru.h"
#include "vinculacao/api_vinculacao.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdio>

namespace {
int g_linhas = 0;
QtMessageHandler g_anterior = nullptr;

QByteArray texto(const QJsonObject& o) {
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

QByteArray vinculacao() {
    return ServidorCru::quadroTexto(
        texto({{"evento", "vinculacao"},
               {"data", QJsonObject{{"IdVinculacaoAplicativo", "abc-123"},
                                    {"CpfCnpj", "11444777000161"},
                                    {"NomeEmpresa", "Mercado"},
                                    {"IdCliente", 4321},
                                    {"Aplicativo", 2},
                                    {"Detalhes", QJsonObject{{"NomeAplicativo", "Velto"}}}}}}));
}
}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Log lines are counted, not printed: the figure is the client's own work.
    g_anterior =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext& ctx, const QString&) {
            if (qstrcmp(ctx.category, "tarvio.pairing") == 0)
                ++g_linhas;
        });

    const QList<std::pair<const char*, QList<QByteArray>>> tipos = {
        {"malformadas", {ServidorCru::quadroTexto("isto não é json")}},
        {"mistas",
         {ServidorCru::quadroTexto("isto não é json"), ServidorCru::quadroCodigo("X1"),
          ServidorCru::quadroTexto(R"({"evento":"ping"})"),
          ServidorCru::quadroTexto(R"({"evento":"codigo","data":{}})"),
          ServidorCru::quadroCodigo("X2")}},
    };
    std::printf("%-12s %5s %16s %12s %12s\n", "mensagens", "volta", "maior pausa (ms)",
                "descartadas", "linhas log");
    for (const auto& [nome, quadros] : tipos) {
        QByteArray rajada;
        for (int i = 0; i < 100; ++i)
            rajada += quadros[i % quadros.size()];
        for (int volta = 1; volta <= 5; ++volta) {
            ServidorCru servidor;
            servidor.aoConectar = [](QTcpSocket* s, int) {
                s->write(ServidorCru::quadroCodigo(QStringLiteral("ABC123")));
            };
            qputenv("TARVIO_PAIRING_URL", servidor.url().toUtf8());
            ApiVinculacao api;
            int pareamentos = 0;
            awaitTask(api.vincular([](const Vinculacao&) {},
                                   [&pareamentos](const DadosAplicativo&) -> QCoro::Task<> {
                                       ++pareamentos;
                                       co_return;
                                   },
                                   [](const Exception&) {}, QStringLiteral("11444777000161"),
                                   AplicativoVinculadoEnum::ombrel));
            g_linhas = 0;
            const qint64 pausa = inundar(servidor.clientes[0], rajada, 100, vinculacao(),
                                         [&] { return pareamentos == 1; });
            std::printf("%-12s %5d %16lld %12lld %12d%s\n", nome, volta, pausa, api.descartadas(),
                        g_linhas, pareamentos == 1 ? "" : "  (sem vinculação)");
            std::fflush(stdout);
        }
    }
    qInstallMessageHandler(g_anterior);
    return 0;
}
