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

int cnpjDigit(const QString& digits, int count) {
    int sum = 0;
    int weight = 2;
    for (int i = count - 1; i >= 0; --i) {
        sum += digitAt(digits, i) * weight;
        weight = weight == 9 ? 2 : weight + 1;
    }
    const int r = sum % 11;
    return r < 2 ? 0 : 11 - r;
}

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
    if (digits.size() < 11 || allEqual(digits))
        return true;
    return cpfDigit(digits, 9) != digitAt(digits, 9) || cpfDigit(digits, 10) != digitAt(digits, 10);
}

bool CnpjValidator::hasError(const QString& value) const {
    if (value.isEmpty())
        return false;
    const QString digits = extractNumbers(value);
    bool allZero = true;
    for (const QChar c : digits)
        allZero = allZero && c == u'0';
    if (allZero || digits.size() < 14)
        return true;
    return cnpjDigit(digits, 12) != digitAt(digits, 12) ||
           cnpjDigit(digits, 13) != digitAt(digits, 13);
}

bool CnpjCpfValidator::hasError(const QString& value) const {
    const QString digits = extractNumbers(value);
    if (digits.isEmpty())
        return false;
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
