#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QQuickPaintedItem>
#include <QString>
#include <QVector>

// A QR code of a text (automatic version, low error correction), drawn to fill the
// item's square. An empty text draws the blank background.
class QrCode : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    // Modules per side of the current symbol (0 when nothing is drawn).
    Q_PROPERTY(int modules READ modules NOTIFY textChanged)
public:
    explicit QrCode(QQuickItem* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& v);
    QColor color() const { return m_color; }
    void setColor(const QColor& v);
    int modules() const { return m_width; }

    void paint(QPainter* painter) override;

    // The symbol's dark modules, row by row; width 0 when the text cannot be encoded.
    static QVector<bool> encode(const QString& text, int* width);

Q_SIGNALS:
    void textChanged();
    void colorChanged();

private:
    QString m_text;
    QColor m_color = Qt::black;
    QVector<bool> m_modules;
    int m_width = 0;
};
