#pragma once

#include <QDate>
#include <QString>
#include <optional>

// What the kiosk reads from a GS1 element string (GS1 DataMatrix, GS1 QR, GS1-128) as a
// 2D scanner in keyboard mode types it.
struct LeituraGs1 {
    QString gtin;                      // AI (01): the 14 digits, check digit verified
    std::optional<QString> lote;       // AI (10), at most 20 characters
    std::optional<QDate> validade;     // AI (17); day "00" is the month's last day
    std::optional<QDate> consumirAte;  // AI (15), best before; day "00" as above

    // The GTIN as the store's systems know it: the shortest form it really is. A GTIN-14
    // padded with zeros is a GTIN-8 (six leading zeros), else a UPC-A (two), else an EAN-13
    // (one); any other GTIN-14 stays as it is.
    QString codigoBarra() const;
};

namespace Gs1 {
// The group separator (ASCII 29) that ends a variable-length field in a raw element string.
inline constexpr QChar separador{char16_t(0x1d)};

// A scanner with its "AIM ID" prefix on starts every read with a symbology identifier:
// "]" + a letter + a digit ("]E0" EAN-13, "]d2" GS1 DataMatrix, ...). The text without it;
// any other text as it is.
QString semIdentificador(const QString& texto);

// Reads an element string in any of the forms a keyboard-mode scanner types: after a GS1
// symbology identifier ("]d2", "]Q3", "]C1", "]e0", "]J1"), in parentheses
// ("(01)07891000100103(17)271231(10)L23", spaces between fields allowed), raw with the
// separator between fields, or raw without any separator when it starts with an AI (01)
// whose check digit holds and every field after it is a known AI (the last field of a
// DataMatrix needs no separator, so many reads look like "0107891000100103" "17271231"
// "10L23" run together). None when the text is not such a string, is malformed, or holds no
// valid AI (01); a read after another symbology's identifier is a plain code.
// `hoje` settles the century of a two-digit year (the GS1 sliding window).
std::optional<LeituraGs1> ler(const QString& texto, QDate hoje = QDate::currentDate());
}  // namespace Gs1
