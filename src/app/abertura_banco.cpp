#include "app/abertura_banco.h"

#include "core/async.h"
#include "core/exception.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDebug>
#include <QDir>
#include <QPointer>

namespace {
// One row per cause: what the screen says above the reason and what it advises below it.
struct Textos {
    const char* titulo;
    const char* conselho;
};

Textos textos(FalhaAbertura causa) {
    switch (causa) {
        case FalhaAbertura::ArquivoDanificado:
            return {
                "Não foi possível abrir o banco de dados do Tarvio",
                "O arquivo não foi alterado. Se ele não puder ser recuperado, mova-o para o lado "
                "e comece com um banco novo."};
        case FalhaAbertura::PastaInacessivel:
            return {
                "Não foi possível usar a pasta de dados do Tarvio",
                "Nada foi apagado. A pasta precisa existir e permitir gravação pelo usuário do "
                "Tarvio: corrija-a (ou indique outra com --data-dir) e toque em Tentar de novo."};
        case FalhaAbertura::SemPermissao:
            return {"Sem permissão para usar o banco de dados do Tarvio",
                    "O arquivo não foi alterado e não está danificado. Ajuste o dono ou as "
                    "permissões dele para o usuário do Tarvio e toque em Tentar de novo."};
        case FalhaAbertura::VersaoMaisNova:
            return {"Estes dados são de uma versão mais nova do Tarvio",
                    "O arquivo não foi alterado e não está danificado: ele só pode ser usado "
                    "pela versão mais nova. Instale de novo o pacote da versão mais nova do "
                    "Tarvio (a que gravou estes dados) e toque em Tentar de novo."};
        case FalhaAbertura::EmUso:
            return {"Outro programa está usando o banco de dados do Tarvio",
                    "O arquivo não foi alterado e não está danificado. Feche o outro programa "
                    "(por exemplo, uma cópia de segurança em andamento) e toque em Tentar de "
                    "novo."};
        // Leaves the switch for the general text below, which also serves a value outside the
        // enum. Without a default label, the compiler can warn when a new cause has no text.
        case FalhaAbertura::Outra:
            break;
    }
    return {"Não foi possível abrir o banco de dados do Tarvio",
            "O arquivo não foi alterado. Veja o motivo acima e o log do Tarvio; depois de "
            "corrigir, toque em Tentar de novo."};
}
}  // namespace

QString AberturaBanco::titulo() const {
    // Checked before the cause, because aguardar() also sets EmUso, whose text asks staff to act
    // while the retries are still running.
    if (m_aguardando)
        return QStringLiteral("O Tarvio está aguardando o banco de dados");
    return QString::fromUtf8(textos(m_causa).titulo);
}

QString AberturaBanco::conselho() const {
    if (m_aguardando)
        return QStringLiteral(
            "Outro programa está usando o arquivo. O Tarvio tenta de novo sozinho por alguns "
            "segundos.");
    return QString::fromUtf8(textos(m_causa).conselho);
}

QString AberturaBanco::caminho() const {
    return QDir::toNativeSeparators(m_causa == FalhaAbertura::PastaInacessivel ? m_pasta
                                                                               : m_arquivo);
}

QString AberturaBanco::rotuloCaminho() const {
    return m_causa == FalhaAbertura::PastaInacessivel ? QStringLiteral("Pasta")
                                                      : QStringLiteral("Arquivo");
}

QCoro::Task<bool> AberturaBanco::abrir(DatabaseLocal database) {
    const QPointer<AberturaBanco> self(this);
    const QDeadlineTimer prazo(m_prazoEmUsoMs);
    for (;;) {
        try {
            database.open();
            if (!self)
                co_return false;
            abriu();
            co_return true;
        } catch (const std::exception& e) {
            if (!self)
                co_return false;
            const auto* f = dynamic_cast<const DatabaseOpenException*>(&e);
            if (!f || f->causa() != FalhaAbertura::EmUso || prazo.hasExpired()) {
                reportUnhandled(e);
                falhou(e, database);
                co_return false;
            }
            if (!m_aguardando)
                qWarning().noquote() << "Aguardando o banco de dados:" << f->message();
            aguardar(database);
        }
        // A lock is waited for here, on the event loop, not inside SQLite on the UI thread.
        auto espera = sleepFor(intervaloMs);
        co_await espera;
        if (!self)
            co_return false;
    }
}

void AberturaBanco::aguardar(const DatabaseLocal& database) {
    if (m_aguardando)
        return;
    m_aguardando = true;
    // An empty error also makes moverERecomecar() and tentarDeNovo() return early, so no second
    // open is started during the wait.
    m_erro.clear();
    m_causa = FalhaAbertura::EmUso;
    m_arquivo = database.getPath();
    m_pasta = database.pasta();
    Q_EMIT changed();
}

void AberturaBanco::falhou(const std::exception& e, const DatabaseLocal& database) {
    const auto* aberturaFalhou = dynamic_cast<const DatabaseOpenException*>(&e);
    falhou(exceptionText(e), aberturaFalhou ? aberturaFalhou->causa() : FalhaAbertura::Outra,
           database.getPath(), database.pasta());
}

void AberturaBanco::falhou(const QString& erro, FalhaAbertura causa, const QString& arquivo,
                           const QString& pasta) {
    m_erro = erro;
    m_aguardando = false;
    m_causa = causa;
    m_arquivo = arquivo;
    m_pasta = pasta;
    Q_EMIT changed();
}

void AberturaBanco::abriu() {
    if (m_erro.isEmpty() && !m_aguardando)
        return;
    m_erro.clear();
    m_aguardando = false;
    Q_EMIT changed();
}

void AberturaBanco::moverERecomecar() {
    // A second tap after a successful move stops here, since the first one emptied the error.
    if (m_erro.isEmpty() || !podeMover())
        return;
    try {
        m_movidoPara = DatabaseLocal::moverParaOLado(m_arquivo, QDateTime::currentDateTime());
    } catch (const std::exception& e) {
        // Passing the same cause keeps podeMover() true, so the move can be tried again;
        // m_movidoPara keeps its earlier value.
        falhou(exceptionText(e), m_causa, m_arquivo, m_pasta);
        return;
    }
    m_erro.clear();
    Q_EMIT changed();
    Q_EMIT recomecar();
}

void AberturaBanco::tentarDeNovo() {
    if (m_erro.isEmpty())
        return;
    // Cleared before recomecar() is emitted: a directly connected receiver may fail again within
    // the emit, and clearing afterwards would wipe its new error.
    m_erro.clear();
    Q_EMIT changed();
    Q_EMIT recomecar();
}
