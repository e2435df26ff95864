#include "core/cpf_cnpj_formatter.h"

#include "core/text_utils.h"

QString MaskFormatter::format(const QString& text) const {
    const QString digits = extractNumbers(text).left(capacity());
    QString out;
    int next = 0;
    for (const QChar m : m_mask) {
        if (next >= digits.size())
            break;
        if (m == u'#')
            out += digits.at(next++);
        else
            out += m;
    }
    return out;
}

CpfCnpjTextInputFormatter::CpfCnpjTextInputFormatter() : m_formatter(cpfMask) {}

QString CpfCnpjTextInputFormatter::formatEditUpdate(const QString& oldValue,
                                                    const QString& newValue) {
    Q_UNUSED(oldValue);
    if (!m_changingMask) {
        m_changingMask = true;
        const int count = int(extractNumbers(newValue).size());
        m_formatter = MaskFormatter(count < 12 ? cpfMask : cnpjMask);
        m_changingMask = false;
    }
    return m_formatter.format(newValue);
}

namespace InputMasked {
CpfCnpjTextInputFormatter cnpjCpf() {
    return CpfCnpjTextInputFormatter();
}
}  // namespace InputMasked
