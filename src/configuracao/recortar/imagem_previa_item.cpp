/*
 * Holds one decoded picture and repaints the item when a different one is set, comparing cache
 * keys so that the same shared image costs neither a signal nor a repaint.
 */
#include "configuracao/recortar/imagem_previa_item.h"

#include <QPainter>

ImagemPreviaItem::ImagemPreviaItem(QQuickItem* parent) : QQuickPaintedItem(parent) {}

void ImagemPreviaItem::setImagem(const QImage& imagem) {
    if (m_imagem.cacheKey() == imagem.cacheKey())
        return;
    m_imagem = imagem;
    Q_EMIT imagemChanged();
    update();
}

void ImagemPreviaItem::paint(QPainter* painter) {
    if (m_imagem.isNull())
        return;
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(QRectF(0, 0, width(), height()), m_imagem);
}
