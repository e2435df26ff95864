#pragma once

#include <QString>

class IEncrypter {
public:
    virtual ~IEncrypter() = default;
    virtual QString encrypt(const QString& text) const = 0;
};

// AES-256-CBC with PKCS#7 padding and a fixed initialisation vector, shared with the
// cloud API that decrypts the settings password. Key and vector come from the settings.
class EncryterAes : public IEncrypter {
public:
    // Standard Base64 of the ciphertext. Throws a Portuguese failure when the key or the
    // vector setting is missing or of the wrong length.
    QString encrypt(const QString& text) const override;
};
