#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

// Text mask in which '#' stands for one digit and 'X' for one digit or upper-case letter
// (a lower-case letter is raised); separators are inserted lazily, when the character
// after them is typed. A character that fits no place is dropped.
class MaskFormatter {
public:
    explicit MaskFormatter(QString mask) : m_mask(std::move(mask)) {}
    const QString& mask() const { return m_mask; }
    int capacity() const { return int(m_mask.count(u'#') + m_mask.count(u'X')); }
    QString format(const QString& text) const;

private:
    QString m_mask;
};

// The CPF/CNPJ document field's formatter: CPF mask up to 11 digits (the mask holds a
// twelfth so that typing it switches), CNPJ mask from 12 digits on. With letters allowed,
// a letter means a CNPJ (a CPF is digits only) and takes the alphanumeric CNPJ mask, whose
// first twelve places take letters too.
class CpfCnpjTextInputFormatter {
public:
    enum class Caracteres { digitos, alfanumericos };

    static inline const QString cpfMask = QStringLiteral("###.###.###-###");
    static inline const QString cnpjMask = QStringLiteral("##.###.###/####-##");
    static inline const QString cnpjAlfanumericoMask = QStringLiteral("XX.XXX.XXX/XXXX-##");

    explicit CpfCnpjTextInputFormatter(Caracteres caracteres = Caracteres::digitos);
    QString formatEditUpdate(const QString& oldValue, const QString& newValue);
    const QString& currentMask() const { return m_formatter.mask(); }

private:
    Caracteres m_caracteres;
    MaskFormatter m_formatter;
    bool m_changingMask = false;
};

namespace InputMasked {
CpfCnpjTextInputFormatter cnpjCpf();
// The pairing screen's field: CPF, numeric CNPJ or alphanumeric CNPJ.
CpfCnpjTextInputFormatter cnpjCpfAlfanumerico();
}  // namespace InputMasked

// QML face of the formatter (letters allowed): a field calls format() on every edit.
class CpfCnpjMask : public QObject {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit CpfCnpjMask(QObject* parent = nullptr) : QObject(parent) {}
    Q_INVOKABLE QString format(const QString& oldValue, const QString& newValue) {
        return m_formatter.formatEditUpdate(oldValue, newValue);
    }

private:
    CpfCnpjTextInputFormatter m_formatter = InputMasked::cnpjCpfAlfanumerico();
};
