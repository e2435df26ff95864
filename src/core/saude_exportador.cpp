/*
 * Turns the health model into two files, one of Prometheus text and one of JSON. escrever() does
 * the work: iniciar() calls it once, then the timer started there does, and so does the model's
 * event signal while that timer runs. Both paths are fixed at construction, and an empty one
 * switches its file off. The model is held through a QPointer, so a turn that comes after its
 * destruction writes nothing and returns false.
 */
#include "core/saude_exportador.h"

#include "core/saude.h"
#include "core/settings.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>

namespace {
bool gravar(const QString& caminho, const QByteArray& conteudo, QString& erro,
            bool paraOutros = false) {
    // The chain stops at the first step that fails, so commit() runs only after a full write.
    // Until then the content sits in a temporary file, and leaving early drops it with the old
    // file untouched.
    QSaveFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly) ||
        // The node exporter runs as another user; the kiosk's umask would hide the file.
        (paraOutros && !arquivo.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                               QFileDevice::ReadGroup | QFileDevice::ReadOther)) ||
        arquivo.write(conteudo) != conteudo.size() || !arquivo.commit()) {
        erro = QStringLiteral("%1: %2").arg(caminho, arquivo.errorString());
        return false;
    }
    return true;
}
}  // namespace

SaudeExportador::SaudeExportador(Saude* saude, QString pastaMetricas, QString arquivoStatus,
                                 int intervaloMs, QObject* parent)
    : QObject(parent),
      m_saude(saude),
      m_pastaMetricas(std::move(pastaMetricas)),
      m_arquivoStatus(std::move(arquivoStatus)) {
    m_timer.setInterval(intervaloMs);
    connect(&m_timer, &QTimer::timeout, this, &SaudeExportador::escrever);
    // Down and back are what monitoring waits for: they do not wait for the next turn.
    if (saude)
        connect(saude, &Saude::eventoDeSaude, this, [this] {
            // Events that come before iniciar() write nothing; the first write there already
            // carries their effect.
            if (m_timer.isActive())
                escrever();
        });
}

QString SaudeExportador::pastaMetricasConfigurada() {
    const QString valor = Settings::value("TARVIO_METRICS_DIR").trimmed();
    if (valor.compare(QLatin1String("off"), Qt::CaseInsensitive) == 0)
        return {};
    if (!valor.isEmpty())
        return valor;
    const QFileInfo padrao(pastaDoNodeExporter);
    return padrao.isDir() && padrao.isWritable() ? pastaDoNodeExporter : QString();
}

QString SaudeExportador::arquivoStatusPadrao() {
    return QDir(Settings::dataDir()).filePath(QStringLiteral("status.json"));
}

void SaudeExportador::iniciar() {
    escrever();
    m_timer.start();
}

bool SaudeExportador::escrever() {
    if (!m_saude)
        return false;
    QStringList erros;
    QString erro;
    // The two files are independent: a failure here still lets the status file be written, and
    // both reasons end up in one message.
    if (!m_pastaMetricas.isEmpty() &&
        !gravar(QDir(m_pastaMetricas).filePath(QStringLiteral("tarvio.prom")),
                m_saude->toPrometheus().toUtf8(), erro, true))
        erros << erro;
    if (!m_arquivoStatus.isEmpty() &&
        !gravar(m_arquivoStatus, QJsonDocument(m_saude->toJson()).toJson(), erro))
        erros << erro;
    // Said once, not every 30 seconds for months.
    if (!erros.isEmpty() && !std::exchange(m_avisado, true))
        qWarning().noquote() << "Estado do quiosque não gravado:"
                             << erros.join(QStringLiteral("; "));
    // Only a turn without errors arms the warning again, so a failure that returns after a
    // recovery is logged anew.
    if (erros.isEmpty())
        m_avisado = false;
    return erros.isEmpty();
}
