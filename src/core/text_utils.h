#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

// Formatting and text helpers shared by every screen and record.

// 1234.5 -> "R$ 1.234,50" (pt_BR, no-break space after the symbol, two decimals).
QString money(double value);

// The digits of a text, in order; "" for a missing or blank text.
QString extractNumbers(const QString& text);

// A CPF or CNPJ as it travels to the pairing service and the cloud API, without its mask:
// a CNPJ of the alphanumeric form (twelve digits or letters, at least one letter, then the
// two check digits; lower case read as upper) as its 14 characters in upper case, anything
// else as its digits (extractNumbers).
QString extractDocumento(const QString& text);

bool isNullOrWhiteSpace(const QString& text);
inline bool notIsNullOrWhiteSpace(const QString& text) {
    return !isNullOrWhiteSpace(text);
}

// The text, or none when it is blank (a host or port left empty, for instance).
inline std::optional<QString> textoOuNada(const QString& text) {
    if (isNullOrWhiteSpace(text))
        return std::nullopt;
    return text;
}

template <typename T>
std::optional<T> firstOrNull(const QList<T>& list) {
    if (list.isEmpty())
        return std::nullopt;
    return list.first();
}

template <typename T, typename Pred>
std::optional<T> findOrNull(const QList<T>& list, Pred test) {
    for (const T& item : list) {
        if (test(item))
            return item;
    }
    return std::nullopt;
}

namespace DateTimeUtils {
// ISO-8601 text to local time; none for blank text. Throws TypeException for text that
// is not a date-time.
std::optional<QDateTime> parseIfNotNull(const QString& text);
// Local date-time as stored: "yyyy-MM-ddTHH:mm:ss.zzz" without a zone designator.
QString toText(const QDateTime& value);
}  // namespace DateTimeUtils

// A version-1 (time-based) UUID in lower-case hyphenated form.
QString uuidV1();

// A CPF or CNPJ for the log: the first digits and the check digits only
// ("45.997.***/****-53", "529.***.***-25"); any other text keeps only its last two
// characters. Mask characters in the input are allowed.
QString mascararDocumento(const QString& documento);

// The text without control and formatting characters (NUL, BEL, line breaks, the
// right-to-left override...): what a peer sends must not reorder or hide what a screen or
// the log shows next to it.
QString semControles(const QString& text);
