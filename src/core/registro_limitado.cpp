/*
 * Limits lines per tipo by the time since the last one allowed, measured on a timer started in the
 * constructor.
 */
#include "core/registro_limitado.h"

RegistroLimitado::RegistroLimitado(std::chrono::milliseconds intervalo)
    : m_intervaloMs(intervalo.count()) {
    m_relogio.start();
}

bool RegistroLimitado::permitir(const QString& tipo, qint64& omitidas) {
    Estado& e = m_estados[tipo];
    const qint64 agora = m_relogio.elapsed();
    // An ultimaMs of -1 marks a tipo with no line yet, so its first passes.
    if (e.ultimaMs >= 0 && agora - e.ultimaMs < m_intervaloMs) {
        ++e.omitidas;
        ++m_totalOmitidas;
        return false;
    }
    e.ultimaMs = agora;
    omitidas = e.omitidas;
    e.omitidas = 0;
    return true;
}
