/*
 * Converts pairing records to table rows and back, and answers getAll and getFirst from one list
 * shared by the whole process. Both go through vigentes, which compares the database's current
 * write mark with the one stored beside the list and repeats the full read when they differ. A
 * mutex guards the shared mark and list.
 */
#include "core/vinculacao_repository_local.h"

#include <QMutex>

namespace {
// A null QString binds as SQL NULL; required text columns take "" instead.
QVariant text(const QString& value) {
    return QVariant(value.isNull() ? QStringLiteral("") : value);
}
}  // namespace

Row VinculacaoRepositoryLocal::toMap(const VinculacaoModel& r) const {
    const DadosAplicativo& d = r.dadosAplicativo;
    // A typed null, so an absent host or porta is stored as SQL NULL while a present but empty one
    // is stored as "".
    const QVariant nullText{QMetaType(QMetaType::QString)};
    Row row = baseToMap(r.base);
    row << qMakePair(QStringLiteral("nome_aplicativo"), text(r.nomeAplicativo))
        << qMakePair(QStringLiteral("cpf_cnpj"), text(d.cpfCnpj))
        << qMakePair(QStringLiteral("nome_empresa"), text(d.nomeEmpresa))
        << qMakePair(QStringLiteral("id_cliente"), QVariant(d.idCliente))
        << qMakePair(QStringLiteral("aplicativo"), QVariant(Aplicativo::value(d.aplicativo)))
        << qMakePair(QStringLiteral("host"), d.host ? text(*d.host) : nullText)
        << qMakePair(QStringLiteral("porta"), d.porta ? text(*d.porta) : nullText)
        << qMakePair(QStringLiteral("servidor_local"), QVariant(r.servidorLocal ? 1 : 0))
        << qMakePair(QStringLiteral("id_vinculacao_aplicativo"), text(d.idVinculacaoAplicativo));
    return row;
}

VinculacaoModel VinculacaoRepositoryLocal::fromMap(const QVariantMap& row) const {
    VinculacaoModel m;
    m.base = baseFromMap(row);
    m.nomeAplicativo = textColumn(row, QStringLiteral("nome_aplicativo"));
    DadosAplicativo& d = m.dadosAplicativo;
    d.cpfCnpj = textColumn(row, QStringLiteral("cpf_cnpj"));
    d.nomeEmpresa = textColumn(row, QStringLiteral("nome_empresa"));
    d.idVinculacaoAplicativo = textColumn(row, QStringLiteral("id_vinculacao_aplicativo"));
    d.idCliente = integerColumn(row, QStringLiteral("id_cliente"));
    d.aplicativo = Aplicativo::getByValue(int(integerColumn(row, QStringLiteral("aplicativo"))));
    d.host = optionalTextColumn(row, QStringLiteral("host"));
    d.porta = optionalTextColumn(row, QStringLiteral("porta"));
    // Mirrors the 1 or 0 written by toMap; a number other than 1 reads as false.
    m.servidorLocal = integerColumn(row, QStringLiteral("servidor_local")) == 1;
    return m;
}

namespace {
struct Lidas {
    QMutex trava;
    std::optional<DatabaseLocal::MarcaDeEscrita> marca;
    QList<VinculacaoModel> vinculacoes;
};
Lidas& lidas() {
    static Lidas l;
    return l;
}
}  // namespace

QList<VinculacaoModel> VinculacaoRepositoryLocal::vigentes() const {
    // Taken before the read on purpose: if a write moves the mark from A to B meanwhile, the list
    // is stored under A and the next call, seeing B, reads again. A mark taken afterwards could
    // pass old rows off as current.
    const std::optional<DatabaseLocal::MarcaDeEscrita> marca = DatabaseLocal::marcaDeEscrita();
    Lidas& l = lidas();
    {
        const QMutexLocker trava(&l.trava);
        // With no mark the copy cannot be proved current, and two empty marks would compare equal,
        // hence the first test.
        if (marca && l.marca == marca)
            return l.vinculacoes;
    }
    // A row that cannot be read throws here every time, as it would without the copy.
    QList<VinculacaoModel> vinculacoes = getFullNow({}, {});
    // The lock is not held during the read, so a slow one does not block other callers.
    const QMutexLocker trava(&l.trava);
    l.marca = marca;
    l.vinculacoes = vinculacoes;
    return vinculacoes;
}

QList<VinculacaoModel> VinculacaoRepositoryLocal::getAll() {
    return vigentes();
}

std::optional<VinculacaoModel> VinculacaoRepositoryLocal::getFirst() {
    return firstOrNull(vigentes());
}
