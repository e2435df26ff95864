/*
 * Turns a text into a QR symbol with libqrencode and paints it as filled squares. setText encodes
 * and caches the modules, so paint only reads the cache and a colour change encodes nothing.
 */
#include "vinculacao/qr_code_item.h"

#include <qrencode.h>
#include <QPainter>

QrCode::QrCode(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(false);
}

QVector<bool> QrCode::encode(const QString& text, int* width) {
    *width = 0;
    if (text.isEmpty())
        return {};
    const QByteArray utf8 = text.toUtf8();
    QRcode* code = QRcode_encodeString(utf8.constData(), 0, QR_ECLEVEL_L, QR_MODE_8, 1);
    if (!code)
        return {};
    QVector<bool> modules(code->width * code->width);
    // The lowest bit of each libqrencode byte tells dark from light; the higher bits hold other
    // flags and must be masked off.
    for (int i = 0; i < modules.size(); ++i)
        modules[i] = code->data[i] & 1;
    *width = code->width;
    QRcode_free(code);
    return modules;
}

void QrCode::setText(const QString& v) {
    if (m_text == v)
        return;
    m_text = v;
    // Encoded before textChanged goes out, because the modules property shares that signal.
    m_modules = encode(m_text, &m_width);
    Q_EMIT textChanged();
    update();
}

void QrCode::setColor(const QColor& v) {
    if (m_color == v)
        return;
    m_color = v;
    Q_EMIT colorChanged();
    update();
}

void QrCode::paint(QPainter* painter) {
    const qreal side = std::min(width(), height());
    painter->fillRect(QRectF(0, 0, side, side), Qt::white);
    if (m_width == 0)
        return;
    // A quiet zone of two modules keeps the symbol readable on any background.
    const int total = m_width + 4;
    // With 21 modules and a side of 250, total is 25 and cell is 10, so the first module starts at
    // 20.
    const qreal cell = side / total;
    painter->setPen(Qt::NoPen);
    painter->setBrush(m_color);
    for (int y = 0; y < m_width; ++y) {
        for (int x = 0; x < m_width; ++x) {
            if (m_modules[y * m_width + x])
                painter->drawRect(QRectF((x + 2) * cell, (y + 2) * cell, cell + 0.01, cell + 0.01));
        }
    }
}
