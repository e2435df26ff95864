#include "app/platform/processo.h"

#ifndef Q_OS_WIN

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QDebug>
#include <QSocketNotifier>
#include <csignal>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {
// The handler may only write a byte; the event loop reads it and quits.
int g_sinais[2] = {-1, -1};

// write() may be called inside a signal handler; logging or Qt calls may not.
void aoSinal(int numero) {
    const char c = char(numero);
    [[maybe_unused]] const ssize_t n = ::write(g_sinais[1], &c, 1);
}
}  // namespace

void prepararProcesso(QCoreApplication* app) {
    ::umask(0077);
#if defined(__GLIBC__)
    // Pictures (a banner's 6 MiB of pixels, a decode's buffers) mapped on their own and
    // given back when freed: glibc otherwise raises its threshold to the size of the first
    // such block freed, later ones come from the heap and stay resident after use (13 MiB
    // with ten banners, a sixth of the kiosk's memory offscreen).
    ::mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
#endif
    if (g_sinais[0] >= 0)
        return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_sinais) != 0) {
        qWarning().noquote() << "Sem canal para os sinais de encerramento: SIGTERM encerra o "
                                "processo sem fechar a janela.";
        return;
    }
    auto* leitor = new QSocketNotifier(g_sinais[0], QSocketNotifier::Read, app);
    QObject::connect(leitor, &QSocketNotifier::activated, app, [] {
        char numero = 0;
        if (::read(g_sinais[0], &numero, 1) == 1)
            qInfo().noquote()
                << QStringLiteral("Encerrando a pedido do sistema (sinal %1).").arg(int(numero));
        QCoreApplication::exit(0);
    });
    struct sigaction acao {};
    acao.sa_handler = aoSinal;
    sigemptyset(&acao.sa_mask);
    acao.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &acao, nullptr);
    ::sigaction(SIGINT, &acao, nullptr);
}

#endif
