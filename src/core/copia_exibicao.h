#pragma once

#include <QColor>
#include <QImage>
#include <QSet>
#include <QSize>
#include <QString>

class QThreadPool;

// Display copies of the banners: each banner's picture composed once at the exact pixel
// size of the carousel's slot and kept as raw 32-bit pixels, so that showing a banner
// costs one file read and no decoding. A photo PNG takes a tenth of a second or more to
// decode (a 16-bit one several times that); the idle screen shows one every few seconds
// for months.
//
// The copies are a cache in <data dir>/cache/banners, named "<id>-<width>x<height>.raw":
// a missing, damaged or outdated copy is built again from the banner's own file, which is
// never changed. A banner keeps copies for its two most recent sizes (full screen and
// windowed); the copies go with their banner.
//
// Every function may run on any thread and none throws.
namespace CopiaExibicao {

// One copy: which banner, from which file, at which size, over which backdrop.
struct Pedido {
    QString id;
    QString arquivo;  // the banner's picture file
    QSize tamanho;    // device pixels
    QColor fundo;     // shows through a transparent picture
};

QString pasta();
QString caminho(const QString& id, QSize tamanho);

// The picture as the slot shows it, opaque: it covers the slot, trimmed at the centre to
// the slot's shape (the crop screen cuts banners to the shape the screen shows).
QImage compor(const QImage& banner, QSize tamanho, const QColor& fundo);

// The copy at `caminho` when it is whole and was made at this size over this backdrop;
// a null image otherwise. `soVerificar` reads only the header (the pixels stay null).
QImage ler(const QString& caminho, QSize tamanho, const QColor& fundo, bool* valida = nullptr,
           bool soVerificar = false);
// Written whole or not at all.
bool gravar(const QString& caminho, const QImage& imagem, const QColor& fundo,
            QString* erro = nullptr);

struct Resultado {
    QImage imagem;  // null when the banner's file cannot be shown
    QString erro;
    bool construida = false;  // decoded now (false when the stored copy served)
};
// The copy, built and stored first when needed. Two threads asking for the same copy
// build it once. With `soGarantir` the pixels of a copy already stored are not read.
Resultado obter(const Pedido& pedido, bool soGarantir = false);

// Removes every copy of the banner.
void remover(const QString& id);
// Removes copies of banners not in `vivos` (deleted while the kiosk was off, or by hand).
void removerAlheias(const QSet<QString>& vivos);

// The slot size last shown, so that a banner added later gets its copy at once.
void setUltimoPedido(QSize tamanho, const QColor& fundo);
// Builds the banner's copy in the background at the slot size last shown (nothing when
// no banner has been shown yet in this run).
void prepararEmSegundoPlano(const QString& id, const QString& arquivo);

// One thread reads copies for the screen; another builds copies ahead of time, so a
// build never holds up a read. Each runs one task at a time: two decodes of large
// pictures at once would double the memory they take.
QThreadPool* filaLeitura();
QThreadPool* filaPreparo();

}  // namespace CopiaExibicao
