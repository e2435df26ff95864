/*
 * Keeps the settings password record in row 1 of senha_local. The two writers share that row but
 * update separate columns: saving a verifier leaves the refusal count and the wait alone, and
 * saving attempts leaves the verifier alone. Each first makes sure the row exists, because an
 * UPDATE on a missing row would change nothing and raise no error. ler() joins both halves into
 * one record.
 */
#include "core/senha_local_repository.h"

#include "core/database_local.h"

#include <QFile>
#include <QSqlQuery>

namespace {

// The row exists once anything was written; both writers start from it.
void garantirLinha(QSqlQuery& q) {
    execOrThrow(q, QStringLiteral("INSERT OR IGNORE INTO senha_local (id) VALUES (1)"));
}

}  // namespace

SenhaLocalRegistro SenhaLocalRepository::ler() {
    QSqlQuery q(DatabaseLocal().open());
    q.setForwardOnly(true);
    execOrThrow(q, QStringLiteral("SELECT sal, hash, iteracoes, id_vinculacao, falhas, "
                                  "bloqueado_ate, espera_s FROM senha_local WHERE id = 1"));
    SenhaLocalRegistro r;
    // No row yet gives the defaults: empty hash, no refusals and an invalid bloqueadoAte, the same
    // as a kiosk with no wait.
    if (!q.next())
        return r;
    r.sal = q.value(0).toByteArray();
    r.hash = q.value(1).toByteArray();
    r.iteracoes = q.value(2).toInt();
    r.idVinculacao = q.value(3).toString();
    r.falhas = q.value(4).toInt();
    // NULL reads as empty text, which leaves bloqueadoAte invalid.
    const QString ate = q.value(5).toString();
    if (!ate.isEmpty())
        r.bloqueadoAte = QDateTime::fromString(ate, Qt::ISODateWithMs).toUTC();
    r.esperaS = q.value(6).toInt();
    return r;
}

void SenhaLocalRepository::salvarVerificador(const QByteArray& sal, const QByteArray& hash,
                                             int iteracoes, const QString& idVinculacao) {
    DatabaseLocal banco;
    QSqlQuery q(banco.open());
    garantirLinha(q);
    execOrThrow(q,
                QStringLiteral("UPDATE senha_local SET sal = ?, hash = ?, iteracoes = ?, "
                               "id_vinculacao = ? WHERE id = 1"),
                {sal, hash, iteracoes, idVinculacao});
    // The file now holds a password verifier: only the kiosk's user may read it.
    QFile::setPermissions(banco.getPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void SenhaLocalRepository::salvarTentativas(int falhas, const QDateTime& bloqueadoAte,
                                            int esperaS) {
    QSqlQuery q(DatabaseLocal().open());
    garantirLinha(q);
    // Stored as UTC text with milliseconds, the format ler() parses: 12:00:00.250 at -03:00
    // becomes 15:00:00.250Z. An invalid date goes in as a NULL of string type, which clears an
    // earlier wait.
    const QVariant ate = bloqueadoAte.isValid()
                             ? QVariant(bloqueadoAte.toUTC().toString(Qt::ISODateWithMs))
                             : QVariant(QMetaType(QMetaType::QString));
    execOrThrow(q,
                QStringLiteral("UPDATE senha_local SET falhas = ?, bloqueado_ate = ?, espera_s = ? "
                               "WHERE id = 1"),
                {falhas, ate, esperaS});
}
