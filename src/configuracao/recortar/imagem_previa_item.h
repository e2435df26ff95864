#pragma once

#include <QtQml/qqmlregistration.h>
#include <QImage>
#include <QQuickPaintedItem>

// Paints a decoded picture stretched over the item; the screen gives the item the
// picture's shape. Used for previews that were decoded off the UI thread.
class ImagemPreviaItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QImage imagem READ imagem WRITE setImagem NOTIFY imagemChanged)
public:
    explicit ImagemPreviaItem(QQuickItem* parent = nullptr);

    QImage imagem() const { return m_imagem; }
    void setImagem(const QImage& imagem);
    void paint(QPainter* painter) override;

Q_SIGNALS:
    void imagemChanged();

private:
    QImage m_imagem;
};
