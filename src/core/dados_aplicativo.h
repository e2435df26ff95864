#pragma once

#include <QtQml/qqmlregistration.h>
#include <QDateTime>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <optional>

// The management system a store uses. The numeric value is used on the wire and in the
// local database, and picks the price source (TabelaDeFontes).
namespace AplicativoEnumNs {
Q_NAMESPACE
QML_NAMED_ELEMENT(AplicativoEnum)
enum class AplicativoEnum {
    dorsa = 1,     // on-premises ERP, PostgreSQL database on the store's network
    velto = 2,     // cloud ERP, REST API in the cloud or on a store server
    lojaDemo = 3,  // demonstration source with three fixed products
    pavo = 4,      // another application of the maker; not a price source
};
Q_ENUM_NS(AplicativoEnum)
}  // namespace AplicativoEnumNs
using AplicativoEnumNs::AplicativoEnum;

namespace Aplicativo {
// Rows in enumeration order.
const QList<AplicativoEnum>& values();
// Throws TypeException ("no such element") for a value with no row.
AplicativoEnum getByValue(int value);
int value(AplicativoEnum a);
int index(AplicativoEnum a);
QString displayName(AplicativoEnum a);  // "Dorsa", "Velto", "Loja Demo", "Pavo"
}  // namespace Aplicativo

// The application that asks the pairing service for a code.
enum class AplicativoVinculadoEnum { ombrel = 3 };
namespace AplicativoVinculado {
inline int value(AplicativoVinculadoEnum a) {
    return int(a);
}
inline QString displayName(AplicativoVinculadoEnum) {
    return QStringLiteral("Ombrel");
}
}  // namespace AplicativoVinculado

// A pairing code as the pairing service sends it.
struct Vinculacao {
    QString codigo;
    QDateTime dataExpiracao;

    // Throws TypeException for a missing or mistyped key.
    static Vinculacao fromMap(const QVariantMap& map);
};

// The pairing data pushed by the pairing service.
struct DadosAplicativo {
    QString idVinculacaoAplicativo;
    QString cpfCnpj;
    QString nomeEmpresa;
    qint64 idCliente = 0;
    AplicativoEnum aplicativo = AplicativoEnum::velto;
    std::optional<QString> host;
    std::optional<QString> porta;
    std::optional<QVariantMap> detalhes;

    // Keys as on the wire ("IdVinculacaoAplicativo", "CpfCnpj", ...). Throws TypeException.
    static DadosAplicativo fromMap(const QVariantMap& map);
};
