#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>

// Picture work for the banner crop. Every function here is safe to run on a worker
// thread: none throws, failures come back as a Portuguese text in `erro`.
namespace RecorteImagem {

// Banner shape on a full HD screen: 20 wide by 9 high.
inline constexpr double proporcao = 20.0 / 9.0;

// The shape (width / height) of the idle screen's banner on a window of this size: the
// whole width over the four fifths of the height the prompt's bar leaves. 20:9 for an
// empty size.
double formaDoBanner(const QSizeF& janela);

struct Previa {
    QImage imagem;          // scaled down so the screen can show it cheaply
    QSize tamanhoOriginal;  // the picture's full size, upright
    QString erro;           // set when the bytes cannot be shown
};

struct Corte {
    QByteArray bytes;
    QByteArray formato;  // "jpeg", "bmp", "ico" or "png"
    QSize tamanho;
    QString erro;
};

// A banner file is refused past this size, and a picture past these dimensions before it
// is decoded (the crop holds the whole picture in memory: 40 megapixels are 160 MB).
inline constexpr qint64 tamanhoMaximoArquivo = 50LL * 1024 * 1024;
inline constexpr int ladoMaximo = 8192;
inline constexpr qint64 pixelsMaximos = 40LL * 1000 * 1000;

// Reads only the header: empty when the bytes hold a raster picture we can decode within
// the bounds above (never SVG, which can draw other files into itself), else the text to
// show.
QString verificar(const QByteArray& bytes);

// Decodes the picture no larger than `maiorLado` on its longest side.
Previa decodificarPrevia(const QByteArray& bytes, int maiorLado);

// The largest pixel rectangle of shape `forma` (width / height) inside the picture that
// fits in `normalizado` (fractions of the picture's width and height), centred on it.
QRect retanguloProporcional(const QRectF& normalizado, const QSize& origem,
                            double forma = proporcao);

// The centred area of shape `forma`, as fractions of the picture: where the crop view
// starts.
QRectF areaInicial(const QSize& origem, double forma = proporcao);

// Cuts the area (of shape `forma`) out of the full-size picture. JPEG, BMP and ICO
// sources keep their format; everything else becomes PNG.
Corte cortar(const QByteArray& bytes, const QRectF& normalizado, double forma = proporcao);

}  // namespace RecorteImagem
