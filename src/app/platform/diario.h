#pragma once

#include <QList>
#include <QPair>
#include <QString>

// One line in the system's log with fields a technician can filter on: on Linux the
// journal, under SYSLOG_IDENTIFIER=tarvio (`journalctl -t tarvio TARVIO_CAMPO=FONTE`); on
// Windows the kiosk's own log only.
struct CampoDoDiario {
    QString nome;  // upper case, as the journal wants: "TARVIO_CAMPO"
    QString valor;
};
void escreverNoDiario(const QString& mensagem, const QList<CampoDoDiario>& campos);
