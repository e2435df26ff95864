#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class Saude;

// Writes the health model every interval (30 s) and at once when the source goes down or
// comes back: `<pasta das métricas>/tarvio.prom` for the node exporter's textfile directory
// and `<pasta dos dados>/status.json` for `tarvio status`. Each file is written beside
// itself and renamed over the old one, so a reader never sees half of it.
class SaudeExportador : public QObject {
    Q_OBJECT
public:
    static constexpr int intervaloPadraoMs = 30000;
    // The node exporter's textfile directory on Debian.
    static inline const QString pastaDoNodeExporter =
        QStringLiteral("/var/lib/prometheus/node-exporter");

    SaudeExportador(Saude* saude, QString pastaMetricas, QString arquivoStatus,
                    int intervaloMs = intervaloPadraoMs, QObject* parent = nullptr);

    // metrics_dir (TARVIO_METRICS_DIR) when set ("off": none); else the node exporter's
    // directory when it exists and this user may write in it; else none.
    static QString pastaMetricasConfigurada();
    // <pasta dos dados>/status.json
    static QString arquivoStatusPadrao();

    void iniciar();
    // Writes both files now; false when one could not be written (the reason is logged).
    bool escrever();

private:
    QPointer<Saude> m_saude;
    QString m_pastaMetricas;
    QString m_arquivoStatus;
    QTimer m_timer;
    bool m_avisado = false;
};
