// The health model's outputs as monitoring and an inspection read them.
#include "core/database_local.h"
#include "core/disponibilidade.h"
#include "core/saude.h"
#include "core/saude_exportador.h"
#include "temp_data_dir.h"

#include <QFile>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// A clock the test turns by hand.
struct RelogioDeTeste {
    // Starting at half past the minute keeps steps of 60 s away from midnight: a tick lands on
    // 23:59:30 or 00:00:30, so the day it belongs to is never in question.
    QDateTime agora = QDateTime(QDate(2027, 3, 10), QTime(0, 0, 30));
    // The returned function holds a pointer to this object, so later changes to agora are seen at
    // once. The clock must therefore be declared before the Saude that calls it, and must not be
    // moved.
    Saude::Relogio funcao() {
        return [this] { return agora; };
    }
};

// Empty when promtool is not on the PATH. The tests check for that first, so a missing tool fails
// with a hint on how to install it.
QString promtool() {
    return QStandardPaths::findExecutable(QStringLiteral("promtool"));
}

// promtool's verdict: empty when it passes.
QString promtoolRecusa(const QStringList& args, const QByteArray& entrada = {}) {
    QProcess p;
    // Errors and normal output come back through the single readAll below, so a refusal shows
    // everything promtool printed.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(promtool(), args);
    // A null entrada means the command reads a file named in args. With input, the channel has to
    // be closed afterwards: promtool reads stdin to its end and would otherwise wait until the
    // timeout.
    if (!entrada.isNull()) {
        p.write(entrada);
        p.closeWriteChannel();
    }
    if (!p.waitForFinished(60000))
        return QStringLiteral("promtool não terminou");
    // The verdict depends on the mode. With piped metrics, output of any kind is a refusal, even
    // with exit code 0; without input only the exit code counts, since a passing rules check
    // prints a summary.
    const QString saida = QString::fromUtf8(p.readAll());
    // `check metrics` prints lint problems and still exits 0 for some of them.
    return p.exitCode() == 0 && (entrada.isNull() || saida.trimmed().isEmpty()) ? QString() : saida;
}
}  // namespace

class TstSaude : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void metricasPassamNoPromtool_data() {
        QTest::addColumn<QString>("empresa");
        QTest::addColumn<bool>("fonteCaida");
        QTest::newRow("recem-iniciado") << QString() << false;
        // A quote, a backslash and a non-ASCII letter in one name: in the Prometheus text format
        // the first two must be escaped inside a label value, or the parser rejects the line.
        QTest::newRow("com consultas") << QStringLiteral("Mercado \"Bom\" \\ Preço") << false;
        QTest::newRow("fonte caída") << QStringLiteral("Loja") << true;
    }
    void metricasPassamNoPromtool() {
        QFETCH(QString, empresa);
        QFETCH(bool, fonteCaida);
        QVERIFY2(!promtool().isEmpty(), "promtool ausente: scripts/deps.sh instala prometheus");
        TempDataDir dados;
        Saude saude({});
        saude.setBanco(true);
        saude.setVinculacao(empresa, QStringLiteral("Dorsa"), QStringLiteral("10.0.0.5:5432"));
        // The row without a company stays free of lookups and internet state, so the output of a
        // model that has counted nothing is linted too.
        if (!empresa.isEmpty()) {
            saude.setInternet(true);
            saude.leituraRecebida();
            saude.consultaRespondida(120, true);
            saude.consultaRespondida(1800, false);
        }
        // The flag sits in the loop condition, so the other rows run it zero times. Three failures
        // in a row must be enough to turn the source unavailable, even after the two answers
        // above.
        for (int i = 0; fonteCaida && i < 3; ++i)
            saude.consultaFalhou(5000, QStringLiteral("connection refused"));
        QTemporaryDir pasta;
        SaudeExportador exportador(&saude, pasta.path(), pasta.filePath("status.json"));
        QVERIFY(exportador.escrever());
        QFile prom(pasta.filePath(QStringLiteral("tarvio.prom")));
        QVERIFY(prom.open(QIODevice::ReadOnly));
        // The node exporter reads it as another user.
        QVERIFY(prom.permissions() & QFileDevice::ReadOther);
        const QByteArray texto = prom.readAll();
        const QString recusa =
            promtoolRecusa({QStringLiteral("check"), QStringLiteral("metrics")}, texto);
        QVERIFY2(recusa.isEmpty(), qPrintable(recusa + u'\n' + QString::fromUtf8(texto)));
        // The leading line break ties the match to the start of a line, so the metric's HELP and
        // TYPE lines cannot satisfy it.
        QVERIFY(texto.contains(fonteCaida ? "\ntarvio_fonte_disponivel 0\n"
                                          : "\ntarvio_fonte_disponivel 1\n"));
        if (!empresa.isEmpty() && !fonteCaida) {
            // 120 ms and 1.8 s: one at or below 0.25 s, two at or below 2.5 s.
            QVERIFY(texto.contains("tarvio_consulta_duracao_seconds_bucket{le=\"0.25\"} 1\n"));
            QVERIFY(texto.contains("tarvio_consulta_duracao_seconds_bucket{le=\"2.5\"} 2\n"));
            // Only the 1800 ms lookup was passed false, so exactly one lookup counts as not found.
            QVERIFY(texto.contains("tarvio_consultas_total{resultado=\"nao_encontrado\"} 1\n"));
        }
    }

    void regrasPassamNoPromtool() {
        QVERIFY2(!promtool().isEmpty(), "promtool ausente: scripts/deps.sh instala prometheus");
        // TARVIO_SOURCE_DIR must expand to a string literal, because it is joined to the path at
        // compile time.
        const QString regras =
            QStringLiteral(TARVIO_SOURCE_DIR "/packaging/prometheus/tarvio.rules.yml");
        const QString recusa =
            promtoolRecusa({QStringLiteral("check"), QStringLiteral("rules"), regras});
        QVERIFY2(recusa.isEmpty(), qPrintable(recusa));
    }

    // The journal hears of the source going down and coming back once each, not of every
    // failure; the kiosk's own retries are not shoppers' lookups.
    void eventosDaFonte() {
        Saude saude({});
        // The spy records only what is emitted after it is attached, so it comes before the first
        // lookup.
        QSignalSpy eventos(&saude, &Saude::eventoDeSaude);
        // This answer must not emit an event: the count of 1 after the failures leaves room only
        // for the source going down.
        saude.consultaRespondida(10, true);
        for (int i = 0; i < 5; ++i)
            saude.consultaFalhou(10, QStringLiteral("recusada\nde novo"));
        QCOMPARE(eventos.size(), 1);
        QCOMPARE(eventos.at(0).at(0).toString(), QStringLiteral("FONTE"));
        QCOMPARE(eventos.at(0).at(1).toString(), QStringLiteral("indisponivel"));
        // The line break in the cause has become a space, which keeps the cause on one line.
        QCOMPARE(saude.ultimaCausa(), QStringLiteral("recusada de novo"));
        // A failed retry leaves the source down and adds no event; the total of 2 further down
        // would be 3 otherwise.
        saude.tentativaFalhou(QStringLiteral("outra"));
        QVERIFY(saude.fonteIndisponivel());
        saude.tentativaRespondida(12);
        QVERIFY(!saude.fonteIndisponivel());
        QCOMPARE(eventos.size(), 2);
        QCOMPARE(eventos.at(1).at(1).toString(), QStringLiteral("disponivel"));
        // Failures stay out of total, which holds the one answered lookup. Neither retry is
        // counted: falhas is 5, not 6, and total is 1, not 2.
        const QJsonObject consultas = saude.toJson()[QStringLiteral("consultas")].toObject();
        QCOMPARE(consultas[QStringLiteral("total")].toInt(), 1);
        QCOMPARE(consultas[QStringLiteral("falhas")].toInt(), 5);
    }

    // A lookup counts in the last hour for 60 minutes, then drops out of it.
    void consultasDaUltimaHora() {
        RelogioDeTeste relogio;
        Saude saude({}, relogio.funcao());
        saude.consultaRespondida(10, true);
        saude.consultaRespondida(10, false);
        relogio.agora = relogio.agora.addSecs(30 * 60);
        saude.consultaRespondida(10, true);
        const auto ultimaHora = [&] {
            const QJsonObject c = saude.toJson()[QStringLiteral("consultas")].toObject();
            return qMakePair(c[QStringLiteral("ultimaHora")].toInt(),
                             c[QStringLiteral("naoEncontradosUltimaHora")].toInt());
        };
        QCOMPARE(ultimaHora(), qMakePair(3, 1));
        // The first two lookups are now 61 minutes old and drop out, taking the not-found one with
        // them; the third is 31 minutes old and stays.
        relogio.agora = relogio.agora.addSecs(31 * 60);
        QCOMPARE(ultimaHora(), qMakePair(1, 0));
        relogio.agora = relogio.agora.addSecs(24 * 3600);
        QCOMPARE(ultimaHora(), qMakePair(0, 0));
        // The total does not slide with the hour: all three lookups are still in it a day later.
        QCOMPARE(saude.toJson()[QStringLiteral("consultas")][QStringLiteral("total")].toInt(), 3);
    }

    // A simulated day: the source down from 10:00 to 11:30 (three failures, then the answer
    // that ends the gap), lookups through the day, and the first minute of the next day.
    void diaSimuladoContaOsMinutos() {
        TempDataDir dados;
        // Must come before open(). The test also fails if the message never arrives, so the number
        // here has to follow the schema version.
        QTest::ignoreMessage(QtInfoMsg, "db version 6");
        DatabaseLocal().open();
        RelogioDeTeste relogio;
        relogio.agora = QDateTime(QDate(2027, 3, 10), QTime(0, 0, 30));
        Saude saude({}, relogio.funcao());
        saude.setBanco(true);
        // Model and recorder share one clock, so lookups and minutes are booked on the same
        // simulated day.
        RegistroDisponibilidade registro(&saude, 60000, relogio.funcao());
        // Each pass applies the events of a minute, moves the clock, then records. A tick
        // therefore sees the state those events left: passes 600 to 689 are recorded as down, and
        // pass 690 is already up.
        for (int minuto = 0; minuto < 24 * 60; ++minuto) {
            if (minuto == 600)
                for (int i = 0; i < 3; ++i)
                    saude.consultaFalhou(3000, QStringLiteral("servidor desligado"));
            if (minuto == 690)
                saude.consultaRespondida(50, true);
            const bool caido = minuto >= 600 && minuto < 690;
            // One lookup at half past each hour, skipping 10:30. That gives 23, and the answer
            // ending the gap makes 24. Found ones fall on every other hour: 11 here plus that
            // answer, leaving 12 not found.
            if (minuto % 60 == 30 && !caido)
                saude.consultaRespondida(50, minuto % 120 == 30);
            relogio.agora = relogio.agora.addSecs(60);
            registro.registrarMinuto();
        }
        relogio.agora = relogio.agora.addSecs(60);
        registro.registrarMinuto();

        const QList<DisponibilidadeDia> dias =
            DisponibilidadeRepositoryLocal().listar(QDate(2027, 3, 10), QDate(2027, 3, 11));
        QCOMPARE(dias.size(), 2);
        const DisponibilidadeDia& dia = dias.at(0);
        QCOMPARE(dia.dia, QDate(2027, 3, 10));
        // The last tick of the day lands on 00:00:30 of the next one.
        QCOMPARE(dia.minutosLigado, 24 * 60 - 1);
        // Down from the minute of the third failure to the one before the answer: 90 minutes.
        QCOMPARE(dia.minutosDisponivel, 24 * 60 - 1 - 90);
        QCOMPARE(dia.consultas, 24);
        QCOMPARE(dia.naoEncontrados, 12);
        QCOMPARE(dia.falhas, 3);
        QCOMPARE(dia.causas, (QMap<QString, int>{{QStringLiteral("servidor desligado"), 3}}));
        // The loop's last tick and the extra one after it.
        QCOMPARE(dias.at(1).minutosLigado, 2);

        const QString csv = RelatorioDisponibilidade::csv(dias);
        QVERIFY2(
            csv.contains(QStringLiteral("2027-03-10;1439;1349;24;12;3;servidor desligado (3)\r\n")),
            qPrintable(csv));
        const QString html = RelatorioDisponibilidade::html(
            dias, QDate(2027, 3, 10), QDate(2027, 3, 11), QStringLiteral("Mercado <b>"));
        QVERIFY(html.contains(QStringLiteral("Mercado &lt;b&gt;")));
        // 1439 minutes are 23 h 59 min, and 1349 are 22 h 29 min.
        QVERIFY(html.contains(QStringLiteral("<td>10/03/2027</td><td>23h59</td><td>22h29</td>")));
    }

    // Thirteen months are kept; older days go, once a day.
    void guardaTrezeMeses() {
        TempDataDir dados;
        QTest::ignoreMessage(QtInfoMsg, "db version 6");
        DatabaseLocal().open();
        DisponibilidadeRepositoryLocal repositorio;
        const QDate hoje(2027, 3, 10);
        // For this date these are 2026-02-10, 2026-02-02 and 2025-03-10. The first is exactly at
        // the limit and must survive; the second is only eight days past it.
        for (const QDate dia : {hoje.addMonths(-13), hoje.addDays(-401), hoje.addYears(-2)}) {
            DisponibilidadeDia d;
            d.dia = dia;
            d.minutosLigado = 1;
            repositorio.somar(d);
        }
        repositorio.apagarAntigos(hoje);
        // The range reaches back beyond all three dates, so a day absent from the list was really
        // deleted.
        const QList<DisponibilidadeDia> dias = repositorio.listar(hoje.addYears(-3), hoje);
        QCOMPARE(dias.size(), 1);
        QCOMPARE(dias.constFirst().dia, hoje.addMonths(-13));
    }
};

QTEST_MAIN(TstSaude)
#include "tst_saude.moc"
