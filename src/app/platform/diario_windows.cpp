/*
 * On Windows, sends the message unquoted to Qt's log, dropping the fields.
 */
#include "app/platform/diario.h"

#ifdef Q_OS_WIN

#include <QDebug>

void escreverNoDiario(const QString& mensagem, const QList<CampoDoDiario>&) {
    qInfo().noquote() << mensagem;
}

#endif
