#include "app/abertura_banco.h"

#include "core/database_local.h"
#include "core/exception.h"

#include <QDateTime>

void AberturaBanco::falhou(const QString& erro, const QString& caminho) {
    // People read the message, not the kind of failure.
    m_erro = erro.startsWith(QLatin1String("Exception: ")) ? erro.mid(11) : erro;
    m_caminho = caminho;
    Q_EMIT changed();
}

void AberturaBanco::abriu() {
    if (m_erro.isEmpty())
        return;
    m_erro.clear();
    Q_EMIT changed();
}

void AberturaBanco::moverERecomecar() {
    if (m_erro.isEmpty())
        return;
    try {
        m_movidoPara = DatabaseLocal::moverParaOLado(m_caminho, QDateTime::currentDateTime());
    } catch (const std::exception& e) {
        falhou(exceptionText(e), m_caminho);
        return;
    }
    m_erro.clear();
    Q_EMIT changed();
    Q_EMIT recomecar();
}
