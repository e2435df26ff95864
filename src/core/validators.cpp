/*
 * Judges typed CPF/CNPJ text by reducing it to its document characters and recomputing both check
 * digits. CnpjCpfValidator picks which of the two rules applies, and InputValidator runs the blank
 * check first when required, then its list in order. Length is tested before a digit is read by
 * position.
 */
#include "core/validators.h"

#include "core/text_utils.h"

namespace {
int digitAt(const QString& digits, int i) {
    return digits.at(i).digitValue();
}

bool allEqual(const QString& digits) {
    for (const QChar c : digits) {
        if (c != digits.front())
            return false;
    }
    return true;
}

// A letter can only be part of an alphanumeric CNPJ: it is never a mask character.
bool temLetra(const QString& value) {
    for (const QChar c : value) {
        const char16_t u = c.unicode();
        if ((u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z'))
            return true;
    }
    return false;
}

// Each character weighs its ASCII code minus 48: digits keep their value, "A" is 17.
int valorCnpj(QChar c) {
    return c.isDigit() ? c.digitValue() : int(c.unicode()) - int(u'0');
}

// Weights run from the right, 2 to 9 and round again: 112223330001 sums to 102, 102 % 11 is 3, so
// the digit is 8.
int cnpjDigit(const QString& digits, int count) {
    int sum = 0;
    int weight = 2;
    for (int i = count - 1; i >= 0; --i) {
        sum += valorCnpj(digits.at(i)) * weight;
        weight = weight == 9 ? 2 : weight + 1;
    }
    const int r = sum % 11;
    return r < 2 ? 0 : 11 - r;
}

// Weights fall from count + 1 to 2: 111444777 sums to 162, and 1620 % 11 gives 3.
int cpfDigit(const QString& digits, int count) {
    int sum = 0;
    for (int i = 0; i < count; ++i)
        sum += digitAt(digits, i) * (count + 1 - i);
    const int r = (sum * 10) % 11;
    return r == 10 ? 0 : r;
}
}  // namespace

bool RequiredValidator::hasError(const QString& value) const {
    return isNullOrWhiteSpace(value);
}

bool CpfValidator::hasError(const QString& value) const {
    if (value.isEmpty())
        return false;
    const QString digits = extractNumbers(value);
    // Equal digits need their own test because they satisfy the arithmetic: nine ones sum to 54,
    // and 540 % 11 is 1.
    if (digits.size() < 11 || allEqual(digits))
        return true;
    return cpfDigit(digits, 9) != digitAt(digits, 9) || cpfDigit(digits, 10) != digitAt(digits, 10);
}

bool CnpjValidator::hasError(const QString& value) const {
    if (value.isEmpty())
        return false;
    if (temLetra(value)) {
        // extractDocumento keeps the letters only for the alphanumeric form.
        const QString cnpj = extractDocumento(value);
        // Text that misses the alphanumeric form comes back as digits alone, so the letter test
        // refuses it even when 14 digits remain.
        if (cnpj.size() != 14 || !temLetra(cnpj))
            return true;
        return cnpjDigit(cnpj, 12) != digitAt(cnpj, 12) || cnpjDigit(cnpj, 13) != digitAt(cnpj, 13);
    }
    const QString digits = extractNumbers(value);
    bool allZero = true;
    for (const QChar c : digits)
        allZero = allZero && c == u'0';
    // Zeros alone would pass the arithmetic: a sum of 0 gives check digit 0.
    if (allZero || digits.size() < 14)
        return true;
    return cnpjDigit(digits, 12) != digitAt(digits, 12) ||
           cnpjDigit(digits, 13) != digitAt(digits, 13);
}

bool CnpjCpfValidator::hasError(const QString& value) const {
    // A CPF is digits only: with a letter the value can only be a CNPJ.
    if (temLetra(value))
        return CnpjValidator().hasError(value);
    const QString digits = extractNumbers(value);
    if (digits.isEmpty())
        return false;
    // 12 or 13 digits go to the CNPJ check and fail there on length.
    if (digits.size() < 12)
        return CpfValidator().hasError(digits);
    return CnpjValidator().hasError(digits);
}

InputValidator::InputValidator(QList<std::shared_ptr<Validator>> validators, bool required)
    : m_validators(std::move(validators)), m_required(required) {}

std::optional<QString> InputValidator::validate(const QString& value) const {
    RequiredValidator required;
    if (m_required && required.hasError(value))
        return required.getMessage();
    for (const auto& v : m_validators) {
        if (v->hasError(value))
            return v->getMessage();
    }
    return std::nullopt;
}
