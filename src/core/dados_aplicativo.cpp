/*
 * Looks up applications by their number and turns the pairing service's maps into typed records.
 * Both fromMap methods read each key through the helpers below, which check presence and type
 * before converting. The first bad field throws a TypeException, so a caller never receives a
 * half-filled record.
 */
#include "core/dados_aplicativo.h"

#include "core/exception.h"
#include "core/text_utils.h"

#include <cmath>

namespace Aplicativo {
const QList<AplicativoEnum>& values() {
    // A new enumerator must be listed here as well: without it getByValue rejects its number and
    // index returns -1.
    static const QList<AplicativoEnum> all{AplicativoEnum::dorsa, AplicativoEnum::velto,
                                           AplicativoEnum::lojaDemo, AplicativoEnum::pavo};
    return all;
}

AplicativoEnum getByValue(int v) {
    for (AplicativoEnum a : values()) {
        if (int(a) == v)
            return a;
    }
    throw TypeException(QStringLiteral("Aplicativo desconhecido: %1").arg(v));
}

int value(AplicativoEnum a) {
    return int(a);
}

int index(AplicativoEnum a) {
    return int(values().indexOf(a));
}

QString displayName(AplicativoEnum a) {
    switch (a) {
        case AplicativoEnum::dorsa:
            return QStringLiteral("Dorsa");
        case AplicativoEnum::velto:
            return QStringLiteral("Velto");
        case AplicativoEnum::lojaDemo:
            return QStringLiteral("Loja Demo");
        case AplicativoEnum::pavo:
            return QStringLiteral("Pavo");
    }
    // Reached only by a number cast to the enum without a matching enumerator; the result is then
    // a null string.
    return {};
}
}  // namespace Aplicativo

namespace {
QVariant required(const QVariantMap& map, const QString& key) {
    const QVariant v = map.value(key);
    // A missing key yields an invalid QVariant and a JSON null a null one; both count as absent.
    if (!v.isValid() || v.isNull())
        throw TypeException(QStringLiteral("Campo obrigatório ausente: %1").arg(key));
    return v;
}

QString requiredText(const QVariantMap& map, const QString& key) {
    const QVariant v = required(map, key);
    // Checked before toString, which would quietly turn a number such as 12 into "12".
    if (v.typeId() != QMetaType::QString)
        throw TypeException(QStringLiteral("Campo %1 deveria ser texto").arg(key));
    return v.toString();
}

// Absent and null both give nullopt, while an empty string is kept as a value; a wrong type still
// throws.
std::optional<QString> optionalText(const QVariantMap& map, const QString& key) {
    const QVariant v = map.value(key);
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    if (v.typeId() != QMetaType::QString)
        throw TypeException(QStringLiteral("Campo %1 deveria ser texto").arg(key));
    return v.toString();
}

// Booleans are left out on purpose of the accepted types, because QVariant would convert true to
// 1.
bool isNumber(const QVariant& v) {
    switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double:
            return true;
        default:
            return false;
    }
}

qint64 requiredInteger(const QVariantMap& map, const QString& key) {
    // 5.0 passes and returns 5; 5.5 differs from its floor and throws.
    const QVariant v = required(map, key);
    // JSON numbers arrive as doubles; a whole number is accepted, a fraction is not.
    if (!isNumber(v) || std::floor(v.toDouble()) != v.toDouble())
        throw TypeException(QStringLiteral("Campo %1 deveria ser um número inteiro").arg(key));
    return v.toLongLong();
}
}  // namespace

Vinculacao Vinculacao::fromMap(const QVariantMap& map) {
    Vinculacao v;
    v.codigo = requiredText(map, QStringLiteral("codigo"));
    const auto date =
        DateTimeUtils::parseIfNotNull(requiredText(map, QStringLiteral("dataExpiracao")));
    if (!date)
        throw TypeException(QStringLiteral("Campo dataExpiracao vazio"));
    v.dataExpiracao = *date;
    return v;
}

DadosAplicativo DadosAplicativo::fromMap(const QVariantMap& map) {
    DadosAplicativo d;
    d.idVinculacaoAplicativo = requiredText(map, QStringLiteral("IdVinculacaoAplicativo"));
    d.cpfCnpj = requiredText(map, QStringLiteral("CpfCnpj"));
    d.nomeEmpresa = requiredText(map, QStringLiteral("NomeEmpresa"));
    d.idCliente = requiredInteger(map, QStringLiteral("IdCliente"));
    // An application number with no row, such as 9, makes getByValue throw and the whole record is
    // refused.
    d.aplicativo = Aplicativo::getByValue(int(requiredInteger(map, QStringLiteral("Aplicativo"))));
    d.host = optionalText(map, QStringLiteral("Host"));
    d.porta = optionalText(map, QStringLiteral("Porta"));
    const QVariant det = map.value(QStringLiteral("Detalhes"));
    // Without Detalhes the field stays nullopt; an empty object is stored as an empty map, and a
    // list or text throws.
    if (det.isValid() && !det.isNull()) {
        if (det.typeId() != QMetaType::QVariantMap)
            throw TypeException(QStringLiteral("Campo Detalhes deveria ser um objeto"));
        d.detalhes = det.toMap();
    }
    return d;
}
