/*
 * Replaces the voice with one that makes no sound: verificar() starts a search that stays pending
 * until the test ends it with encontrar(), while falar() and calar() only record the call.
 */
#pragma once

#include "ui/voz.h"

#include <QStringList>

// A voice whose outcome the test decides; keeps what it was asked to say.
class FakeVoz : public Voz {
    Q_OBJECT
    Q_PROPERTY(QStringList falados READ falados NOTIFY faladosChanged)
public:
    using Voz::Voz;

    int verificacoes = 0;
    // Times the speech was stopped.
    int caladas = 0;
    QStringList falados() const { return m_falados; }

    // Each call counts, but the state moves only from naoVerificada, so a repeat call keeps the
    // outcome already set.
    void verificar() override {
        ++verificacoes;
        if (estado() == Estado::naoVerificada)
            setEstado(Estado::procurando);
    }
    void falar(const QString& texto) override {
        m_falados << texto;
        Q_EMIT faladosChanged();
    }
    void calar() override { ++caladas; }

    Q_INVOKABLE void encontrar(bool ok) {
        setEstado(ok ? Estado::disponivel : Estado::indisponivel,
                  ok ? QString() : VozDoSistema::semVoz());
    }
    // Returning to naoVerificada lets the next verificar() start a search again.
    Q_INVOKABLE void reiniciar() {
        setEstado(Estado::naoVerificada);
        m_falados.clear();
        verificacoes = 0;
        caladas = 0;
        Q_EMIT faladosChanged();
    }

Q_SIGNALS:
    void faladosChanged();

private:
    QStringList m_falados;
};
