/*
 * Obtains the display copies of a whole list of banners on a background queue and reports how many
 * had to be built. preparar() takes a new generation number and queues one job, which goes through
 * the banners in order and posts the count to the application's thread, where prontas is emitted.
 * A later call makes an older job stop before its next banner, and a stopped job reports nothing.
 */
#include "ui/copias_de_exibicao.h"

#include "core/copia_exibicao.h"

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QPointer>
#include <QSet>
#include <QThreadPool>
#include <cstdio>

CopiasDeExibicao::CopiasDeExibicao(QObject* parent) : QObject(parent) {}

void CopiasDeExibicao::preparar(const QStringList& chaves, const QStringList& arquivos,
                                const QSize& tamanho, const QColor& fundo) {
    // The two lists run in parallel: index i is one banner's id and file.
    if (tamanho.isEmpty() || chaves.size() != arquivos.size())
        return;
    CopiaExibicao::setUltimoPedido(tamanho, fundo);
    const quint64 geracao = m_vigente->fetch_add(1) + 1;
    const auto vigente = m_vigente;
    const QPointer<CopiasDeExibicao> self(this);
    // The job works on copies of the lists and never touches the members, so this object may be
    // destroyed meanwhile.
    CopiaExibicao::filaPreparo()->start([=] {
        QElapsedTimer relogio;
        relogio.start();
        CopiaExibicao::removerAlheias(QSet<QString>(chaves.cbegin(), chaves.cend()));
        int construidas = 0;
        for (qsizetype i = 0; i < chaves.size(); ++i) {
            if (vigente->load() != geracao)
                return;
            const CopiaExibicao::Resultado r =
                CopiaExibicao::obter({chaves.at(i), arquivos.at(i), tamanho, fundo}, true);
            if (r.construida)
                ++construidas;
            if (!r.erro.isEmpty())
                qWarning().noquote() << "Banner sem cópia de exibição:" << r.erro;
        }
        if (construidas > 0)
            qInfo().noquote() << "Cópias de exibição dos banners feitas:" << construidas << "em"
                              << relogio.elapsed() << "ms";
        // Posted even when nothing was built, so listeners still learn that the pass ended, with a
        // count of 0.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, construidas] {
                // The benchmark measures the idle screen once the copies are made.
                if (qEnvironmentVariableIsSet("TARVIO_BENCH_PROBE")) {
                    std::printf("tarvio-bench banners-ready %d\n", construidas);
                    std::fflush(stdout);
                }
                if (self)
                    Q_EMIT self->prontas(construidas);
            },
            Qt::QueuedConnection);
    });
}
