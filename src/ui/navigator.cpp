/*
 * Gives a Tela value's enumerator name, or an empty string if none matches.
 */
#include "ui/navigator.h"

#include <QMetaEnum>

QString Navegacao::nome(Tela tela) {
    return QString::fromLatin1(QMetaEnum::fromType<Tela>().valueToKey(int(tela)));
}
