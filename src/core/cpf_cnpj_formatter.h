#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

// Text mask in which '#' stands for one digit; separators are inserted lazily, when the
// digit after them is typed. Anything that is not a digit is dropped.
class MaskFormatter {
public:
    explicit MaskFormatter(QString mask) : m_mask(std::move(mask)) {}
    const QString& mask() const { return m_mask; }
    int capacity() const { return int(m_mask.count(u'#')); }
    QString format(const QString& text) const;

private:
    QString m_mask;
};

// The CPF/CNPJ document field's formatter: CPF mask up to 11 digits (the mask holds a
// twelfth so that typing it switches), CNPJ mask from 12 digits on.
class CpfCnpjTextInputFormatter {
public:
    static inline const QString cpfMask = QStringLiteral("###.###.###-###");
    static inline const QString cnpjMask = QStringLiteral("##.###.###/####-##");

    CpfCnpjTextInputFormatter();
    QString formatEditUpdate(const QString& oldValue, const QString& newValue);
    const QString& currentMask() const { return m_formatter.mask(); }

private:
    MaskFormatter m_formatter;
    bool m_changingMask = false;
};

namespace InputMasked {
CpfCnpjTextInputFormatter cnpjCpf();
}

// QML face of the formatter: a field calls format() on every edit.
class CpfCnpjMask : public QObject {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit CpfCnpjMask(QObject* parent = nullptr) : QObject(parent) {}
    Q_INVOKABLE QString format(const QString& oldValue, const QString& newValue) {
        return m_formatter.formatEditUpdate(oldValue, newValue);
    }

private:
    CpfCnpjTextInputFormatter m_formatter;
};
