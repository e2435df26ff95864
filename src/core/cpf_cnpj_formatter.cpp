/*
 * Formats a CPF or CNPJ while it is being typed. On each edit formatEditUpdate picks the mask from
 * the new text alone, then MaskFormatter::format rebuilds the whole text from its bare characters,
 * so separators already in the field are discarded and placed afresh. Masks with an 'X' go through
 * formatarAlfanumerico, the others through the digit loop.
 */
#include "core/cpf_cnpj_formatter.h"

#include "core/text_utils.h"

namespace {
// Digits and ASCII letters, the letters raised to upper case.
QString alfanumericos(const QString& text) {
    QString out;
    for (const QChar c : text) {
        char16_t u = c.unicode();
        if (u >= u'a' && u <= u'z')
            u = char16_t(u - u'a' + u'A');
        if ((u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9'))
            out += QChar(u);
    }
    return out;
}

bool temLetra(const QString& text) {
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z'))
            return true;
    }
    return false;
}

// Separators wait because the characters left may all be letters that the final '#' places refuse:
// "12ABC34501DEXY" gives "12.ABC.345/01DE", with no dangling '-'.
QString formatarAlfanumerico(const QString& mask, const QString& text) {
    const QString chars = alfanumericos(text);
    QString out;
    QString separadores;  // held until a character lands after them
    qsizetype next = 0;
    for (const QChar m : mask) {
        if (m != u'#' && m != u'X') {
            separadores += m;
            continue;
        }
        // A letter where only a digit fits is dropped, as a mask field refuses it.
        while (m == u'#' && next < chars.size() && !chars.at(next).isDigit())
            ++next;
        if (next >= chars.size())
            break;
        out += separadores;
        separadores.clear();
        out += chars.at(next++);
    }
    return out;
}
}  // namespace

QString MaskFormatter::format(const QString& text) const {
    if (m_mask.contains(u'X'))
        return formatarAlfanumerico(m_mask, text);
    const QString digits = extractNumbers(text).left(capacity());
    QString out;
    int next = 0;
    for (const QChar m : m_mask) {
        // Stopping before the next separator keeps "123" from becoming "123.", which would put the
        // dot back each time the user erased it.
        if (next >= digits.size())
            break;
        if (m == u'#')
            out += digits.at(next++);
        else
            out += m;
    }
    return out;
}

CpfCnpjTextInputFormatter::CpfCnpjTextInputFormatter(Caracteres caracteres)
    : m_caracteres(caracteres), m_formatter(cpfMask) {}

QString CpfCnpjTextInputFormatter::formatEditUpdate(const QString& oldValue,
                                                    const QString& newValue) {
    Q_UNUSED(oldValue);
    if (!m_changingMask) {
        m_changingMask = true;
        if (m_caracteres == Caracteres::alfanumericos && temLetra(newValue)) {
            m_formatter = MaskFormatter(cnpjAlfanumericoMask);
        } else {
            // Eleven digits give "123.456.789-01"; a twelfth regroups them as "12.345.678/9012",
            // and erasing it brings the CPF mask back.
            const int count = int(extractNumbers(newValue).size());
            m_formatter = MaskFormatter(count < 12 ? cpfMask : cnpjMask);
        }
        m_changingMask = false;
    }
    return m_formatter.format(newValue);
}

namespace InputMasked {
CpfCnpjTextInputFormatter cnpjCpf() {
    return CpfCnpjTextInputFormatter();
}

CpfCnpjTextInputFormatter cnpjCpfAlfanumerico() {
    return CpfCnpjTextInputFormatter(CpfCnpjTextInputFormatter::Caracteres::alfanumericos);
}
}  // namespace InputMasked
