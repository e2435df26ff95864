/*
 * Keeps the kiosk's running state in memory and renders it on request as a JSON object or as
 * Prometheus text. Finished lookups come in through consultaRespondida() and consultaFalhou(),
 * which update the counters and the latency histogram and pass the failure streak to setFalhas().
 * That method alone decides when the price source has changed between available and unavailable,
 * emits the event and starts or stops the retry timer. The other setters record a fact and emit
 * mudou(), several of them only when the value differs.
 */
#include "core/saude.h"

#include "core/async.h"
#include "core/settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QJSEngine>
#include <QJsonArray>
#include <QPointer>
#include <QStorageInfo>
#include <utility>

namespace {

// Escapes a Prometheus label value. The backslash must go first: a"b becomes a\"b, while in the
// other order the backslash just added for the quote would itself be doubled.
QString rotulo(QString valor) {
    valor.replace(u'\\', QStringLiteral("\\\\"));
    valor.replace(u'"', QStringLiteral("\\\""));
    valor.replace(u'\n', QStringLiteral("\\n"));
    return valor;
}

// Fifteen significant digits keep a timestamp whole: 1760000000.123 needs 13, and the default of 6
// would print 1.76e+09.
QString numero(double valor) {
    return QString::number(valor, 'g', 15);
}

QString segundos(const QDateTime& quando) {
    return numero(double(quando.toMSecsSinceEpoch()) / 1000.0);
}

// An invalid time becomes JSON null, so the key is present even before the event has happened.
QJsonValue textoOuNulo(const QDateTime& quando) {
    return quando.isValid() ? QJsonValue(quando.toString(Qt::ISODate)) : QJsonValue();
}

void metrica(QString& out, const char* nome, const char* tipo, const QString& ajuda) {
    out += QStringLiteral("# HELP %1 %2\n# TYPE %1 %3\n")
               .arg(QLatin1String(nome), ajuda, QLatin1String(tipo));
}

// One retry; its failure is already counted by the lookup that failed.
QCoro::Task<> tentarUmaVez(Saude::Tentativa tentativa, QPointer<Saude> saude, bool* tentando) {
    try {
        QCoro::Task<> t = tentativa();
        co_await std::move(t);
    } catch (...) {
    }
    // tentando points into the Saude object, which may have been destroyed while the retry was
    // suspended, so it is written only if the QPointer still holds. The flag is cleared after a
    // failure too, since the catch swallows the exception.
    if (saude)
        *tentando = false;
}

}  // namespace

// An empty relogio falls back to the system's local time; every timestamp and the per-minute
// counts take their time from m_relogio.
Saude::Saude(LimitesSaude limites, Relogio relogio, QObject* parent)
    : QObject(parent), m_limites(limites), m_relogio(relogio ? std::move(relogio) : Relogio([] {
          return QDateTime::currentDateTime();
      })) {
    m_inicio = m_relogio();
    // The uptime in toJson() comes from this timer and not from m_inicio, so it does not depend on
    // m_relogio.
    m_ligado.start();
    // Only the interval is set here; the timer starts in setFalhas() or setTentativa(), once the
    // source is unavailable and there is a retry to run.
    m_tentativaTimer.setInterval(m_limites.tentativaMs);
    connect(&m_tentativaTimer, &QTimer::timeout, this, &Saude::tentarDeNovo);
}

Saude* Saude::instance() {
    static Saude* saude = new Saude(LimitesSaude{});
    return saude;
}

Saude* Saude::create(QQmlEngine*, QJSEngine*) {
    Saude* saude = instance();
    // Without this the QML engine would take ownership of the singleton and delete it with itself,
    // while instance() went on returning the same pointer to C++ callers.
    QJSEngine::setObjectOwnership(saude, QJSEngine::CppOwnership);
    return saude;
}

void Saude::leituraRecebida() {
    m_ultimaLeitura = m_relogio();
    Q_EMIT mudou();
}

// Counts an answered lookup, found or not: "not found" is still an answer, so it ends the failure
// streak. m_consultas and the hourly counts grow only here, which leaves failed lookups out of
// both.
void Saude::consultaRespondida(qint64 ms, bool encontrado) {
    m_ultimaResposta = m_relogio();
    m_ultimaLatenciaMs = ms;
    ++m_consultas;
    if (!encontrado)
        ++m_naoEncontrados;
    contarNaHora(encontrado);
    registrarLatencia(ms);
    Q_EMIT consultaRegistrada(true, encontrado, QString());
    setFalhas(0, QString());
    Q_EMIT mudou();
}

// One line, short enough for a label and a report cell.
QString Saude::causaLegivel(const QString& texto) {
    return texto.simplified().left(200);
}

// A retry that got an answer ends the streak and refreshes the last response and latency, but
// leaves the lookup totals, the hourly counts and the histogram alone, as no shopper's lookup took
// place.
void Saude::tentativaRespondida(qint64 ms) {
    m_ultimaResposta = m_relogio();
    m_ultimaLatenciaMs = ms;
    setFalhas(0, QString());
    Q_EMIT mudou();
}

// Only the cause is updated; the streak stays as the lookups left it. Retries failing again with
// the same text emit nothing.
void Saude::tentativaFalhou(const QString& texto) {
    const QString causa = causaLegivel(texto);
    if (causa == m_ultimaCausa)
        return;
    m_ultimaCausa = causa;
    Q_EMIT mudou();
}

// A failure enters m_falhas and the histogram but not m_consultas, so the histogram's count grows
// with both: 9 answers and 2 failures add 11.
void Saude::consultaFalhou(qint64 ms, const QString& texto) {
    const QString causa = causaLegivel(texto);
    m_ultimaLatenciaMs = ms;
    ++m_falhas;
    registrarLatencia(ms);
    Q_EMIT consultaRegistrada(false, false, causa);
    setFalhas(m_falhasSeguidas + 1, causa);
    Q_EMIT mudou();
}

void Saude::setFalhas(int falhas, const QString& causa) {
    // Availability is read before and after the new streak is stored, so the event and the timer
    // react to the transition alone and further failures during an outage do not repeat them.
    const bool antes = fonteIndisponivel();
    const bool mudouContagem = falhas != m_falhasSeguidas;
    m_falhasSeguidas = falhas;
    m_ultimaCausa = causa;
    const bool agora = fonteIndisponivel();
    if (agora != antes) {
        if (agora) {
            // causa is substituted last, so a "%1" inside the error text is kept as written.
            Q_EMIT eventoDeSaude(
                QStringLiteral("FONTE"), QStringLiteral("indisponivel"),
                QStringLiteral("Fonte de preços sem resposta após %1 consultas: %2")
                    .arg(falhas)
                    .arg(causa));
            if (m_tentativa)
                m_tentativaTimer.start();
        } else {
            Q_EMIT eventoDeSaude(QStringLiteral("FONTE"), QStringLiteral("disponivel"),
                                 QStringLiteral("Fonte de preços voltou a responder"));
            m_tentativaTimer.stop();
        }
    }
    // Emitted for each change of the count, even when availability stays the same.
    if (mudouContagem)
        Q_EMIT fonteChanged();
}

void Saude::setTentativa(Tentativa tentativa) {
    m_tentativa = std::move(tentativa);
    // Covers a retry supplied after the source went down: setFalhas() found none to run then and
    // left the timer stopped.
    if (m_tentativa && fonteIndisponivel())
        m_tentativaTimer.start();
}

void Saude::setLimites(LimitesSaude limites) {
    m_limites = limites;
    m_tentativaTimer.setInterval(limites.tentativaMs);
}

void Saude::tentarDeNovo() {
    if (!m_tentativa || m_tentando || !fonteIndisponivel())
        return;
    // Set before the coroutine is created, because it runs at once and may finish without
    // suspending; setting the flag afterwards would leave it true and block later retries. While
    // it is set, a retry that outlasts the interval is not joined by a second one.
    m_tentando = true;
    spawn(tentarUmaVez(m_tentativa, QPointer<Saude>(this), &m_tentando));
}

void Saude::setInternet(bool alcancavel) {
    // Only 0 or 1 is stored here. A negative m_internet means no result yet: toJson() writes null
    // for it and toPrometheus() leaves the metric out.
    const int valor = alcancavel ? 1 : 0;
    if (valor == m_internet)
        return;
    m_internet = valor;
    Q_EMIT eventoDeSaude(QStringLiteral("INTERNET"),
                         alcancavel ? QStringLiteral("alcancavel") : QStringLiteral("inalcancavel"),
                         alcancavel ? QStringLiteral("Internet alcançável")
                                    : QStringLiteral("Internet inalcançável"));
    Q_EMIT mudou();
}

void Saude::setVinculacao(const QString& empresa, const QString& fonte,
                          const QString& servidorLocal) {
    if (empresa == m_empresa && fonte == m_fonte && servidorLocal == m_servidorLocal)
        return;
    m_empresa = empresa;
    m_fonte = fonte;
    m_servidorLocal = servidorLocal;
    Q_EMIT mudou();
}

void Saude::setBanners(int quantidade) {
    if (quantidade == m_banners)
        return;
    m_banners = quantidade;
    Q_EMIT mudou();
}

void Saude::setBanco(bool aberto, const QString& erro) {
    // The error text is compared too, so a database that stays closed for a new reason emits
    // another event.
    if (aberto == m_bancoAberto && erro == m_erroBanco)
        return;
    m_bancoAberto = aberto;
    m_erroBanco = erro;
    Q_EMIT eventoDeSaude(QStringLiteral("BANCO"),
                         aberto ? QStringLiteral("aberto") : QStringLiteral("indisponivel"),
                         aberto ? QStringLiteral("Banco de dados aberto")
                                : QStringLiteral("Banco de dados indisponível: %1").arg(erro));
    Q_EMIT mudou();
}

void Saude::setWatchdogSegundos(int segundos) {
    m_watchdogSegundos = segundos;
    Q_EMIT mudou();
}

// m_minutos is a ring indexed by the minute since the epoch. A slot holding another minute is left
// from an earlier lap and is reset before counting: with 60 slots, minute 125 lands in slot 5 and
// replaces what minute 65 left there.
void Saude::contarNaHora(bool encontrado) {
    const qint64 indice = m_relogio().toSecsSinceEpoch() / 60;
    Minuto& m = m_minutos[std::size_t(indice % qint64(m_minutos.size()))];
    if (m.indice != indice)
        m = Minuto{indice, 0, 0};
    ++m.consultas;
    if (!encontrado)
        ++m.naoEncontrados;
}

QPair<int, int> Saude::naUltimaHora() const {
    const qint64 agora = m_relogio().toSecsSinceEpoch() / 60;
    int consultas = 0;
    int naoEncontrados = 0;
    for (const Minuto& m : m_minutos) {
        // Old slots are cleared only when reused, so stale ones are skipped by age here, and a
        // negative indice marks a slot never filled. With 60 slots at minute 130, minute 71 still
        // counts and minute 70 does not.
        if (m.indice >= 0 && agora - m.indice < qint64(m_minutos.size())) {
            consultas += m.consultas;
            naoEncontrados += m.naoEncontrados;
        }
    }
    return {consultas, naoEncontrados};
}

void Saude::registrarLatencia(qint64 ms) {
    const double s = double(ms) / 1000.0;
    // Buckets are cumulative, as Prometheus expects: each limit at or above the value gets one.
    // With limits of 0.25, 0.5 and 1, a 300 ms lookup adds to the last two. One slower than every
    // limit shows only in m_latenciaContagem, the +Inf bucket.
    for (std::size_t i = 0; i < limitesLatencia.size(); ++i)
        if (s <= limitesLatencia[i])
            ++m_baldes[i];
    ++m_latenciaContagem;
    m_latenciaSoma += s;
}

QJsonObject Saude::toJson() const {
    const QDateTime agora = m_relogio();
    const auto [porHora, naoEncontradosPorHora] = naUltimaHora();
    // Null stands for "not known yet" in the last response, the latency and the internet result,
    // which keeps them apart from a real zero or false.
    QJsonObject fonte{
        {QStringLiteral("disponivel"), !fonteIndisponivel()},
        {QStringLiteral("ultimaResposta"), textoOuNulo(m_ultimaResposta)},
        {QStringLiteral("latenciaMs"),
         m_ultimaLatenciaMs < 0 ? QJsonValue() : QJsonValue(double(m_ultimaLatenciaMs))},
        {QStringLiteral("falhasSeguidas"), m_falhasSeguidas},
        {QStringLiteral("ultimaCausa"), m_ultimaCausa},
        {QStringLiteral("internet"), m_internet < 0 ? QJsonValue() : QJsonValue(m_internet == 1)},
    };
    const QStorageInfo disco(Settings::dataDir());
    return QJsonObject{
        {QStringLiteral("versao"), QCoreApplication::applicationVersion()},
        {QStringLiteral("atualizado"), agora.toString(Qt::ISODate)},
        {QStringLiteral("inicio"), m_inicio.toString(Qt::ISODate)},
        {QStringLiteral("ligadoSegundos"), double(m_ligado.elapsed() / 1000)},
        {QStringLiteral("disponivel"), disponivel()},
        {QStringLiteral("vinculacao"),
         QJsonObject{{QStringLiteral("empresa"), m_empresa},
                     {QStringLiteral("fonte"), m_fonte},
                     {QStringLiteral("servidorLocal"), m_servidorLocal}}},
        {QStringLiteral("fonte"), fonte},
        {QStringLiteral("ultimaLeitura"), textoOuNulo(m_ultimaLeitura)},
        {QStringLiteral("consultas"),
         QJsonObject{{QStringLiteral("total"), double(m_consultas)},
                     {QStringLiteral("naoEncontrados"), double(m_naoEncontrados)},
                     {QStringLiteral("falhas"), double(m_falhas)},
                     {QStringLiteral("ultimaHora"), porHora},
                     {QStringLiteral("naoEncontradosUltimaHora"), naoEncontradosPorHora}}},
        {QStringLiteral("discoLivreBytes"),
         disco.isValid() ? QJsonValue(double(disco.bytesAvailable())) : QJsonValue()},
        {QStringLiteral("banners"), m_banners},
        {QStringLiteral("banco"), QJsonObject{{QStringLiteral("aberto"), m_bancoAberto},
                                              {QStringLiteral("erro"), m_erroBanco}}},
        {QStringLiteral("watchdogSegundos"), m_watchdogSegundos},
    };
}

// Each metric's HELP and TYPE lines are written before its samples, as the text format requires.
// Metrics without a value yet are left out, where toJson() writes null.
QString Saude::toPrometheus() const {
    const QDateTime agora = m_relogio();
    QString out;
    metrica(out, "tarvio_info", "gauge", QStringLiteral("Versão e vinculação do quiosque."));
    // arg() with several strings replaces all markers in one pass, so a "%2" inside the company
    // name is not taken for a marker.
    out += QStringLiteral("tarvio_info{versao=\"%1\",empresa=\"%2\",fonte=\"%3\"} 1\n")
               .arg(rotulo(QCoreApplication::applicationVersion()), rotulo(m_empresa),
                    rotulo(m_fonte));
    metrica(out, "tarvio_atualizado_timestamp_seconds", "gauge",
            QStringLiteral("Quando o quiosque escreveu este arquivo."));
    out += QStringLiteral("tarvio_atualizado_timestamp_seconds %1\n").arg(segundos(agora));
    metrica(out, "tarvio_inicio_timestamp_seconds", "gauge",
            QStringLiteral("Quando o quiosque começou."));
    out += QStringLiteral("tarvio_inicio_timestamp_seconds %1\n").arg(segundos(m_inicio));
    metrica(out, "tarvio_disponivel", "gauge",
            QStringLiteral("1 quando o quiosque pode responder a uma consulta."));
    out += QStringLiteral("tarvio_disponivel %1\n").arg(disponivel() ? 1 : 0);
    metrica(out, "tarvio_fonte_disponivel", "gauge",
            QStringLiteral("0 depois de falhas seguidas da fonte de preços."));
    out += QStringLiteral("tarvio_fonte_disponivel %1\n").arg(fonteIndisponivel() ? 0 : 1);
    metrica(out, "tarvio_fonte_falhas_seguidas", "gauge",
            QStringLiteral("Consultas seguidas que falharam."));
    out += QStringLiteral("tarvio_fonte_falhas_seguidas %1\n").arg(m_falhasSeguidas);
    if (m_ultimaResposta.isValid()) {
        metrica(out, "tarvio_fonte_ultima_resposta_timestamp_seconds", "gauge",
                QStringLiteral("Quando a fonte respondeu pela última vez."));
        out += QStringLiteral("tarvio_fonte_ultima_resposta_timestamp_seconds %1\n")
                   .arg(segundos(m_ultimaResposta));
    }
    if (m_internet >= 0) {
        metrica(out, "tarvio_internet_alcancavel", "gauge",
                QStringLiteral("Resultado do último teste de alcance da internet."));
        out += QStringLiteral("tarvio_internet_alcancavel %1\n").arg(m_internet);
    }
    metrica(out, "tarvio_ultima_leitura_timestamp_seconds", "gauge",
            QStringLiteral("Última leitura do leitor (o início, antes da primeira)."));
    // Before the first read the start time is used, so the time since the last read can be
    // computed from the beginning.
    out += QStringLiteral("tarvio_ultima_leitura_timestamp_seconds %1\n")
               .arg(segundos(m_ultimaLeitura.isValid() ? m_ultimaLeitura : m_inicio));
    metrica(out, "tarvio_consultas_total", "counter",
            QStringLiteral("Consultas desde o início, por resultado."));
    // The three results do not overlap: 10 answers with 3 not found give 7 here and 3 below, and
    // failures are counted apart.
    out += QStringLiteral("tarvio_consultas_total{resultado=\"encontrado\"} %1\n")
               .arg(m_consultas - m_naoEncontrados);
    out += QStringLiteral("tarvio_consultas_total{resultado=\"nao_encontrado\"} %1\n")
               .arg(m_naoEncontrados);
    out += QStringLiteral("tarvio_consultas_total{resultado=\"falha\"} %1\n").arg(m_falhas);
    metrica(out, "tarvio_consulta_duracao_seconds", "histogram",
            QStringLiteral("Tempo de cada consulta à fonte de preços."));
    // The buckets were made cumulative in registrarLatencia(), so they are printed as they are.
    // +Inf and _count must agree, and both print m_latenciaContagem.
    for (std::size_t i = 0; i < limitesLatencia.size(); ++i)
        out += QStringLiteral("tarvio_consulta_duracao_seconds_bucket{le=\"%1\"} %2\n")
                   .arg(numero(limitesLatencia[i]))
                   .arg(m_baldes[i]);
    out += QStringLiteral("tarvio_consulta_duracao_seconds_bucket{le=\"+Inf\"} %1\n")
               .arg(m_latenciaContagem);
    out += QStringLiteral("tarvio_consulta_duracao_seconds_sum %1\n").arg(numero(m_latenciaSoma));
    out += QStringLiteral("tarvio_consulta_duracao_seconds_count %1\n").arg(m_latenciaContagem);
    metrica(out, "tarvio_banners", "gauge", QStringLiteral("Banners na tela de espera."));
    out += QStringLiteral("tarvio_banners %1\n").arg(m_banners);
    metrica(out, "tarvio_banco_aberto", "gauge", QStringLiteral("1 com o banco local aberto."));
    out += QStringLiteral("tarvio_banco_aberto %1\n").arg(m_bancoAberto ? 1 : 0);
    metrica(out, "tarvio_watchdog_seconds", "gauge",
            QStringLiteral("Tempo de travamento que encerra o quiosque (0: desligado)."));
    out += QStringLiteral("tarvio_watchdog_seconds %1\n").arg(m_watchdogSegundos);
    // Free space is read at each call, for the volume that holds the data folder.
    const QStorageInfo disco(Settings::dataDir());
    if (disco.isValid()) {
        metrica(out, "tarvio_disco_livre_bytes", "gauge",
                QStringLiteral("Espaço livre na pasta dos dados."));
        out += QStringLiteral("tarvio_disco_livre_bytes %1\n").arg(disco.bytesAvailable());
    }
    return out;
}
