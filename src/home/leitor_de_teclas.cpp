#include "home/leitor_de_teclas.h"

#include <utility>

namespace {
const QChar kSeparadorDeGrupo(0x1d);
const QChar kEsc(0x1b);
}  // namespace

LeitorDeTeclas::Resultado LeitorDeTeclas::tecla(int key, Qt::KeyboardModifiers modifiers,
                                                const QString& text) {
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // One scan, one code: the next keys begin the next code. An overlong read is a
        // garbled one, refused as a whole rather than looked up cut short.
        QString codigo = std::exchange(m_codigo, QString());
        if (std::exchange(m_excedido, false))
            codigo.clear();
        return {Acao::lida, std::move(codigo)};
    }
    QString acrescimo;
    // The group separator (ASCII 29) between the fields of a GS1 2D code: a scanner in
    // keyboard mode sends it as Ctrl+], which may arrive with or without its text. With
    // the PC set to the Brazilian ABNT2 layout the same key is "[", so it arrives as
    // Ctrl+[ (ESC as text); the Escape key itself is not it.
    const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
    if (text == kSeparadorDeGrupo || (text == kEsc && key != Qt::Key_Escape) ||
        (ctrl && (key == Qt::Key_BracketRight || key == Qt::Key_BracketLeft)))
        acrescimo = kSeparadorDeGrupo;
    else
        // Any other character, control characters included: a code with one inside is a
        // garbled read, refused as a whole rather than looked up without it (which could
        // find another product).
        acrescimo = text;
    if (acrescimo.isEmpty())
        return {};

    if (m_codigo.size() + acrescimo.size() > tamanhoMaximo)
        m_excedido = true;
    else
        m_codigo += acrescimo;
    return {Acao::acrescentada, {}};
}
