#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

// What the kiosk keeps about the settings password: a salted slow hash of the last password
// the management system accepted (to prove staff while that system cannot be reached) and
// the count of refused passwords with the wait they earned. One row at most.
struct SenhaLocalRegistro {
    QByteArray sal;
    QByteArray hash;  // empty: no password accepted yet on this kiosk
    int iteracoes = 0;
    // The pairing under which the password was accepted; another pairing does not trust it.
    QString idVinculacao;
    int falhas = 0;          // refused passwords in a row
    QDateTime bloqueadoAte;  // UTC; invalid while no wait applies
    // The wait that bloqueadoAte was set with: a clock set back cannot stretch it.
    int esperaS = 0;
};

class SenhaLocalRepository {
public:
    static inline const QString tableName = QStringLiteral("senha_local");

    // The stored row, or an empty record when there is none.
    static SenhaLocalRegistro ler();
    static void salvarVerificador(const QByteArray& sal, const QByteArray& hash, int iteracoes,
                                  const QString& idVinculacao);
    static void salvarTentativas(int falhas, const QDateTime& bloqueadoAte, int esperaS);
};
