/*
 * Checks, previews and crops a banner picture held in memory. decodificarPrevia and cortar both
 * run verificar first, so no pixels are decoded until the header has passed the format and size
 * limits. A crop is expressed as fractions of the upright picture, so one chosen on a small
 * preview holds for the full-size one: areaInicial proposes it and cortar turns it into pixels
 * through retanguloProporcional. Calls share no changing state. Preview and crop report failure as
 * text in erro, which callers test before using the other fields.
 */
#include "configuracao/recortar/recorte_imagem.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <algorithm>
#include <cmath>

namespace RecorteImagem {

namespace {

const QString textoNaoImagem = QStringLiteral("O arquivo escolhido não é uma imagem válida.");

QString textoNaoDecodificada(const QImageReader& leitor) {
    return QStringLiteral("Não foi possível abrir a imagem (%1).").arg(leitor.errorString());
}

// Qt builds the quarter-turn orientations on the Rotate90 bit, so this one test also holds for 270
// degrees and for the mirrored quarter turns: the cases where width and height change places.
bool trocaEixos(const QImageReader& leitor) {
    return leitor.transformation().testFlag(QImageIOHandler::TransformationRotate90);
}

}  // namespace

QString verificar(const QByteArray& bytes) {
    if (bytes.isEmpty())
        return QStringLiteral("O arquivo escolhido está vazio.");
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader leitor(&buffer);
    if (!leitor.canRead())
        return textoNaoImagem;
    const QByteArray formato = leitor.format().toLower();
    if (formato.startsWith("svg"))
        return textoNaoImagem;
    const QSize tamanho = leitor.size();
    if (tamanho.isValid() && tamanho.isEmpty())
        return textoNaoImagem;
    // The area limit applies within the side limit: 8192 × 4882 is 39,993,344 pixels and passes,
    // 8192 × 4883 is 40,001,536 and is refused.
    if (tamanho.width() > ladoMaximo || tamanho.height() > ladoMaximo ||
        qint64(tamanho.width()) * tamanho.height() > pixelsMaximos)
        return QStringLiteral(
                   "A imagem é grande demais (%1 × %2 pixels). Use uma imagem de "
                   "até %3 pixels de lado.")
            .arg(tamanho.width())
            .arg(tamanho.height())
            .arg(ladoMaximo);
    return {};
}

Previa decodificarPrevia(const QByteArray& bytes, int maiorLado) {
    Previa previa;
    if (const QString erro = verificar(bytes); !erro.isEmpty()) {
        previa.erro = erro;
        return previa;
    }
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader leitor(&buffer);
    leitor.setAutoTransform(true);
    // size() gives the stored dimensions, before the orientation is applied, hence the swap for
    // tamanhoOriginal. The scaled size is set in stored axes too; its square bounding box suits
    // both orientations. With maiorLado 1000, a sideways 4000 × 3000 photo is decoded at 1000 ×
    // 750, comes out as 750 × 1000 and reports 3000 × 4000.
    const QSize bruto = leitor.size();
    if (bruto.isValid()) {
        previa.tamanhoOriginal = trocaEixos(leitor) ? bruto.transposed() : bruto;
        // Decoders that can scale while decoding (JPEG) never build the full picture.
        if (std::max(bruto.width(), bruto.height()) > maiorLado &&
            leitor.supportsOption(QImageIOHandler::ScaledSize))
            leitor.setScaledSize(bruto.scaled(maiorLado, maiorLado, Qt::KeepAspectRatio));
    }
    QImage imagem = leitor.read();
    if (imagem.isNull()) {
        previa.erro = textoNaoDecodificada(leitor);
        return previa;
    }
    // Without a size in the header no scaled decoding was requested, so the decoded picture still
    // has its full size. This must run before the scaling below.
    if (!previa.tamanhoOriginal.isValid())
        previa.tamanhoOriginal = imagem.size();
    if (std::max(imagem.width(), imagem.height()) > maiorLado)
        imagem = imagem.scaled(maiorLado, maiorLado, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    previa.imagem = std::move(imagem);
    return previa;
}

double formaDoBanner(const QSizeF& janela) {
    // The negated tests make a NaN side fall back as well.
    if (!(janela.width() > 0) || !(janela.height() > 0))
        return proporcao;
    // A 1920 × 1080 window gives 1920 / 864, which is 20:9.
    return janela.width() / (janela.height() * 0.8);
}

QRect retanguloProporcional(const QRectF& normalizado, const QSize& origem, double forma) {
    const double proporcao = forma > 0 ? forma : RecorteImagem::proporcao;
    const int larguraOrigem = origem.width();
    const int alturaOrigem = origem.height();
    if (larguraOrigem <= 0 || alturaOrigem <= 0)
        return {};
    // Negative sides are turned round: x 0.8 with width -0.6 becomes x 0.2 with width 0.6.
    const QRectF n = normalizado.normalized();
    const double largura = std::clamp(n.width(), 0.0, 1.0) * larguraOrigem;
    const double altura = std::clamp(n.height(), 0.0, 1.0) * alturaOrigem;
    // Fit the shape inside both the requested area and the picture.
    double w =
        std::min({largura, altura * proporcao, double(larguraOrigem), alturaOrigem * proporcao});
    // The width leads and the height follows from it. All of a 1920 × 1080 picture at 20:9 gives
    // min(1920, 2400) = 1920, then 1920 / (20/9) = 864. The minimum of 1 keeps an empty request
    // from producing an empty rectangle.
    int wi = std::max(1, int(std::floor(w)));
    int hi = std::max(1, int(std::lround(wi / proporcao)));
    // Happens when the one-pixel minimum is too wide for a narrow shape: a 5 × 5 picture with
    // forma 0.1 has w = 0.5, so wi = 1 and hi = 10, cut back here to 5.
    if (hi > alturaOrigem) {
        hi = alturaOrigem;
        wi = std::max(1, std::min(larguraOrigem, int(std::floor(hi * proporcao))));
    }
    const double cx = (n.x() + n.width() / 2) * larguraOrigem;
    const double cy = (n.y() + n.height() / 2) * alturaOrigem;
    // An area reaching past an edge is slid back inside, not shrunk. By now wi and hi fit the
    // picture, so the upper bounds are not negative, as std::clamp requires.
    const int x = std::clamp(int(std::lround(cx - wi / 2.0)), 0, larguraOrigem - wi);
    const int y = std::clamp(int(std::lround(cy - hi / 2.0)), 0, alturaOrigem - hi);
    return QRect(x, y, wi, hi);
}

QRectF areaInicial(const QSize& origem, double forma) {
    if (origem.isEmpty())
        return QRectF(0, 0, 1, 1);
    // For 1920 × 1080 at 20:9 the rectangle is 1920 × 864 at y 108, returned as (0, 0.1, 1, 0.8).
    const QRect r = retanguloProporcional(QRectF(0, 0, 1, 1), origem, forma);
    return QRectF(double(r.x()) / origem.width(), double(r.y()) / origem.height(),
                  double(r.width()) / origem.width(), double(r.height()) / origem.height());
}

Corte cortar(const QByteArray& bytes, const QRectF& normalizado, double forma) {
    Corte corte;
    if (const QString erro = verificar(bytes); !erro.isEmpty()) {
        corte.erro = erro;
        return corte;
    }
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader leitor(&buffer);
    // The fractions refer to the upright picture, so the orientation has to be applied before
    // imagem.size() is used.
    leitor.setAutoTransform(true);
    const QByteArray origem = leitor.format().toLower();
    const QImage imagem = leitor.read();
    if (imagem.isNull()) {
        corte.erro = textoNaoDecodificada(leitor);
        return corte;
    }
    const QRect area = retanguloProporcional(normalizado, imagem.size(), forma);
    const QImage recorte = imagem.copy(area);
    if (recorte.isNull()) {
        corte.erro = QStringLiteral("Memória insuficiente para cortar a imagem.");
        return corte;
    }
    const bool mantem = origem == "jpeg" || origem == "jpg" || origem == "bmp" || origem == "ico";
    const auto gravar = [&](const QByteArray& formato) {
        QBuffer saida(&corte.bytes);
        saida.open(QIODevice::WriteOnly);
        QImageWriter escritor(&saida, formato);
        if (formato == "jpeg")
            escritor.setQuality(92);
        return escritor.write(recorte);
    };
    // "jpg" becomes "jpeg" so that the quality test in gravar matches it.
    corte.formato = mantem ? (origem == "jpg" ? QByteArray("jpeg") : origem) : QByteArray("png");
    if (!gravar(corte.formato)) {
        // An icon cannot hold every size; a PNG always can.
        corte.bytes.clear();
        // The bytes were emptied first because the failed attempt may have left part of a file in
        // them.
        corte.formato = "png";
        if (!gravar(corte.formato)) {
            corte.erro = QStringLiteral("Não foi possível gravar a imagem cortada.");
            return corte;
        }
    }
    // Set only on success; a failed crop keeps an invalid size.
    corte.tamanho = recorte.size();
    return corte;
}

}  // namespace RecorteImagem
