#include "app/platform/diario.h"

#ifndef Q_OS_WIN

#include <sys/uio.h>
#include <systemd/sd-journal.h>

#include <QByteArrayList>
#include <QDebug>
#include <vector>

void escreverNoDiario(const QString& mensagem, const QList<CampoDoDiario>& campos) {
    QByteArrayList linhas;
    linhas << QByteArrayLiteral("SYSLOG_IDENTIFIER=tarvio")
           << QByteArrayLiteral("PRIORITY=5")  // notice
           << QByteArrayLiteral("MESSAGE=") + mensagem.toUtf8();
    for (const CampoDoDiario& c : campos)
        linhas << c.nome.toLatin1() + '=' + c.valor.toUtf8();
    std::vector<iovec> partes;
    partes.reserve(std::size_t(linhas.size()));
    for (QByteArray& linha : linhas)
        partes.push_back(iovec{linha.data(), std::size_t(linha.size())});
    // Without a journal (a container, a desk PC without systemd) the call fails quietly;
    // the kiosk's own log has the line anyway.
    sd_journal_sendv(partes.data(), int(partes.size()));
    qInfo().noquote() << mensagem;
}

#endif
