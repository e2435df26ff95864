// The kiosk process beside a bare Qt Quick window (bench_anchor), measured in the same run
// and interleaved: process start to first frame, start to the first frame of the
// price-check screen, and idle CPU and resident memory with 0, 1 and 10 full-HD banners for
// the software and the OpenGL scene graph. Prints figures, ratios and goals; asserts
// nothing.
#include "core/imagem_repository_local.h"
#include "core/vinculacao_repository_local.h"

#include <signal.h>
#include <unistd.h>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QHostAddress>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <optional>

namespace {

template <typename T>
T await(QCoro::Task<T> task) {
    return QCoro::waitFor(std::move(task));
}

void storePairing() {
    VinculacaoService service(std::make_shared<VinculacaoRepositoryLocal>());
    for (const auto& old : await(service.getAll()))
        await(service.remove(old));
    VinculacaoModel v;
    v.base = BaseModel::novo();
    v.nomeAplicativo = QStringLiteral("Loja Demo");
    v.dadosAplicativo.aplicativo = AplicativoEnum::lojaDemo;
    v.dadosAplicativo.idVinculacaoAplicativo = QStringLiteral("bench");
    v.dadosAplicativo.idCliente = 1;
    v.dadosAplicativo.cpfCnpj = QStringLiteral("11222333000181");
    v.dadosAplicativo.nomeEmpresa = QStringLiteral("Loja Demo");
    await(service.saveOrUpdate(v));
}

// A full-HD banner much like a store's: a photo-like gradient with large text, as JPEG.
QByteArray banner(int n) {
    QImage img(1920, 1080, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, 1920, 1080);
    g.setColorAt(0, QColor::fromHsv((n * 47) % 360, 160, 230));
    g.setColorAt(1, QColor::fromHsv((n * 47 + 60) % 360, 200, 120));
    p.fillRect(img.rect(), g);
    p.setPen(Qt::white);
    QFont f;
    f.setPixelSize(216);
    f.setBold(true);
    p.setFont(f);
    p.drawText(img.rect(), Qt::AlignCenter, QStringLiteral("OFERTA %1").arg(n + 1));
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "JPG", 85);
    return bytes;
}

void setBanners(int count) {
    ImagemService service(std::make_shared<ImagemRepositoryLocal>());
    for (const auto& img : await(service.getAll()))
        await(service.remove(img));
    for (int i = 0; i < count; ++i) {
        ImagemModel img;
        img.base = BaseModel::novo();
        img.bytes = banner(i);
        await(service.saveOrUpdate(img));
    }
}

// Answers every request with 200 on its own thread, so the kiosk's internet check stays on
// loopback while this process blocks waiting for the kiosk's output.
class Answering : public QThread {
public:
    std::atomic<int> port{0};
    void run() override {
        QTcpServer server;
        QObject::connect(&server, &QTcpServer::newConnection, &server, [&server] {
            while (QTcpSocket* s = server.nextPendingConnection()) {
                QObject::connect(s, &QTcpSocket::readyRead, s, [s] {
                    s->readAll();
                    s->write("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
                });
                QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
        server.listen(QHostAddress::LocalHost);
        port = server.serverPort();
        exec();
    }
};

enum class Backend { Software, OpenGL };

struct Ambiente {
    QString dataDir;
    QString offscreenConfig;
    QString display;  // for OpenGL: an X server of our own
    int internetPort = 0;

    QProcessEnvironment env(Backend backend) const {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(QStringLiteral("TARVIO_DATA_DIR"), dataDir);
        e.insert(QStringLiteral("TARVIO_IMAGES_DIR"), dataDir + QStringLiteral("/images"));
        e.insert(QStringLiteral("TARVIO_TESTING"), QStringLiteral("1"));
        e.insert(QStringLiteral("TARVIO_BENCH_PROBE"), QStringLiteral("1"));
        e.insert(QStringLiteral("TARVIO_REACHABILITY_URLS"),
                 QStringLiteral("http://127.0.0.1:%1/").arg(internetPort));
        e.insert(QStringLiteral("QSG_INFO"), QStringLiteral("1"));
        e.remove(QStringLiteral("QT_QUICK_BACKEND"));
        e.remove(QStringLiteral("QSG_RHI_BACKEND"));
        if (backend == Backend::Software) {
            e.remove(QStringLiteral("DISPLAY"));
            e.insert(QStringLiteral("QT_QPA_PLATFORM"),
                     QStringLiteral("offscreen:configfile=") + offscreenConfig);
            e.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
        } else {
            e.insert(QStringLiteral("DISPLAY"), display);
            e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
            e.insert(QStringLiteral("QSG_RHI_BACKEND"), QStringLiteral("opengl"));
        }
        return e;
    }
};

struct Processo {
    QProcess p;
    QString erros;
    QElapsedTimer relogio;
    // Standard error goes to a file: a full pipe nobody reads would stall the process
    // being measured.
    QTemporaryFile errosArquivo;

    void iniciar(const QString& programa, const QProcessEnvironment& env) {
        errosArquivo.open();
        p.setStandardErrorFile(errosArquivo.fileName());
        p.setProcessEnvironment(env);
        p.setProgram(programa);
        relogio.start();
        p.start();
        p.waitForStarted();
    }
    // Milliseconds from start until a line holding `marca`, or nullopt.
    std::optional<double> esperar(const char* marca, int prazoMs = 30000) {
        QByteArray lido;
        while (relogio.elapsed() < prazoMs) {
            if (p.canReadLine() || p.waitForReadyRead(50)) {
                while (p.canReadLine()) {
                    const QByteArray linha = p.readLine();
                    if (linha.contains(marca))
                        return double(relogio.nsecsElapsed()) / 1e6;
                }
            }
            if (p.state() == QProcess::NotRunning) {
                lerErros();
                return std::nullopt;
            }
        }
        return std::nullopt;
    }
    void lerErros() {
        QFile f(errosArquivo.fileName());
        if (f.open(QIODevice::ReadOnly))
            erros = QString::fromLocal8Bit(f.readAll());
    }
    void parar() {
        if (p.state() != QProcess::NotRunning) {
            ::kill(pid_t(p.processId()), SIGKILL);
            p.waitForFinished(5000);
        }
        lerErros();
    }
    ~Processo() { parar(); }
};

double mediana(QList<double> v) {
    if (v.isEmpty())
        return 0;
    std::sort(v.begin(), v.end());
    return v.at(v.size() / 2);
}

// CPU seconds (user + system) of a process so far.
double cpuSegundos(qint64 pid) {
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray texto = f.readAll();
    // The command name may hold spaces; the fields after its closing parenthesis do not.
    const QList<QByteArray> campos = texto.mid(texto.lastIndexOf(')') + 2).split(' ');
    const double ticks = double(sysconf(_SC_CLK_TCK));
    return (campos.value(11).toDouble() + campos.value(12).toDouble()) / ticks;
}

double rssMiB(qint64 pid) {
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& linha : f.readAll().split('\n')) {
        if (linha.startsWith("VmRSS:"))
            return linha.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return -1;
}

struct Repouso {
    double cpu = -1;  // % of one core
    double rss = -1;  // MiB
    bool gl = false;  // the scene graph said it draws with OpenGL
};

Repouso repouso(const QString& programa, const char* marca, const QProcessEnvironment& env,
                int segundos) {
    Processo k;
    k.iniciar(programa, env);
    Repouso r;
    if (!k.esperar(marca)) {
        k.parar();
        std::printf("    (no frame: %s)\n", qPrintable(k.erros.right(400)));
        return r;
    }
    QThread::msleep(3000);  // the first slides start, pictures decoded
    const qint64 pid = k.p.processId();
    const double cpu0 = cpuSegundos(pid);
    QElapsedTimer parede;
    parede.start();
    QThread::msleep(quint64(segundos) * 1000);
    r.cpu = 100.0 * (cpuSegundos(pid) - cpu0) / (double(parede.elapsed()) / 1000.0);
    r.rss = rssMiB(pid);
    k.parar();
    r.gl = k.erros.contains(QStringLiteral("OpenGL"), Qt::CaseInsensitive);
    return r;
}

// Starts Xvfb (and openbox, when there) on a free display for the OpenGL figures.
struct ServidorX {
    QProcess xvfb, wm;
    QString display;
    bool iniciar() {
        const QString x = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (x.isEmpty())
            return false;
        for (int n = 87; n < 97; ++n) {
            if (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)))
                continue;
            display = QStringLiteral(":%1").arg(n);
            xvfb.start(x, {display, QStringLiteral("-screen"), QStringLiteral("0"),
                           QStringLiteral("1920x1080x24"), QStringLiteral("-nolisten"),
                           QStringLiteral("tcp")});
            for (int i = 0; i < 50 && !QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n));
                 ++i)
                QThread::msleep(100);
            if (!QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)))
                return false;
            const QString ob = QStandardPaths::findExecutable(QStringLiteral("openbox"));
            if (!ob.isEmpty()) {
                QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
                e.insert(QStringLiteral("DISPLAY"), display);
                wm.setProcessEnvironment(e);
                wm.start(ob, {});
                QThread::msleep(500);
            }
            return true;
        }
        return false;
    }
    ~ServidorX() {
        wm.kill();
        wm.waitForFinished();
        xvfb.kill();
        xvfb.waitForFinished();
    }
};

}  // namespace

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Tarvio"));
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir data;
    qputenv("TARVIO_DATA_DIR", data.path().toUtf8());
    qputenv("TARVIO_IMAGES_DIR", data.filePath(QStringLiteral("images")).toUtf8());
    storePairing();

    Answering internet;
    internet.start();
    while (internet.port == 0)
        QThread::msleep(10);

    Ambiente amb;
    amb.dataDir = data.path();
    amb.internetPort = internet.port;
    amb.offscreenConfig = data.filePath(QStringLiteral("offscreen.json"));
    {
        QFile f(amb.offscreenConfig);
        f.open(QIODevice::WriteOnly);
        f.write(R"({"screens":[{"name":"bench","x":0,"y":0,"width":1920,"height":1080,)"
                R"("logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})");
    }
    // BENCH_KIOSK / BENCH_ANCHOR: measure copies, e.g. while the build tree is rebuilt.
    const QString kiosk = qEnvironmentVariable("BENCH_KIOSK", QStringLiteral(TARVIO_BIN));
    const QString anchor = qEnvironmentVariable("BENCH_ANCHOR", QStringLiteral(ANCHOR_BIN));
    // BENCH_IDLE_SECONDS=0 leaves the idle figures out.
    const int idle = qEnvironmentVariableIsSet("BENCH_IDLE_SECONDS")
                         ? qEnvironmentVariableIntValue("BENCH_IDLE_SECONDS")
                         : 60;
    const int n = qEnvironmentVariableIntValue("BENCH_STARTS") > 0
                      ? qEnvironmentVariableIntValue("BENCH_STARTS")
                      : 21;

    std::printf("Kiosk against a bare Qt Quick window (1920x1080, one text), same run.\n");

    // 1. Process start to first frame, interleaved (who goes first swaps every round).
    setBanners(0);
    {
        QList<double> k, a;
        const QProcessEnvironment env = amb.env(Backend::Software);
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < 2; ++j) {
                const bool doQuiosque = (i + j) % 2 == 0;
                Processo p;
                p.iniciar(doQuiosque ? kiosk : anchor, env);
                if (const auto t =
                        p.esperar(doQuiosque ? "tarvio-bench first-frame" : "anchor first-frame"))
                    (doQuiosque ? k : a) << *t;
            }
        }
        const double mk = mediana(k), ma = mediana(a);
        std::printf(
            "start -> first frame, offscreen software 1920x1080, median of %lld/%lld: "
            "kiosk %.1f ms, bare window %.1f ms, ratio %.2fx (goal <= 1.5x)\n",
            static_cast<long long>(k.size()), static_cast<long long>(a.size()), mk, ma,
            ma > 0 ? mk / ma : 0.0);
    }

    // 2. Start to the first frame of the price-check screen with a stored pairing.
    {
        QList<double> casa;
        const int vezes = std::max(7, n / 2);
        for (int i = 0; i < vezes; ++i) {
            Processo p;
            p.iniciar(kiosk, amb.env(Backend::Software));
            if (const auto t = p.esperar("tarvio-bench home-frame"))
                casa << *t;
        }
        const double m = mediana(casa);
        std::printf(
            "start -> first frame of the price-check screen (stored pairing), median of "
            "%lld: %.1f ms, of which 2300 ms are the splash's own waits (300 ms, then a "
            "2 s timer): %.1f ms of work\n",
            static_cast<long long>(casa.size()), m, m - 2300.0);
    }

    // 3. Idle: CPU and resident memory with 0, 1 and 10 full-HD banners every 2 s.
    if (idle <= 0) {
        internet.quit();
        internet.wait();
        return 0;
    }
    ServidorX x;
    const bool comGl = x.iniciar();
    amb.display = x.display;
    for (const Backend b : {Backend::Software, Backend::OpenGL}) {
        const char* nome = b == Backend::Software ? "software (offscreen)" : "OpenGL (Xvfb)";
        if (b == Backend::OpenGL && !comGl) {
            std::printf("idle, OpenGL: not run (no Xvfb to draw on)\n");
            continue;
        }
        const QProcessEnvironment env = amb.env(b);
        const Repouso base = repouso(anchor, "anchor first-frame", env, idle);
        std::printf("idle %-22s bare window: CPU %5.2f %%, resident %6.1f MiB%s\n", nome, base.cpu,
                    base.rss,
                    b == Backend::OpenGL
                        ? (base.gl ? " (drew with OpenGL)" : " (OpenGL NOT confirmed by Qt's log)")
                        : "");
        for (const int banners : {0, 1, 10}) {
            setBanners(banners);
            const Repouso r = repouso(kiosk, "tarvio-bench home-frame", env, idle);
            const double limite = b == Backend::Software ? 3.0 : 2.0;
            std::printf(
                "idle %-22s %2d banners: CPU %5.2f %%%s, resident %6.1f MiB, %.2fx the "
                "bare window (goal <= %.0fx)%s\n",
                nome, banners, r.cpu,
                banners == 10 && b == Backend::Software ? " (goal < 5 %)" : "", r.rss,
                base.rss > 0 ? r.rss / base.rss : 0.0, limite,
                b == Backend::OpenGL && !r.gl ? " [OpenGL not confirmed]" : "");
        }
    }
    internet.quit();
    internet.wait();
    return 0;
}
