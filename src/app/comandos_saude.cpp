/*
 * Answers two subcommands from the terminal by reading what the kiosk has left on disk.
 * executarComandoDeSaude strips the subcommand and the data folder option, puts that folder in the
 * environment and hands the remaining words to comandoStatus or comandoRelatorio. The environment
 * has to be set first, because both commands then look up the default status file and database
 * paths. Results travel back in a SaidaDoComando with text for the two streams and an exit code;
 * nothing here prints or ends the process.
 */
#include "app/comandos_saude.h"

#include "core/database_local.h"
#include "core/disponibilidade.h"
#include "core/exception.h"
#include "core/saude_exportador.h"
#include "core/settings.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace {

// Matched exactly, case included, against the second word of the command line.
const QString kStatus = QStringLiteral("status");
const QString kRelatorio = QStringLiteral("relatorio");

// The text goes to standard error as it stands, so callers end it with their own line break.
// Standard output stays empty.
SaidaDoComando falha(QString texto, int codigo) {
    SaidaDoComando s;
    s.erro = std::move(texto);
    s.codigo = codigo;
    return s;
}

// Whole minutes to hours, the remainder padded to two digits: 135 gives "2h15" and 65 gives
// "1h05". Hours don't roll over into days.
QString horas(qint64 minutos) {
    return QStringLiteral("%1h%2").arg(minutos / 60).arg(minutos % 60, 2, 10, QChar(u'0'));
}

// A missing or null value means the event hasn't happened yet and reads "nunca". A string that
// isn't an ISO date gives empty text, since an invalid QDateTime formats to nothing.
QString quando(const QJsonValue& v) {
    if (!v.isString())
        return QStringLiteral("nunca");
    return QDateTime::fromString(v.toString(), Qt::ISODate)
        .toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

QString simNao(bool v) {
    return v ? QStringLiteral("sim") : QStringLiteral("não");
}

// Tries the ISO form first, then day/month/year, so 2027-01-31 and 31/01/2027 give the same day.
// An impossible day such as 31/02/2027 fits neither and returns an invalid QDate, which the caller
// must test.
QDate lerData(const QString& texto) {
    for (const QString& formato : {QStringLiteral("yyyy-MM-dd"), QStringLiteral("dd/MM/yyyy")}) {
        const QDate d = QDate::fromString(texto.trimmed(), formato);
        if (d.isValid())
            return d;
    }
    return {};
}

// Resolved anew at each call, so it has to run after executarComandoDeSaude has set the data
// folder.
QString caminhoDoBanco() {
    return DatabaseLocal().getPath();
}

// Builds the technician's text from the status object. Missing keys don't fail: QJsonObject hands
// back empty objects, empty strings, false or zero, so an incomplete state still prints. At most
// one of hoje and erroHoje carries something, as comandoStatus fills them in a try and its catch.
QString humano(const QJsonObject& s, bool desatualizado, qint64 idade,
               const std::optional<DisponibilidadeDia>& hoje, const QString& erroHoje) {
    const QJsonObject vinc = s.value(QStringLiteral("vinculacao")).toObject();
    const QJsonObject fonte = s.value(QStringLiteral("fonte")).toObject();
    const QJsonObject consultas = s.value(QStringLiteral("consultas")).toObject();
    const QJsonObject banco = s.value(QStringLiteral("banco")).toObject();
    QString out;
    // JSON numbers are doubles, so long counters are read as double and then cast; toInt would
    // fall back to 0 beyond the range of int. 8100 seconds become 135 minutes, shown as "2h15".
    const qint64 ligado = qint64(s.value(QStringLiteral("ligadoSegundos")).toDouble());
    out += QStringLiteral("Tarvio %1, em execução há %2 (estado de %3 s atrás)\n")
               .arg(s.value(QStringLiteral("versao")).toString(), horas(ligado / 60))
               .arg(idade);
    if (desatualizado)
        out += QStringLiteral(
                   "ATENÇÃO: o estado não é atualizado há %1 s: o quiosque parou ou travou.\n")
                   .arg(idade);
    // A stopped kiosk leaves its last "disponivel" behind in the file, perhaps true, so a stale
    // state is shown as unavailable whatever the file says.
    out += QStringLiteral("Disponível para consulta: %1\n")
               .arg(simNao(!desatualizado && s.value(QStringLiteral("disponivel")).toBool()));
    const QString empresa = vinc.value(QStringLiteral("empresa")).toString();
    out += QStringLiteral("Vinculação: %1, fonte %2%3\n")
               .arg(empresa.isEmpty() ? QStringLiteral("(nenhuma)") : empresa,
                    vinc.value(QStringLiteral("fonte")).toString(),
                    vinc.value(QStringLiteral("servidorLocal")).toString().isEmpty()
                        ? QString()
                        : QStringLiteral(", servidor local ") +
                              vinc.value(QStringLiteral("servidorLocal")).toString());
    const int falhas = fonte.value(QStringLiteral("falhasSeguidas")).toInt();
    out += QStringLiteral("Fonte de preços: %1\n")
               .arg(fonte.value(QStringLiteral("disponivel")).toBool()
                        ? QStringLiteral("respondendo")
                        : QStringLiteral("SEM RESPOSTA"));
    // The cause is filled in last, so a percent sign inside that free text can't be taken for a
    // placeholder still to be replaced.
    if (falhas > 0)
        out += QStringLiteral("  %1 falha(s) seguida(s): %2\n")
                   .arg(falhas)
                   .arg(fonte.value(QStringLiteral("ultimaCausa")).toString());
    // The line is left open here: the latency joins it only when it is a number, and the line
    // break comes after that test. A null latency is thus left out instead of shown as 0 ms.
    out += QStringLiteral("  última resposta: %1")
               .arg(quando(fonte.value(QStringLiteral("ultimaResposta"))));
    if (fonte.value(QStringLiteral("latenciaMs")).isDouble())
        out += QStringLiteral(", latência %1 ms")
                   .arg(qint64(fonte.value(QStringLiteral("latenciaMs")).toDouble()));
    out += u'\n';
    // Three states: true, false, and anything that isn't a boolean (null or absent), which means
    // the test has not given a result.
    const QJsonValue internet = fonte.value(QStringLiteral("internet"));
    out += QStringLiteral("Internet: %1\n")
               .arg(internet.isBool() ? (internet.toBool() ? QStringLiteral("alcançável")
                                                           : QStringLiteral("inalcançável"))
                                      : QStringLiteral("não testada"));
    out += QStringLiteral("Última leitura: %1\n")
               .arg(quando(s.value(QStringLiteral("ultimaLeitura"))));
    out += QStringLiteral(
               "Consultas na última hora: %1 (%2 não encontradas); desde o início: %3, "
               "falhas: %4\n")
               .arg(consultas.value(QStringLiteral("ultimaHora")).toInt())
               .arg(consultas.value(QStringLiteral("naoEncontradosUltimaHora")).toInt())
               .arg(qint64(consultas.value(QStringLiteral("total")).toDouble()))
               .arg(qint64(consultas.value(QStringLiteral("falhas")).toDouble()));
    // Whole mebibytes, rounded down: 1572864000 bytes print as 1500 MB. Without a numeric value
    // the line is dropped, so an unknown figure isn't read as a full disk.
    if (s.value(QStringLiteral("discoLivreBytes")).isDouble())
        out +=
            QStringLiteral("Disco livre: %1 MB\n")
                .arg(qint64(s.value(QStringLiteral("discoLivreBytes")).toDouble()) / (1024 * 1024));
    out += QStringLiteral("Banners: %1\n").arg(s.value(QStringLiteral("banners")).toInt());
    out += QStringLiteral("Banco de dados: %1\n")
               .arg(banco.value(QStringLiteral("aberto")).toBool()
                        ? QStringLiteral("aberto")
                        : QStringLiteral("indisponível ") +
                              banco.value(QStringLiteral("erro")).toString());
    // Zero, also the result of a missing key, means the watchdog is off.
    const int watchdog = s.value(QStringLiteral("watchdogSegundos")).toInt();
    out += QStringLiteral("Vigia da tela: %1\n")
               .arg(watchdog > 0 ? QStringLiteral("encerra após %1 s travado").arg(watchdog)
                                 : QStringLiteral("desligado"));
    if (hoje)
        out += QStringLiteral("Hoje: ligado %1, disponível %2, %3 consultas, %4 falhas\n")
                   .arg(horas(hoje->minutosLigado), horas(hoje->minutosDisponivel))
                   .arg(hoje->consultas)
                   .arg(hoje->falhas);
    else if (!erroHoje.isEmpty())
        out += QStringLiteral("Hoje: sem registro (%1)\n").arg(erroHoje);
    return out;
}

}  // namespace

// Reads the status file, judges its age against agora, adds today's availability and renders both
// as JSON or text. The words must start with the program name, which the parser skips. A bad
// command line ends with code 2, before any file is read.
SaidaDoComando comandoStatus(const QStringList& argumentos, const QDateTime& agora) {
    QCommandLineParser parser;
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("Saída em JSON."));
    parser.addOption(json);
    if (!parser.parse(argumentos) || !parser.positionalArguments().isEmpty())
        return falha(QStringLiteral("Uso: tarvio status [--json]\n"), 2);

    const QString caminho = SaudeExportador::arquivoStatusPadrao();
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        return falha(QStringLiteral("Sem estado do quiosque em %1: ele não foi iniciado com "
                                    "esta pasta de dados.\n")
                         .arg(QDir::toNativeSeparators(caminho)),
                     3);
    // Bounded: the file is a few hundred bytes, anything far larger is not ours.
    const QJsonObject estado = QJsonDocument::fromJson(arquivo.read(1 << 20)).object();
    // Broken JSON, an empty file and a document that isn't an object all end up as an empty
    // object, so this one test covers them.
    if (estado.isEmpty())
        return falha(QStringLiteral("O estado em %1 está ilegível.\n")
                         .arg(QDir::toNativeSeparators(caminho)),
                     3);
    const QDateTime atualizado =
        QDateTime::fromString(estado.value(QStringLiteral("atualizado")).toString(), Qt::ISODate);
    // An unreadable timestamp gives -1. A timestamp later than agora also comes out negative, and
    // either way the state counts as stale below.
    const qint64 idade = atualizado.isValid() ? atualizado.secsTo(agora) : -1;
    const int intervaloMs = Settings::value("TARVIO_METRICS_INTERVAL_MS").trimmed().toInt();
    // Three write intervals plus one second, which makes up for the integer division: 5000 ms
    // gives 15000 / 1000 + 1 = 16 s, and 500 ms gives 1 + 1 = 2 s. A setting that is empty, not a
    // number or not positive falls back to the default interval.
    const qint64 limite =
        3 * qint64(intervaloMs > 0 ? intervaloMs : SaudeExportador::intervaloPadraoMs) / 1000 + 1;
    const bool desatualizado = idade < 0 || idade > limite;

    // Stays empty when the database can't be read. That failure doesn't stop the command or change
    // its exit code, as the status file alone decides the kiosk's health.
    std::optional<DisponibilidadeDia> hoje;
    QString erroHoje;
    try {
        const QList<DisponibilidadeDia> dias = DisponibilidadeRepositoryLocal::listarDoArquivo(
            caminhoDoBanco(), agora.date(), agora.date());
        // A readable database with no entry for today is not an error: it is reported as a day
        // with the default counts.
        DisponibilidadeDia vazio;
        vazio.dia = agora.date();
        hoje = dias.isEmpty() ? vazio : dias.constFirst();
    } catch (const std::exception& e) {
        erroHoje = exceptionText(e);
    }

    SaidaDoComando s;
    // The conditional applies to the whole "or": code 1 if the state is stale or the kiosk reports
    // itself unavailable, otherwise 0.
    s.codigo = desatualizado || !estado.value(QStringLiteral("disponivel")).toBool() ? 1 : 0;
    if (parser.isSet(json)) {
        // Works on a copy of the kiosk's own object, so fields added to the status file pass
        // through unchanged. The "hoje" key is absent when the database could not be read, and
        // consumers must allow for that.
        QJsonObject out = estado;
        out.insert(QStringLiteral("desatualizado"), desatualizado);
        out.insert(QStringLiteral("idadeSegundos"), double(idade));
        if (hoje)
            out.insert(QStringLiteral("hoje"),
                       QJsonObject{{QStringLiteral("dia"), hoje->dia.toString(Qt::ISODate)},
                                   {QStringLiteral("minutosLigado"), hoje->minutosLigado},
                                   {QStringLiteral("minutosDisponivel"), hoje->minutosDisponivel},
                                   {QStringLiteral("consultas"), hoje->consultas},
                                   {QStringLiteral("falhas"), hoje->falhas}});
        s.saida = QJsonDocument(out).toJson();
    } else {
        s.saida = humano(estado, desatualizado, idade, hoje, erroHoje).toUtf8();
    }
    return s;
}

// Checks the options, dates and format before touching the database, and each of those errors ends
// with code 2. Failing to read the database or write the output file ends with code 1.
SaidaDoComando comandoRelatorio(const QStringList& argumentos) {
    QCommandLineParser parser;
    const QCommandLineOption de(QStringLiteral("de"), QStringLiteral("Primeiro dia."),
                                QStringLiteral("data"));
    const QCommandLineOption ate(QStringLiteral("ate"), QStringLiteral("Último dia."),
                                 QStringLiteral("data"));
    const QCommandLineOption formato(QStringLiteral("formato"), QStringLiteral("csv ou html."),
                                     QStringLiteral("formato"), QStringLiteral("csv"));
    const QCommandLineOption saida(QStringLiteral("saida"), QStringLiteral("Arquivo de saída."),
                                   QStringLiteral("arquivo"));
    parser.addOptions({de, ate, formato, saida});
    const QString uso = QStringLiteral(
        "Uso: tarvio relatorio --de DATA --ate DATA [--formato csv|html] [--saida ARQUIVO]\n"
        "DATA como 2027-01-31 ou 31/01/2027.\n");
    if (!parser.parse(argumentos) || !parser.positionalArguments().isEmpty() || !parser.isSet(de) ||
        !parser.isSet(ate))
        return falha(uso, 2);
    const QDate inicio = lerData(parser.value(de));
    const QDate fim = lerData(parser.value(ate));
    if (!inicio.isValid() || !fim.isValid())
        return falha(QStringLiteral("Data inválida.\n") + uso, 2);
    // Equal dates are accepted and ask for a single day.
    if (fim < inicio)
        return falha(QStringLiteral("--ate é anterior a --de.\n"), 2);
    const QString tipo = parser.value(formato).toLower();
    if (tipo != QLatin1String("csv") && tipo != QLatin1String("html"))
        return falha(QStringLiteral("Formato desconhecido: %1 (csv ou html).\n").arg(tipo), 2);

    QList<DisponibilidadeDia> dias;
    try {
        dias = DisponibilidadeRepositoryLocal::listarDoArquivo(caminhoDoBanco(), inicio, fim);
    } catch (const std::exception& e) {
        return falha(exceptionText(e) + u'\n', 1);
    }
    QString empresa;
    // The status file is read just for the company name on the HTML page. If it is missing or
    // unreadable the name stays empty and the report is still produced.
    const QJsonObject estado = [] {
        QFile f(SaudeExportador::arquivoStatusPadrao());
        return f.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(f.read(1 << 20)).object()
                                           : QJsonObject();
    }();
    empresa = estado.value(QStringLiteral("vinculacao"))
                  .toObject()
                  .value(QStringLiteral("empresa"))
                  .toString();
    const QByteArray conteudo =
        (tipo == QLatin1String("csv") ? RelatorioDisponibilidade::csv(dias)
                                      : RelatorioDisponibilidade::html(dias, inicio, fim, empresa))
            .toUtf8();
    SaidaDoComando s;
    if (!parser.isSet(saida)) {
        s.saida = conteudo;
        return s;
    }
    // QSaveFile writes to a temporary file that replaces the target on commit. The chained tests
    // reach commit only after a complete write, so a failure leaves an earlier report at that path
    // untouched.
    QSaveFile arquivo(parser.value(saida));
    if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(conteudo) != conteudo.size() ||
        !arquivo.commit())
        return falha(QStringLiteral("Não foi possível gravar %1: %2\n")
                         .arg(parser.value(saida), arquivo.errorString()),
                     1);
    // The confirmation travels in erro although the code stays 0, which leaves standard output
    // empty when the report went to a file.
    s.erro = QStringLiteral("Relatório gravado em %1 (%2 dias).\n")
                 .arg(parser.value(saida))
                 .arg(dias.size());
    return s;
}

bool ehComandoDeSaude(const QStringList& argumentos) {
    return argumentos.size() > 1 && (argumentos.at(1) == kStatus || argumentos.at(1) == kRelatorio);
}

// Expects a command line that ehComandoDeSaude has accepted, since any second word other than
// "status" runs the report. For example, "tarvio status --data-dir /x --json" becomes "tarvio
// --json" with TARVIO_DATA_DIR set to /x.
SaidaDoComando executarComandoDeSaude(const QStringList& argumentos) {
    // The parser wants a program name first: the subcommand's own words follow it.
    QStringList resto = argumentos.mid(2);
    resto.prepend(argumentos.value(0));
    // --data-dir as the kiosk takes it: the kiosk's folder, read by another user (root).
    for (qsizetype i = 1; i < resto.size(); ++i) {
        QString pasta;
        // Without a word after it, the option is left in the list; the subcommand's parser doesn't
        // know it and answers with the usage text.
        if (resto.at(i) == QLatin1String("--data-dir") && i + 1 < resto.size()) {
            pasta = resto.at(i + 1);
            resto.remove(i, 2);
        } else if (resto.at(i).startsWith(QLatin1String("--data-dir="))) {
            // 11 is the length of "--data-dir=".
            pasta = resto.at(i).mid(11);
            resto.remove(i, 1);
        } else {
            continue;
        }
        // Made absolute so that the folder doesn't depend on a later change of the working
        // directory.
        qputenv("TARVIO_DATA_DIR", QFile::encodeName(QDir(pasta).absolutePath()));
        // The first occurrence is the one taken. Stopping here also matters because the removal
        // has shifted the words after i.
        break;
    }
    if (argumentos.value(1) == kStatus)
        return comandoStatus(resto, QDateTime::currentDateTime());
    return comandoRelatorio(resto);
}
