#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// What a subcommand printed and how it ended.
struct SaidaDoComando {
    QByteArray saida;  // standard output
    QString erro;      // standard error
    int codigo = 0;
};

// `tarvio status [--json]`: the health model the running kiosk last wrote (status.json in
// the data folder) and today's availability from the database, for a technician at the PC or
// over SSH. Exit code 0 when the kiosk answers, 1 when it cannot or its state is stale (not
// written for 3 intervals: the kiosk is stopped or frozen), 3 when there is no state at all.
SaidaDoComando comandoStatus(const QStringList& argumentos, const QDateTime& agora);

// `tarvio relatorio --de DATA --ate DATA [--formato csv|html] [--saida ARQUIVO]`: the
// availability per day, as CSV or a printable page. Dates as 2027-01-31 or 31/01/2027.
SaidaDoComando comandoRelatorio(const QStringList& argumentos);

// Whether the command line asks for one of these (its second word).
bool ehComandoDeSaude(const QStringList& argumentos);
// Runs it: `argumentos` is the whole command line, the program name first.
SaidaDoComando executarComandoDeSaude(const QStringList& argumentos);
