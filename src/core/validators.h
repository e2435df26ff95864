#pragma once

#include <QList>
#include <QString>
#include <memory>
#include <optional>

// Checks for typed CPF/CNPJ documents. hasError answers true when the value is wrong and
// getMessage gives the text to show.
class Validator {
public:
    virtual ~Validator() = default;
    virtual bool hasError(const QString& value) const = 0;
    virtual QString getMessage() const = 0;
};

class RequiredValidator : public Validator {
public:
    bool hasError(const QString& value) const override;
    QString getMessage() const override { return QStringLiteral("Campo obrigatório"); }
};

class CpfValidator : public Validator {
public:
    bool hasError(const QString& value) const override;
    QString getMessage() const override { return QStringLiteral("CPF inválido"); }
};

// Numeric CNPJs, and the alphanumeric form issued since July 2026: letters among the first
// twelve characters (lower case read as upper), the two check digits numeric.
class CnpjValidator : public Validator {
public:
    bool hasError(const QString& value) const override;
    QString getMessage() const override { return QStringLiteral("CNPJ inválido"); }
};

class CnpjCpfValidator : public Validator {
public:
    bool hasError(const QString& value) const override;
    QString getMessage() const override { return QStringLiteral("CPF/CNPJ inválido"); }
};

class InputValidator {
public:
    InputValidator(QList<std::shared_ptr<Validator>> validators, bool required);
    // The message of the first failing check, or none when the value is valid.
    std::optional<QString> validate(const QString& value) const;

private:
    QList<std::shared_ptr<Validator>> m_validators;
    bool m_required;
};
