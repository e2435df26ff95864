// A stopped ERP server is seen by the health model, in the metrics file and in
// `tarvio status`, and so is its return, which the kiosk finds by retrying on its own.
#include "app/comandos_saude.h"
#include "await_task.h"
#include "core/exception.h"
#include "core/saude.h"
#include "core/saude_exportador.h"
#include "pg_admin.h"
#include "produto/produto_service.h"
#include "produto/produto_service_com_saude.h"
#include "produto_fixture.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// A file that cannot be opened reads as an empty string, so the polling checks below see "no match
// yet" and try again instead of failing while the exporter has not written it.
QString ler(const QString& caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Runs the status command in this process. Output that is not a JSON object gives an empty one,
// and a field missing from it reads as false through toBool().
QJsonObject statusJson() {
    const SaidaDoComando r = comandoStatus({QStringLiteral("tarvio"), QStringLiteral("--json")},
                                           QDateTime::currentDateTime());
    return QJsonDocument::fromJson(r.saida).object();
}
}  // namespace

class TstSaudeErp : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        // A skip in initTestCase() skips the whole class, so no test runs against a server that is
        // not there.
        if (!PgAdmin::disponivel())
            QSKIP("PostgreSQL de teste não iniciado (scripts/pg.sh)");
        qputenv("TARVIO_ERP_DB_PASSWORD", PgAdmin::senha().toUtf8());
        PgAdmin::criarCatalogo();
    }

    void servidorParadoEDeVolta() {
        ProdutoFixture f;
        f.vincular(AplicativoEnum::dorsa, PgAdmin::host(), PgAdmin::porta(), true);
        QTemporaryDir metricas;
        // Short retry and write intervals: the test waits on what the files say, not on time.
        Saude saude(LimitesSaude{3, 300});
        saude.setBanco(true);
        // Only the metrics go to the temporary directory. The status file stays at its default
        // path, because the status command is called below without any path.
        SaudeExportador exportador(&saude, metricas.path(), SaudeExportador::arquivoStatusPadrao(),
                                   1000);
        exportador.iniciar();
        const auto servico = std::make_shared<ProdutoServiceComSaude>(
            std::make_shared<ProdutoService>(f.fonte()), &saude);
        const QString prom = metricas.filePath(QStringLiteral("tarvio.prom"));

        QVERIFY(awaitTask(servico->consultar(QStringLiteral("7890000000011"))).produto);
        // The newlines on both sides make the match a whole line: neither a longer metric name nor
        // a value such as 10 can satisfy it.
        QTRY_VERIFY_WITH_TIMEOUT(ler(prom).contains(u"\ntarvio_fonte_disponivel 1\n"), 60000);

        PgAdmin::pararServidor();
        // As many failures as the first limit given to Saude above. Each lookup must throw, and
        // the flag is checked outside the try so that an unexpected success fails the test too.
        for (int i = 0; i < 3; ++i) {
            bool falhou = false;
            try {
                awaitTask(servico->consultar(QStringLiteral("7890000000011")));
            } catch (const std::exception&) {
                falhou = true;
            }
            QVERIFY(falhou);
        }
        QTRY_VERIFY_WITH_TIMEOUT(ler(prom).contains(u"\ntarvio_fonte_disponivel 0\n"), 60000);
        QVERIFY(ler(prom).contains(u"\ntarvio_disponivel 0\n"));
        QTRY_VERIFY_WITH_TIMEOUT(
            !statusJson()[QStringLiteral("fonte")][QStringLiteral("disponivel")].toBool(), 60000);
        // The plain-text form is checked with its exit code: 1 while the source is down, 0 once it
        // is back.
        const SaidaDoComando humano =
            comandoStatus({QStringLiteral("tarvio")}, QDateTime::currentDateTime());
        QCOMPARE(humano.codigo, 1);
        QVERIFY2(humano.saida.contains("Fonte de preços: SEM RESPOSTA"), humano.saida);
        QVERIFY(saude.fonteIndisponivel());

        // Nobody scans: the retry finds the server back and the files say so.
        PgAdmin::iniciarServidor();
        QTRY_VERIFY_WITH_TIMEOUT(ler(prom).contains(u"\ntarvio_fonte_disponivel 1\n"), 60000);
        QTRY_VERIFY_WITH_TIMEOUT(
            statusJson()[QStringLiteral("fonte")][QStringLiteral("disponivel")].toBool(), 60000);
        QCOMPARE(comandoStatus({QStringLiteral("tarvio")}, QDateTime::currentDateTime()).codigo, 0);
        QVERIFY(!saude.fonteIndisponivel());
    }
};

QTEST_MAIN(TstSaudeErp)
#include "tst_saude_erp.moc"
