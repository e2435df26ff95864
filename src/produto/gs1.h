#pragma once

#include <QDate>
#include <QString>
#include <optional>

// What the kiosk reads from a GS1 element string (GS1 DataMatrix, GS1 QR, GS1-128) as a
// 2D scanner in keyboard mode types it.
struct LeituraGs1 {
    QString gtin;                   // AI (01): the 14 digits, check digit verified
    std::optional<QString> lote;    // AI (10)
    std::optional<QDate> validade;  // AI (17); day "00" is the month's last day

    // The GTIN as the store's systems know it: a GTIN-14 with a leading zero is the
    // 13-digit EAN; any other as it is.
    QString codigoBarra() const;
};

namespace Gs1 {
// The group separator (ASCII 29) that ends a variable-length field in a raw element string.
inline constexpr QChar separador{char16_t(0x1d)};

// Reads an element string in any of the forms a keyboard-mode scanner types: after a
// symbology identifier ("]d2", "]Q3", "]C1", "]e0"), in parentheses
// ("(01)07891000100103(17)271231(10)L23") or raw with the separator between fields.
// None when the text is not such a string, is malformed, or holds no valid AI (01).
// `hoje` settles the century of a two-digit year (the GS1 sliding window).
std::optional<LeituraGs1> ler(const QString& texto, QDate hoje = QDate::currentDate());
}  // namespace Gs1
