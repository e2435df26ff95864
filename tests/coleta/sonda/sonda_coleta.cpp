// Posts one usage event to the analytics address in TARVIO_ANALYTICS_URL, then prints
// whether it counted as delivered and the highest resident memory this process reached:
// only the kiosk's own code runs here (the server is in the test's process).
#include "coleta/coleta_dados.h"
#include "core/async.h"

#include <QCoreApplication>
#include <QFile>
#include <QNetworkAccessManager>
#include <QTimer>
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

QCoro::Task<> enviar(Api& api, bool* entregue) {
    try {
        OrderedJsonObject corpo;
        corpo.insert(QStringLiteral("evento"), QStringLiteral("Consultas"));
        QCoro::Task<> post = api.post(corpo);
        co_await std::move(post);
        *entregue = true;
    } catch (...) {
    }
    QCoreApplication::quit();
}
}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Api api(std::make_shared<QNetworkAccessManager>());
    bool entregue = false;
    QTimer::singleShot(0, &app, [&api, &entregue] { spawn(enviar(api, &entregue)); });
    app.exec();
    std::printf("entregue=%d pico_kb=%lld\n", entregue ? 1 : 0, picoKb());
    return 0;
}
