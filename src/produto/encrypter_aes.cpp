/*
 * Encrypts a text with OpenSSL's EVP interface and returns the result as Base64. Key and vector
 * are fetched from the settings on every call and checked for length before OpenSSL sees them. The
 * UTF-8 bytes then go through init, update and final, in that order.
 */
#include "produto/encrypter_aes.h"

#include "core/exception.h"
#include "core/settings.h"

#include <openssl/evp.h>
#include <memory>

QString EncryterAes::encrypt(const QString& text) const {
    const QByteArray key =
        Settings::require(Settings::aesKey(), QStringLiteral("chave de criptografia")).toUtf8();
    const QByteArray iv =
        Settings::require(Settings::aesIv(), QStringLiteral("vetor de criptografia")).toUtf8();
    // Counted in UTF-8 bytes, so an accented letter counts as two. EVP reads 32 and 16 bytes from
    // bare pointers and cannot notice a shorter array.
    if (key.size() != 32)
        throw Exception(QStringLiteral("A chave de criptografia deve ter 32 caracteres."));
    if (iv.size() != 16)
        throw Exception(QStringLiteral("O vetor de criptografia deve ter 16 caracteres."));

    const QByteArray plain = text.toUtf8();
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                        &EVP_CIPHER_CTX_free);
    // Padding adds 1 to 16 bytes: 5 bytes become 16, and 16 become 32.
    QByteArray out(plain.size() + 16, Qt::Uninitialized);
    int written = 0;
    int last = 0;
    const bool ok =
        ctx &&
        EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr,
                           reinterpret_cast<const unsigned char*>(key.constData()),
                           reinterpret_cast<const unsigned char*>(iv.constData())) == 1 &&
        EVP_EncryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &written,
                          reinterpret_cast<const unsigned char*>(plain.constData()),
                          int(plain.size())) == 1 &&
        EVP_EncryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(out.data()) + written,
                            &last) == 1;
    if (!ok)
        throw Exception(QStringLiteral("Falha ao criptografar a senha."));
    out.resize(written + last);
    return QString::fromLatin1(out.toBase64());
}
