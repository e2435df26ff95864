#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>

// Picture bodies a peer may send.
namespace ImagensDeTeste {

inline QByteArray png(int largura, int altura, QImage::Format formato = QImage::Format_RGB32) {
    QImage imagem(largura, altura, formato);
    imagem.fill(0);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    imagem.save(&buffer, "PNG");
    return bytes;
}

// A few kilobytes that announce 7000 × 4500 pixels (one bit each, all the same).
inline QByteArray pngGigante() {
    return png(7000, 4500, QImage::Format_Mono);
}

// An SVG that draws a file of the kiosk's own disk into itself.
inline QByteArray svgComArquivoLocal() {
    return QByteArrayLiteral(
        R"(<?xml version="1.0"?><svg xmlns="http://www.w3.org/2000/svg" )"
        R"(xmlns:xlink="http://www.w3.org/1999/xlink" width="200" height="200">)"
        R"(<image x="0" y="0" width="200" height="200" xlink:href="file:///etc/hostname"/>)"
        R"(</svg>)");
}

}  // namespace ImagensDeTeste
