/*
 * Turns values into the text that screens, records and the log use, and reads some of it back.
 * Document numbers are first reduced to bare characters by extractDocumento, whose result
 * mascararDocumento measures to choose a mask. Dates are written as local time without a zone, and
 * parsing reads such text as local again.
 */
#include "core/text_utils.h"

#include "core/exception.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTimeZone>
#include <cmath>

#if defined(Q_OS_WIN)
#include <rpc.h>
#else
#include <uuid/uuid.h>
#endif

// Negative halves move away from zero too: -0.125 becomes -13 cents, as 0.125 becomes 13.
QString money(double value) {
    static const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    // Round half away from zero on the cents first, so 0.125 shows as 0,13 rather than
    // whatever the binary value happens to round to.
    const double cents = std::round(value * 100.0) / 100.0;
    return brazil.toCurrencyString(cents, QStringLiteral("R$"), 2).trimmed();
}

QString extractNumbers(const QString& text) {
    if (isNullOrWhiteSpace(text))
        return {};
    // Without the Unicode option \d matches ASCII digits only; "ab12-3" gives "123".
    static const QRegularExpression digits(QStringLiteral("(\\d+)"));
    QString out;
    auto it = digits.globalMatch(text);
    while (it.hasNext())
        out += it.next().captured(1);
    return out;
}

QString extractDocumento(const QString& text) {
    QString caracteres;
    bool temLetra = false;
    for (const QChar c : text) {
        // ASCII only: QChar::toUpper would turn a few other letters ("ſ", "ı") into ones.
        char16_t u = c.unicode();
        if (u >= u'a' && u <= u'z')
            u = char16_t(u - u'a' + u'A');
        if (u >= u'A' && u <= u'Z') {
            temLetra = true;
            caracteres += QChar(u);
        } else if (u >= u'0' && u <= u'9') {
            caracteres += QChar(u);
        }
    }
    // Letters count only in the alphanumeric CNPJ form: any other text keeps reading as
    // its digits, as it did before that form existed.
    static const QRegularExpression cnpj(QStringLiteral("^[0-9A-Z]{12}[0-9]{2}$"));
    // "12.abc.345/01de-35" gives "12ABC34501DE35". "CNPJ 12.345.678/0001-90" collects 18
    // characters, fails the pattern and falls through to its 14 digits.
    if (temLetra && cnpj.match(caracteres).hasMatch())
        return caracteres;
    return extractNumbers(text);
}

bool isNullOrWhiteSpace(const QString& text) {
    return text.trimmed().isEmpty();
}

namespace DateTimeUtils {

std::optional<QDateTime> parseIfNotNull(const QString& text) {
    if (isNullOrWhiteSpace(text))
        return std::nullopt;
    const QString trimmed = text.trimmed();
    QDateTime dt = QDateTime::fromString(trimmed, Qt::ISODateWithMs);
    if (!dt.isValid()) {
        // Six-digit fractions ("...:05.123456") are valid ISO-8601 that Qt does not read;
        // keep the milliseconds.
        static const QRegularExpression micro(
            QStringLiteral("^(.*T\\d{2}:\\d{2}:\\d{2}\\.\\d{3})\\d+(.*)$"));
        // The second group keeps the zone: "05.123456Z" becomes "05.123Z". Without it, a UTC time
        // would be read as local.
        const auto m = micro.match(trimmed);
        if (m.hasMatch())
            dt = QDateTime::fromString(m.captured(1) + m.captured(2), Qt::ISODateWithMs);
    }
    if (!dt.isValid())
        throw TypeException(QStringLiteral("Data inválida: %1").arg(trimmed));
    return dt.toLocalTime();
}

QString toText(const QDateTime& value) {
    // Converts before formatting because the text has no zone to say which clock it means.
    return value.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

}  // namespace DateTimeUtils

QString uuidV1() {
#if defined(Q_OS_WIN)
    UUID id;
    UuidCreateSequential(&id);
    RPC_CSTR text = nullptr;
    UuidToStringA(&id, &text);
    // Copies the text before the RPC runtime's buffer is released below.
    const QString out = QString::fromLatin1(reinterpret_cast<const char*>(text)).toLower();
    RpcStringFreeA(&text);
    return out;
#else
    uuid_t id;
    uuid_generate_time(id);
    // 36 characters plus the terminating NUL.
    char text[37];
    uuid_unparse_lower(id, text);
    return QString::fromLatin1(text);
#endif
}

QString mascararDocumento(const QString& documento) {
    const QString d = extractDocumento(documento);
    if (d.size() == 14)
        return d.left(2) + QLatin1Char('.') + d.mid(2, 3) + QStringLiteral(".***/****-") +
               d.right(2);
    if (d.size() == 11)
        return d.left(3) + QStringLiteral(".***.***-") + d.right(2);
    // Cleaned before measuring, so invisible characters neither count nor reach the log.
    const QString limpo = semControles(documento).trimmed();
    // Up to two characters are hidden whole, since the last two would reveal everything; this also
    // keeps the count below positive.
    if (limpo.size() <= 2)
        return QString(limpo.size(), QLatin1Char('*'));
    return QString(limpo.size() - 2, QLatin1Char('*')) + limpo.right(2);
}

QString semControles(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const QChar::Category cat = c.category();
        // Dropped, not replaced by a space: "a", tab, "b" gives "ab". Surrogates have another
        // category, so emoji pass through whole.
        if (cat == QChar::Other_Control || cat == QChar::Other_Format ||
            cat == QChar::Separator_Line || cat == QChar::Separator_Paragraph)
            continue;
        out.append(c);
    }
    return out;
}
