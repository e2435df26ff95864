#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QDateTime>
#include <QString>
#include <functional>

#include "core/exception.h"

// A password check refused before it was made: too many wrong passwords, wait.
class SenhaEmEsperaException : public Exception {
public:
    explicit SenhaEmEsperaException(int segundos)
        : Exception(QStringLiteral("Aguarde %1 s para tentar de novo.").arg(segundos)),
          m_segundos(segundos) {}
    int segundos() const { return m_segundos; }

private:
    int m_segundos;
};

// The management system cannot be reached and this kiosk holds no verifier of a password
// it accepted: staff cannot be proven; a new pairing is the way to a new address.
class SemVerificadorException : public Exception {
public:
    SemVerificadorException()
        : Exception(QStringLiteral(
              "O servidor não responde e este terminal ainda não tem uma senha conferida por "
              "ele. Para informar outro endereço do servidor, vincule o terminal novamente.")) {}
};

// Another check is still under way: this one was not made.
class SenhaEmVerificacaoException : public Exception {
public:
    SenhaEmVerificacaoException() : Exception(QStringLiteral("Verificando a senha...")) {}
};

// Guards the settings password on this kiosk: one check at a time, a growing wait after
// wrong passwords (kept in the local database, so neither reopening the screen nor a restart
// resets it), and a salted slow hash of the last password the management system accepted,
// which proves staff while that system cannot be reached.
class ProtecaoSenha {
public:
    static constexpr int falhasSemEspera = 3;
    static constexpr int primeiraEsperaS = 30;
    static constexpr int esperaMaximaS = 3600;
    // PBKDF2-HMAC-SHA256 rounds for a new verifier: about 50 ms here, 50 to 150 ms on a store PC,
    // run off the UI thread.
    static constexpr int iteracoes = 200000;

    using Relogio = std::function<QDateTime()>;
    // Asks the management system; fails with SenhaInvalidaException when it refuses.
    using Checagem = std::function<QCoro::Task<>(QString senha)>;

    explicit ProtecaoSenha(Relogio relogio = &QDateTime::currentDateTimeUtc);

    // The wait earned by `falhas` wrong passwords in a row: none for the first ones, then
    // doubling from primeiraEsperaS up to esperaMaximaS.
    static int esperaAposFalhas(int falhas);
    // Seconds left before the next check may be made; 0 when it may be made now.
    int esperaRestanteS() const;
    static bool emVerificacao();

    // Checks `senha` through `checagem`. Accepted: the wrong-password count is reset and the
    // local verifier replaced. Refused: counted. When the management system cannot be
    // reached, the local verifier of the same pairing decides; without one the failure
    // says how to go on. Fails with SenhaEmEsperaException / SenhaEmVerificacaoException
    // without checking anything.
    QCoro::Task<> validar(QString senha, QString idVinculacao, Checagem checagem);

    static QByteArray derivar(const QString& senha, const QByteArray& sal, int iteracoes);

private:
    void registrarFalha();
    void registrarAcerto();

    Relogio m_relogio;
};
