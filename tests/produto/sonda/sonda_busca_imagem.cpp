// Fetches and decodes one picture address the way the price-check screen does, then prints
// what it got and the highest resident memory this process reached: only the kiosk's own
// code runs here (the server is in the test's process).
//   sonda_busca_imagem <address> <allowed host>
#include "produto/buscador_de_imagem.h"
#include "produto/imagem_segura.h"

#include <QFile>
#include <QGuiApplication>
#include <cstdio>

namespace {
qint64 picoKb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& linha : f.readAll().split('\n')) {
        if (linha.startsWith("VmHWM:"))
            return linha.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}
}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    PoliticaDeBusca politica;
    politica.hostsPermitidos << args.at(2);
    BuscadorDeImagem buscador(politica);
    bool carregou = false;
    BuscaDeImagem* busca = buscador.buscar(QUrl(args.at(1)), &app);
    QObject::connect(busca, &BuscaDeImagem::concluida, &app, [&carregou](const QByteArray& b) {
        carregou = !ImagemSegura::decodificar(b, QSize(960, 540)).imagem.isNull();
        QCoreApplication::quit();
    });
    QObject::connect(busca, &BuscaDeImagem::falhou, &app, [] { QCoreApplication::quit(); });
    app.exec();
    std::printf("carregou=%d pico_kb=%lld\n", carregou ? 1 : 0, picoKb());
    return 0;
}
