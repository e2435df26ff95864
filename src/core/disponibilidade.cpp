/*
 * Measures how long the price lookup was on and available, keeps the totals per day in the local
 * database and renders them as CSV or HTML. Signals from Saude fill a pending record between timer
 * ticks; each counted tick stamps it with the current day, adds it to that day's row and starts an
 * empty one. iniciar has to be called before any tick happens. Reports read the rows back through
 * listar, on the application's own handle or on a separate read-only connection. Failure causes
 * share one column as a JSON object of text and count.
 */
#include "core/disponibilidade.h"

#include "core/database_local.h"
#include "core/exception.h"
#include "core/saude.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {
const QString kOutras = QStringLiteral("outras");

QString causasEmJson(const QMap<QString, int>& causas) {
    QJsonObject o;
    for (auto it = causas.begin(); it != causas.end(); ++it)
        o.insert(it.key(), it.value());
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// Text that does not parse as a JSON object, the empty text included, gives an empty map, so an
// unreadable column costs its causes and does not stop the day from being counted.
QMap<QString, int> causasDeJson(const QString& texto) {
    QMap<QString, int> out;
    const QJsonObject o = QJsonDocument::fromJson(texto.toUtf8()).object();
    for (auto it = o.begin(); it != o.end(); ++it)
        out.insert(it.key(), it.value().toInt());
    return out;
}

// Limits how many distinct causes a day can hold. A cause already in the map keeps adding to its
// own count; a new one gets a key only while there are fewer than causasPorDia, and after that its
// count goes to kOutras. That key may itself come on top of the limit, so a full map grows by one
// entry at most.
void somarCausas(QMap<QString, int>& em, const QMap<QString, int>& mais) {
    for (auto it = mais.begin(); it != mais.end(); ++it) {
        const QString chave =
            em.contains(it.key()) || em.size() < DisponibilidadeRepositoryLocal::causasPorDia
                ? it.key()
                : kOutras;
        em[chave] += it.value();
    }
}

QString escaparHtml(const QString& s) {
    return s.toHtmlEscaped();
}

// A spreadsheet opens a cell starting with these as a formula.
QString celula(QString s) {
    if (!s.isEmpty() && QStringLiteral("=+-@").contains(s.front()))
        s.prepend(u'\'');
    // Quoting comes after the prefix, so the apostrophe ends up inside the quotes. The semicolon
    // is both the column separator of csv() and the joiner of textoCausas, so a cell with two
    // causes needs quotes to stay one cell. Inner quotes are doubled: a"b becomes "a""b".
    if (s.contains(u'"') || s.contains(u';') || s.contains(u'\n') || s.contains(u','))
        s = u'"' + s.replace(u'"', QStringLiteral("\"\"")) + u'"';
    return s;
}

QString textoCausas(const QMap<QString, int>& causas) {
    QStringList partes;
    for (auto it = causas.begin(); it != causas.end(); ++it)
        partes << QStringLiteral("%1 (%2)").arg(it.key()).arg(it.value());
    return partes.join(QStringLiteral("; "));
}
}  // namespace

// Adds one partial record to the stored totals of its day. The counters are summed by SQL, but the
// causes are JSON and have to be read, merged here and written back, so all of it runs in one
// transaction.
void DisponibilidadeRepositoryLocal::somar(const DisponibilidadeDia& parcial) {
    QSqlDatabase db = DatabaseLocal().open();
    if (!db.transaction())
        throw DatabaseException(db.lastError().text());
    try {
        const QString dia = parcial.dia.toString(Qt::ISODate);
        QSqlQuery q(db);
        execOrThrow(q, QStringLiteral("SELECT causas FROM disponibilidade WHERE dia = ?"), {dia});
        QMap<QString, int> causas =
            q.next() ? causasDeJson(q.value(0).toString()) : QMap<QString, int>();
        somarCausas(causas, parcial.causas);
        // Gives the UPDATE a row to work on and leaves an existing one alone. This relies on dia
        // being unique and on the counters having a non-null default, since NULL + 1 stays NULL in
        // SQL.
        execOrThrow(q, QStringLiteral("INSERT OR IGNORE INTO disponibilidade (dia) VALUES (?)"),
                    {dia});
        execOrThrow(q,
                    QStringLiteral("UPDATE disponibilidade SET minutos_ligado = minutos_ligado "
                                   "+ ?, minutos_disponivel = minutos_disponivel + ?, consultas "
                                   "= consultas + ?, nao_encontrados = nao_encontrados + ?, "
                                   "falhas = falhas + ?, causas = ? WHERE dia = ?"),
                    {parcial.minutosLigado, parcial.minutosDisponivel, parcial.consultas,
                     parcial.naoEncontrados, parcial.falhas, causasEmJson(causas), dia});
        if (!db.commit())
            throw DatabaseException(db.lastError().text());
    } catch (...) {
        // The handle is shared by the whole process: left inside a transaction, it would make the
        // next transaction() fail and draw later writes into this one.
        db.rollback();
        throw;
    }
}

QList<DisponibilidadeDia> DisponibilidadeRepositoryLocal::listar(QDate de, QDate ate) {
    return listar(DatabaseLocal().open(), de, ate);
}

QList<DisponibilidadeDia> DisponibilidadeRepositoryLocal::listarDoArquivo(const QString& caminho,
                                                                          QDate de, QDate ate) {
    if (!QFileInfo(caminho).isFile())
        throw DatabaseException(QStringLiteral("O banco de dados %1 não existe.")
                                    .arg(QDir::toNativeSeparators(caminho)));
    const QString nome = QStringLiteral("tarvio-relatorio");
    QList<DisponibilidadeDia> dias;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
        db.setDatabaseName(caminho);
        // Read only: the running kiosk owns the file, and a report never upgrades it.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"));
        // An error is held here instead of leaving the block at once, because the named connection
        // has to be closed and removed first on every path.
        std::exception_ptr falha;
        if (!db.open()) {
            falha = std::make_exception_ptr(DatabaseException(db.lastError().text()));
        } else {
            try {
                dias = listar(db, de, ate);
            } catch (...) {
                falha = std::current_exception();
            }
            db.close();
        }
        // removeDatabase expects no live copy of the connection, so this one is emptied first. The
        // query inside listar is already gone when that call returns.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(nome);
        if (falha)
            std::rethrow_exception(falha);
    }
    return dias;
}

// Both bounds are inclusive. Days are stored as ISO text, which sorts in date order, so comparing
// strings compares dates. A day without a row is absent from the result, not returned as zeros.
QList<DisponibilidadeDia> DisponibilidadeRepositoryLocal::listar(const QSqlDatabase& db, QDate de,
                                                                 QDate ate) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    execOrThrow(q,
                QStringLiteral("SELECT dia, minutos_ligado, minutos_disponivel, consultas, "
                               "nao_encontrados, falhas, causas FROM disponibilidade WHERE dia "
                               ">= ? AND dia <= ? ORDER BY dia"),
                {de.toString(Qt::ISODate), ate.toString(Qt::ISODate)});
    QList<DisponibilidadeDia> out;
    while (q.next()) {
        DisponibilidadeDia d;
        d.dia = QDate::fromString(q.value(0).toString(), Qt::ISODate);
        d.minutosLigado = q.value(1).toInt();
        d.minutosDisponivel = q.value(2).toInt();
        d.consultas = q.value(3).toInt();
        d.naoEncontrados = q.value(4).toInt();
        d.falhas = q.value(5).toInt();
        d.causas = causasDeJson(q.value(6).toString());
        out << d;
    }
    return out;
}

// The comparison is strict: the day exactly diasGuardados before today is kept, and the one before
// it goes.
void DisponibilidadeRepositoryLocal::apagarAntigos(QDate hoje) {
    QSqlQuery q(DatabaseLocal().open());
    execOrThrow(q, QStringLiteral("DELETE FROM disponibilidade WHERE dia < ?"),
                {hoje.addDays(-diasGuardados).toString(Qt::ISODate)});
}

// minutoMs only sets the interval; a counted tick adds one minute whatever its length. Without a
// Saude nothing is connected and registrarMinuto returns at once. An empty clock is replaced by
// the system's.
RegistroDisponibilidade::RegistroDisponibilidade(Saude* saude, int minutoMs, Relogio relogio,
                                                 QObject* parent)
    : QObject(parent), m_saude(saude), m_relogio(relogio ? std::move(relogio) : Relogio([] {
          return QDateTime::currentDateTime();
      })) {
    m_timer.setInterval(minutoMs);
    connect(&m_timer, &QTimer::timeout, this, &RegistroDisponibilidade::registrarMinuto);
    if (!saude)
        return;
    connect(saude, &Saude::consultaRegistrada, this,
            [this](bool respondida, bool encontrado, const QString& causa) {
                if (respondida) {
                    ++m_pendente.consultas;
                    if (!encontrado)
                        ++m_pendente.naoEncontrados;
                } else {
                    ++m_pendente.falhas;
                    // Cutting the text bounds the size of a key; causes that agree in their first
                    // 200 characters are counted as one.
                    somarCausas(m_pendente.causas, {{causa.left(200), 1}});
                }
            });
    // Remembers a drop until the next counted tick. A source that fails and recovers between two
    // ticks still makes that minute unavailable, which a look at the tick alone would miss.
    connect(saude, &Saude::fonteChanged, this, [this] {
        if (m_saude && !m_saude->disponivel())
            m_caiuNoMinuto = true;
    });
}

void RegistroDisponibilidade::iniciar() {
    m_timer.start();
}

// Closes the current minute and saves it. While the database is not open the pending counts and
// the drop flag are left untouched, so they go into the first minute that is counted.
void RegistroDisponibilidade::registrarMinuto() {
    // Before the database opens there is nowhere to count, and nothing could be answered.
    if (!m_saude || !m_saude->bancoAberto())
        return;
    // The day is taken at the tick, so a minute that spans midnight belongs to the new day, along
    // with the queries made before it.
    const QDate hoje = m_relogio().date();
    m_pendente.dia = hoje;
    m_pendente.minutosLigado = 1;
    m_pendente.minutosDisponivel = m_saude && m_saude->disponivel() && !m_caiuNoMinuto ? 1 : 0;
    try {
        DisponibilidadeRepositoryLocal repositorio;
        repositorio.somar(m_pendente);
        // Old rows are cleared once per day. The date is noted only after the deletion succeeded,
        // so a failed one is tried again at the next tick.
        if (m_ultimaLimpeza != hoje) {
            repositorio.apagarAntigos(hoje);
            m_ultimaLimpeza = hoje;
        }
    } catch (const std::exception& e) {
        // Counted again next minute: what this one held is lost, never the rest.
        qWarning().noquote() << "Registro de disponibilidade não salvo:" << exceptionText(e);
    }
    // Emptied after a failure too: somar may already have committed when the clean-up throws, and
    // keeping the record would count it twice.
    m_pendente = DisponibilidadeDia{};
    m_caiuNoMinuto = false;
}

// Minutes stay plain numbers for calculation. Only the causes go through celula, being the only
// free text; an empty list gives the header alone.
QString RelatorioDisponibilidade::csv(const QList<DisponibilidadeDia>& dias) {
    QString out = QStringLiteral(
        "dia;minutos_ligado;minutos_disponivel;consultas;nao_encontrados;falhas;causas\r\n");
    for (const DisponibilidadeDia& d : dias)
        out += QStringLiteral("%1;%2;%3;%4;%5;%6;%7\r\n")
                   .arg(d.dia.toString(Qt::ISODate))
                   .arg(d.minutosLigado)
                   .arg(d.minutosDisponivel)
                   .arg(d.consultas)
                   .arg(d.naoEncontrados)
                   .arg(d.falhas)
                   .arg(celula(textoCausas(d.causas)));
    return out;
}

// The totals come from the days passed in; de and ate are only printed as the period, so the
// caller has to pass the matching list.
QString RelatorioDisponibilidade::html(const QList<DisponibilidadeDia>& dias, QDate de, QDate ate,
                                       const QString& empresa) {
    int ligado = 0;
    int disponivel = 0;
    int consultas = 0;
    int falhas = 0;
    QString linhas;
    // Hours do not roll over into days: 125 minutes give 2h05 and 1500 give 25h00.
    const auto horas = [](int minutos) {
        return QStringLiteral("%1h%2").arg(minutos / 60).arg(minutos % 60, 2, 10, QChar(u'0'));
    };
    for (const DisponibilidadeDia& d : dias) {
        ligado += d.minutosLigado;
        disponivel += d.minutosDisponivel;
        consultas += d.consultas;
        falhas += d.falhas;
        linhas +=
            QStringLiteral(
                "<tr><td>%1</td><td>%2</td><td>%3</td><td>%4</td><td>%5</td><td>%6</td></tr>\n")
                .arg(d.dia.toString(QStringLiteral("dd/MM/yyyy")), horas(d.minutosLigado),
                     horas(d.minutosDisponivel), QString::number(d.consultas),
                     QString::number(d.falhas), escaparHtml(textoCausas(d.causas)));
    }
    // Starting with 100.0 keeps the division in floating point: 1400 of 1440 minutes give 97,2 %.
    // With no minutes on there is nothing to divide by, and a dash is shown.
    const QString percentual =
        ligado > 0 ? QString::number(100.0 * disponivel / ligado, 'f', 1).replace(u'.', u',') +
                         QStringLiteral(" %")
                   : QStringLiteral("—");
    // One arg call fills all nine places in a single pass, so a %2 inside the company name stays
    // as text. linhas goes in unescaped because it is markup whose causes were escaped row by row.
    return QStringLiteral(
               "<!DOCTYPE html>\n<html lang=\"pt-BR\"><head><meta charset=\"utf-8\">"
               "<title>Disponibilidade do consultor de preços</title><style>"
               "@page{size:A4;margin:15mm}body{font-family:sans-serif;font-size:10pt}"
               "table{border-collapse:collapse;width:100%}th,td{border:1px solid #999;"
               "padding:2px 4px;text-align:left}h1{font-size:14pt}</style></head><body>\n"
               "<h1>Disponibilidade do consultor de preços</h1>\n"
               "<p>%1<br>Período: %2 a %3<br>Tempo ligado: %4; disponível para consulta: %5 "
               "(%6)<br>Consultas respondidas: %7; falhas: %8</p>\n"
               "<table><tr><th>Dia</th><th>Ligado</th><th>Disponível</th><th>Consultas</th>"
               "<th>Falhas</th><th>Causas</th></tr>\n%9</table>\n"
               "<p>Lei 10.962/2004, art. 4; Decreto 5.903/2006, art. 7.</p>\n</body></html>\n")
        .arg(escaparHtml(empresa), de.toString(QStringLiteral("dd/MM/yyyy")),
             ate.toString(QStringLiteral("dd/MM/yyyy")), horas(ligado), horas(disponivel),
             percentual, QString::number(consultas), QString::number(falhas), linhas);
}
