#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QString>
#include <algorithm>

// A PNG that compresses like a photograph: a gradient of its own colours (from `n`) under
// a fine grain, with an optional text in the middle. The same `n` always gives the same
// bytes.
inline QByteArray fotoSintetica(int n, int largura, int altura, const QString& texto = {}) {
    QImage img(largura, altura, QImage::Format_RGB32);
    {
        QPainter p(&img);
        QLinearGradient g(0, 0, largura, altura);
        g.setColorAt(0, QColor::fromHsv((n * 47) % 360, 140, 230));
        g.setColorAt(1, QColor::fromHsv((n * 47 + 60) % 360, 200, 90));
        p.fillRect(img.rect(), g);
        if (!texto.isEmpty()) {
            p.setPen(Qt::white);
            p.setFont(QFont(QStringLiteral("DejaVu Sans"), 140));
            p.drawText(img.rect(), Qt::AlignCenter, texto);
        }
    }
    quint32 grao = 12345u + quint32(n);
    for (int y = 0; y < img.height(); ++y) {
        auto* linha = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            grao = grao * 1664525u + 1013904223u;
            const int d = int((grao >> 16) % 21) - 10;
            const QRgb c = linha[x];
            linha[x] = qRgb(std::clamp(qRed(c) + d, 0, 255), std::clamp(qGreen(c) - d, 0, 255),
                            std::clamp(qBlue(c) + d, 0, 255));
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return bytes;
}
