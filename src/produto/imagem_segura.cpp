/*
 * Vets image bytes before decoding them, and tells internal network addresses from public ones.
 * dimensoes and decodificar both wrap the bytes in a buffer and let lerCabecalho judge the format
 * and the announced size; decodificar also limits the byte count first and reads pixels only once
 * the header has passed. A refusal comes back as an invalid size or a null image with a reason in
 * Portuguese. enderecoInterno works on its own and shares nothing with the image functions.
 */
#include "produto/imagem_segura.h"

#include <QBuffer>
#include <QImageReader>
#include <algorithm>
#include <array>

namespace ImagemSegura {

bool formatoPermitido(const QByteArray& formato) {
    static const std::array<QByteArray, 5> permitidos{"png", "jpeg", "webp", "bmp", "gif"};
    const QByteArray f = formato.toLower();
    // "jpg" and "jpeg" count as one format; the comparison is otherwise exact after lowercasing.
    return std::find(permitidos.begin(), permitidos.end(), f == "jpg" ? "jpeg" : f) !=
           permitidos.end();
}

namespace {
// Reads the header only: the format from the content, the size it announces.
QSize lerCabecalho(QImageReader& reader, QString* motivo) {
    // Callers may pass a null motivo; the invalid size alone then signals the refusal.
    const auto recusar = [motivo](const QString& m) {
        if (motivo)
            *motivo = m;
        return QSize();
    };
    // Has to precede format(), which is where the reader picks its decoder.
    reader.setDecideFormatFromContent(true);
    const QByteArray formato = reader.format();
    if (formato.isEmpty())
        return recusar(QStringLiteral("formato de imagem desconhecido"));
    if (!formatoPermitido(formato))
        return recusar(
            QStringLiteral("formato de imagem não aceito: %1").arg(QString::fromLatin1(formato)));
    const QSize tamanho = reader.size();
    // A decoder that cannot tell the size without decoding returns an invalid one, so such an
    // image is refused too.
    if (!tamanho.isValid() || tamanho.isEmpty())
        return recusar(QStringLiteral("imagem sem dimensões no cabeçalho"));
    // The product is taken in 64 bits, since two large int sides could overflow before the
    // comparison.
    if (tamanho.width() > ladoMaximo || tamanho.height() > ladoMaximo ||
        qint64(tamanho.width()) * tamanho.height() > pixelsMaximos)
        return recusar(QStringLiteral("imagem grande demais: %1×%2")
                           .arg(tamanho.width())
                           .arg(tamanho.height()));
    return tamanho;
}
}  // namespace

QSize dimensoes(const QByteArray& bytes, QString* motivo) {
    QByteArray copia = bytes;  // shares the data; QBuffer needs a non-const array
    QBuffer buffer(&copia);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return lerCabecalho(reader, motivo);
}

Resultado decodificar(const QByteArray& bytes, QSize caixa) {
    Resultado r;
    if (bytes.size() > bytesMaximos) {
        r.motivo = QStringLiteral("imagem grande demais: %1 bytes").arg(bytes.size());
        return r;
    }
    // The buffer points at this array and the reader at the buffer, so they are declared in this
    // order and destroyed in reverse.
    QByteArray copia = bytes;
    QBuffer buffer(&copia);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize tamanho = lerCabecalho(reader, &r.motivo);
    if (!tamanho.isValid())
        return r;
    // A second guard inside the decoder, should a header lie about the size (MB).
    reader.setAllocationLimit(int(pixelsMaximos * 4 / (1024 * 1024)));
    // Only shrinks: 1000×400 in a 200×100 box becomes 200×80, while a smaller image keeps its
    // size. A 5000×10 strip in 100×100 would round to height 0, so each side is raised to at least
    // 1.
    if (!caixa.isEmpty() && (tamanho.width() > caixa.width() || tamanho.height() > caixa.height()))
        reader.setScaledSize(tamanho.scaled(caixa, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    r.imagem = reader.read();
    // The header can be sound and the pixel data still broken or cut short.
    if (r.imagem.isNull())
        r.motivo = QStringLiteral("imagem ilegível: %1").arg(reader.errorString());
    return r;
}

bool enderecoInterno(const QHostAddress& endereco) {
    QHostAddress a = endereco;
    bool ok = false;
    const quint32 v4 = a.toIPv4Address(&ok);  // also an IPv4 address mapped into IPv6
    if (ok)
        a = QHostAddress(v4);
    // A null address, such as one from text that did not parse, counts as internal.
    if (a.isNull() || a.isLoopback() || a.isLinkLocal() || a.isMulticast() || a.isBroadcast() ||
        a.isUniqueLocalUnicast() || a.isSiteLocal() || a == QHostAddress::AnyIPv4 ||
        a == QHostAddress::AnyIPv6)
        return true;
    if (a.protocol() == QAbstractSocket::IPv4Protocol) {
        static const std::array<std::pair<const char*, int>, 9> redes{{{"0.0.0.0", 8},
                                                                       {"10.0.0.0", 8},
                                                                       {"100.64.0.0", 10},
                                                                       {"127.0.0.0", 8},
                                                                       {"169.254.0.0", 16},
                                                                       {"172.16.0.0", 12},
                                                                       {"192.0.0.0", 24},
                                                                       {"192.168.0.0", 16},
                                                                       {"240.0.0.0", 4}}};
        for (const auto& [rede, prefixo] : redes) {
            if (a.isInSubnet(QHostAddress(QString::fromLatin1(rede)), prefixo))
                return true;
        }
        return false;
    }
    // IPv6: only global unicast (2000::/3) goes out.
    return !a.isInSubnet(QHostAddress(QStringLiteral("2000::")), 3);
}

}  // namespace ImagemSegura
