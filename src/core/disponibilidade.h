#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>

class QSqlDatabase;
class Saude;

// One day of the kiosk's availability: the proof a store shows an inspector that its price
// checker was working.
struct DisponibilidadeDia {
    QDate dia;
    int minutosLigado = 0;      // minutes the kiosk was running
    int minutosDisponivel = 0;  // of those, minutes it was able to answer a lookup
    int consultas = 0;          // lookups answered (found or not)
    int naoEncontrados = 0;
    int falhas = 0;             // lookups that failed
    QMap<QString, int> causas;  // each failure's text and how often it happened
};

// The table `disponibilidade`, one row per day, kept for at least 13 months.
class DisponibilidadeRepositoryLocal {
public:
    static inline const QString tableName = QStringLiteral("disponibilidade");
    // 13 months and a little: a year's inspection plus the month it is made in.
    static constexpr int diasGuardados = 400;
    // Different failure texts kept per day; the rest count under "outras".
    static constexpr int causasPorDia = 20;

    // Adds `parcial` (its minutes, counts and causes) to the day's row, creating it.
    void somar(const DisponibilidadeDia& parcial);
    QList<DisponibilidadeDia> listar(QDate de, QDate ate);
    // The same from a database file opened read only (`tarvio relatorio`, `tarvio status`,
    // beside a running kiosk). Throws DatabaseException with the reason.
    static QList<DisponibilidadeDia> listarDoArquivo(const QString& caminho, QDate de, QDate ate);
    // Drops the days older than diasGuardados before `hoje`.
    void apagarAntigos(QDate hoje);

private:
    static QList<DisponibilidadeDia> listar(const QSqlDatabase& db, QDate de, QDate ate);
};

// Counts each minute the kiosk runs, and whether it could answer, into the day's row; the
// lookups of the minute go with it, so the database is written once a minute, not per scan.
class RegistroDisponibilidade : public QObject {
    Q_OBJECT
public:
    using Relogio = std::function<QDateTime()>;
    RegistroDisponibilidade(Saude* saude, int minutoMs = 60000, Relogio relogio = {},
                            QObject* parent = nullptr);

    // One minute has passed: saved at once (the timer calls this; tests call it directly).
    void registrarMinuto();
    void iniciar();

private:
    QPointer<Saude> m_saude;
    Relogio m_relogio;
    QTimer m_timer;
    DisponibilidadeDia m_pendente;
    // Unavailable at any moment of the minute: the minute does not count as available.
    bool m_caiuNoMinuto = false;
    QDate m_ultimaLimpeza;
};

// The report an inspector or a manager reads.
namespace RelatorioDisponibilidade {
QString csv(const QList<DisponibilidadeDia>& dias);
// One printable page: the kiosk's company, the period and a row per day.
QString html(const QList<DisponibilidadeDia>& dias, QDate de, QDate ate, const QString& empresa);
}  // namespace RelatorioDisponibilidade
