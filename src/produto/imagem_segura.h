#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QImage>
#include <QSize>
#include <QString>

// How a picture that came from outside (the ERP's row, the cloud's answer, an address the
// cloud named, a file the staff picked) becomes something to show: a raster format the
// kiosk knows (never SVG, which can draw other files into itself), dimensions read from the
// header and refused when too large before anything is decoded, and the result scaled down
// to what the screen shows.
namespace ImagemSegura {

// Past this, a picture is refused without being decoded: 4096 pixels a side and 16
// megapixels (64 MB once decoded, the most one picture may cost while being read).
constexpr int ladoMaximo = 4096;
constexpr qint64 pixelsMaximos = 16LL * 1024 * 1024;
// Encoded pictures above this are not even looked at (what a cloud answer may carry).
constexpr qint64 bytesMaximos = 16LL * 1024 * 1024;

// The formats a peer's or a file's picture may come in (detected from the content, never
// from a name or a declared type).
bool formatoPermitido(const QByteArray& formato);

struct Resultado {
    QImage imagem;   // null when refused
    QString motivo;  // why it was refused, for the log
};

// Decodes `bytes` within the bounds above, scaled to fit `caixa` when larger (an empty box:
// not scaled). Safe on any thread.
Resultado decodificar(const QByteArray& bytes, QSize caixa = {});

// The pixel dimensions a picture's header announces, when its format is allowed and its
// dimensions are within bounds; an invalid size otherwise (with the reason).
QSize dimensoes(const QByteArray& bytes, QString* motivo = nullptr);

// Addresses a peer may not send the kiosk to: loopback, unspecified, link-local, private
// (IPv4 RFC 1918, shared 100.64/10, IPv6 unique-local), multicast, broadcast and reserved.
bool enderecoInterno(const QHostAddress& endereco);

}  // namespace ImagemSegura
