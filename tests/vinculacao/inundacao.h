#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>

// A peer that sends faster than the kiosk reads: `rajada` written every 10 ms, `vezes`
// times, then `fim`, while a 5 ms timer records the event loop's longest pause. Returns
// that pause in milliseconds once `pronto` holds (or `limiteMs` has passed).
inline qint64 inundar(QTcpSocket* socket, const QByteArray& rajada, int vezes,
                      const QByteArray& fim, const std::function<bool()>& pronto,
                      int limiteMs = 30000) {
    QElapsedTimer relogio;
    relogio.start();
    qint64 ultimo = 0, maiorPausa = 0;
    QTimer batida;
    batida.setInterval(5);
    QObject::connect(&batida, &QTimer::timeout, [&] {
        maiorPausa = std::max(maiorPausa, relogio.elapsed() - ultimo);
        ultimo = relogio.elapsed();
    });
    int enviadas = 0;
    QTimer emissor;
    emissor.setInterval(10);
    QObject::connect(&emissor, &QTimer::timeout, [&] {
        socket->write(rajada);
        if (++enviadas == vezes) {
            emissor.stop();
            socket->write(fim);
        }
    });
    batida.start();
    emissor.start();
    // The caller checks `pronto` itself: a flood that hid the pairing is its finding.
    const bool chegou = QTest::qWaitFor(pronto, limiteMs);
    Q_UNUSED(chegou);
    return maiorPausa;
}
