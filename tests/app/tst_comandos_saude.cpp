// `tarvio status` and `tarvio relatorio` as a technician runs them beside the kiosk.
#include "app/comandos_saude.h"
#include "core/database_local.h"
#include "core/disponibilidade.h"
#include "core/saude.h"
#include "core/saude_exportador.h"
#include "temp_data_dir.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

namespace {
// The fixed "now" handed to comandoStatus(), so that a file's age is exact: with idade 600 it was
// written at 14:50:00.
const QDateTime kAgora(QDate(2027, 3, 10), QTime(15, 0));

// The status file as the kiosk writes it, `idade` seconds before kAgora.
void escreverStatus(qint64 idade, bool fonteCaida) {
    // Only the writer's clock is set back. The command is asked at kAgora, and the difference is
    // the age it sees.
    Saude saude({}, [idade] { return kAgora.addSecs(-idade); });
    saude.setBanco(true);
    saude.setVinculacao(QStringLiteral("Mercado"), QStringLiteral("Dorsa"), QString());
    // With fonteCaida false the loop ends before its first turn. Otherwise three failures in a row
    // are recorded, the "3 falha(s) seguida(s)" that the row looks for.
    for (int i = 0; fonteCaida && i < 3; ++i)
        saude.consultaFalhou(10, QStringLiteral("recusada"));
    // Goes to the default path because comandoStatus() is given no other; the caller creates its
    // TempDataDir first.
    SaudeExportador(&saude, QString(), SaudeExportador::arquivoStatusPadrao()).escrever();
}
}  // namespace

class TstComandosSaude : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The exit code tells the cases apart for a script: 0 for a source that answers, 1 for a
    // source that is down or a stale file, 3 for no file at all.
    void status_data() {
        QTest::addColumn<qint64>("idade");  // -1: no file
        QTest::addColumn<bool>("fonteCaida");
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QString>("diz");
        QTest::newRow("respondendo") << qint64(5) << false << 0 << "Fonte de preços: respondendo";
        QTest::newRow("fonte caída") << qint64(5) << true << 1 << "3 falha(s) seguida(s): recusada";
        // Not rewritten for 3 intervals: stopped or frozen, whatever the file says.
        QTest::newRow("parado") << qint64(600) << false << 1 << "o quiosque parou ou travou";
        QTest::newRow("sem arquivo") << qint64(-1) << false << 3 << "Sem estado do quiosque";
    }
    void status() {
        QFETCH(qint64, idade);
        QFETCH(bool, fonteCaida);
        QFETCH(int, codigo);
        QFETCH(QString, diz);
        TempDataDir dados;
        if (idade >= 0)
            escreverStatus(idade, fonteCaida);
        const SaidaDoComando humano = comandoStatus({QStringLiteral("tarvio")}, kAgora);
        QCOMPARE(humano.codigo, codigo);
        // Output and error text are searched as one, so a row need not say which of them carries
        // its sentence.
        const QString tudo = QString::fromUtf8(humano.saida) + humano.erro;
        QVERIFY2(tudo.contains(diz), qPrintable(tudo));
        // Without a file there is no state to read as JSON.
        if (idade < 0)
            return;
        const SaidaDoComando json =
            comandoStatus({QStringLiteral("tarvio"), QStringLiteral("--json")}, kAgora);
        QCOMPARE(json.codigo, codigo);
        const QJsonObject o = QJsonDocument::fromJson(json.saida).object();
        // Age 5 is fresh and age 600 is stale, in line with the 60 seconds used here.
        QCOMPARE(o[QStringLiteral("desatualizado")].toBool(), idade > 60);
        // Independent of the age: the "parado" row is stale and still reports the source as
        // available, as it was when last written.
        QCOMPARE(o[QStringLiteral("fonte")][QStringLiteral("disponivel")].toBool(), !fonteCaida);
    }

    void relatorio_data() {
        QTest::addColumn<QStringList>("argumentos");
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QString>("diz");
        // Takes both date forms in one call, year first and day first. The expected line is the
        // day stored in relatorio(): 600 minutes on, 540 available, 12 queries, 2 not found, 3
        // failures and their cause with its count.
        QTest::newRow("csv") << QStringList{"--de", "2027-03-01", "--ate", "31/03/2027"} << 0
                             << "2027-03-10;600;540;12;2;3;recusada (3)\r\n";
        // Start and end are the same day and it is still reported, so both ends belong to the
        // period. Minutes turn into hours: 600 is 10h00, 540 is 9h00.
        QTest::newRow("html") << QStringList{"--de",       "2027-03-10", "--ate",
                                             "2027-03-10", "--formato",  "html"}
                              << 0 << "<td>10/03/2027</td><td>10h00</td><td>9h00</td>";
        // A period with no stored day is not an error: the code is 0 and the heading line is
        // there.
        QTest::newRow("fora do período")
            << QStringList{"--de", "2027-04-01", "--ate", "2027-04-30"} << 0
            << "dia;minutos_ligado;minutos_disponivel;consultas;nao_encontrados;falhas;causas\r\n";
        // This row and those below are mistakes in the arguments, answered with code 2 and a text
        // that tells which one.
        QTest::newRow("sem datas") << QStringList{"--de", "2027-03-01"} << 2 << "Uso:";
        QTest::newRow("data inválida")
            << QStringList{"--de", "32/13/2027", "--ate", "2027-03-01"} << 2 << "Data inválida";
        QTest::newRow("ao contrário")
            << QStringList{"--de", "2027-03-10", "--ate", "2027-03-01"} << 2 << "anterior";
        QTest::newRow("formato") << QStringList{"--de",       "2027-03-01", "--ate",
                                                "2027-03-02", "--formato",  "pdf"}
                                 << 2 << "Formato desconhecido";
    }
    void relatorio() {
        QFETCH(QStringList, argumentos);
        QFETCH(int, codigo);
        QFETCH(QString, diz);
        TempDataDir dados;
        // Has to come before open(), which logs this line; Qt Test also fails the case if the
        // message never appears.
        QTest::ignoreMessage(QtInfoMsg, "db version 6");
        DatabaseLocal().open();
        DisponibilidadeDia dia;
        dia.dia = QDate(2027, 3, 10);
        dia.minutosLigado = 600;
        dia.minutosDisponivel = 540;
        dia.consultas = 12;
        dia.naoEncontrados = 2;
        dia.falhas = 3;
        dia.causas = {{QStringLiteral("recusada"), 3}};
        // The data folder is new for each row, so the figures added here are the day's totals.
        DisponibilidadeRepositoryLocal().somar(dia);
        const SaidaDoComando r =
            comandoRelatorio(QStringList{QStringLiteral("tarvio")} + argumentos);
        QCOMPARE(r.codigo, codigo);
        const QString tudo = QString::fromUtf8(r.saida) + r.erro;
        QVERIFY2(tudo.contains(diz), qPrintable(tudo));
    }

    // A report beside a kiosk that never ran: said, not crashed, and no database made.
    void relatorioSemBanco() {
        TempDataDir dados;
        const SaidaDoComando r = comandoRelatorio(
            {QStringLiteral("tarvio"), QStringLiteral("--de"), QStringLiteral("2027-03-01"),
             QStringLiteral("--ate"), QStringLiteral("2027-03-02")});
        // Not the 2 of a wrong command line: these arguments are valid, it is the database that is
        // missing.
        QCOMPARE(r.codigo, 1);
        QVERIFY2(r.erro.contains(u"não existe"), qPrintable(r.erro));
        QVERIFY(!QFile::exists(dados.databasePath()));
    }
};

QTEST_MAIN(TstComandosSaude)
#include "tst_comandos_saude.moc"
