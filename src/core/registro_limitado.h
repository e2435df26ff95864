#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QString>
#include <chrono>

// At most one log line per kind of event per interval, for what a peer can send faster
// than the kiosk can write: the rest is counted, and the count goes with the next line
// that is written.
class RegistroLimitado {
public:
    explicit RegistroLimitado(std::chrono::milliseconds intervalo = std::chrono::seconds(10));

    // True when a line of this kind may be written now; `omitidas` then holds how many of
    // that kind were held back since the last line written.
    bool permitir(const QString& tipo, qint64& omitidas);
    // Held back so far, all kinds together.
    qint64 totalOmitidas() const { return m_totalOmitidas; }

private:
    struct Estado {
        qint64 ultimaMs = -1;
        qint64 omitidas = 0;
    };
    qint64 m_intervaloMs;
    QElapsedTimer m_relogio;
    QHash<QString, Estado> m_estados;
    qint64 m_totalOmitidas = 0;
};
