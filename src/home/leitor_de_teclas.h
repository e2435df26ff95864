#pragma once

#include <QString>
#include <Qt>

// Turns the keys a keyboard-wedge scanner types into codes: characters build the code, Enter
// (either one) ends it. The kiosk's key filter has already taken out a held key's repeats.
class LeitorDeTeclas {
public:
    // Far above any barcode (a GS1 DataMatrix holds at most 2,335 characters): a key stuck
    // down or a scanner left typing never grows the code without bound.
    static constexpr qsizetype tamanhoMaximo = 4096;

    enum class Acao {
        ignorada,      // no character (F11, Shift alone, ...): goes on to whoever wants it
        acrescentada,  // the character went into the code
        lida,          // Enter: the code is complete, the next one starts empty
    };

    struct Resultado {
        Acao acao = Acao::ignorada;
        QString codigo;  // for `lida` only
    };

    Resultado tecla(int key, Qt::KeyboardModifiers modifiers, const QString& text);

    // Typed since the last Enter.
    QString codigo() const { return m_codigo; }

private:
    QString m_codigo;
    bool m_excedido = false;
};
