// The kiosk process beside a bare Qt Quick window (bench_anchor), measured in the same run
// and interleaved: process start to first frame, start to the first frame of the
// price-check screen, and idle CPU and resident memory for the software and the OpenGL
// scene graph with no banner, one banner and three sets of ten, made as a store has them:
// photo-like PNGs cut by the crop screen's own code, large 16-bit PNGs as a photo tool
// exports them (also through the crop code, which keeps 16 bits), and JPEGs for
// comparison. Prints figures, ratios and goals; asserts nothing.
#include "configuracao/recortar/recorte_imagem.h"
#include "core/copia_exibicao.h"
#include "core/imagem_repository_local.h"
#include "core/vinculacao_repository_local.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QHostAddress>
#include <QImage>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <QProcess>
#include <QRadialGradient>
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

void storePairing() {
    VinculacaoService service(std::make_shared<VinculacaoRepositoryLocal>());
    for (const auto& old : service.getAll())
        service.remove(old);
    VinculacaoModel v;
    v.base = BaseModel::novo();
    v.nomeAplicativo = QStringLiteral("Loja Demo");
    v.dadosAplicativo.aplicativo = AplicativoEnum::lojaDemo;
    v.dadosAplicativo.idVinculacaoAplicativo = QStringLiteral("bench");
    v.dadosAplicativo.idCliente = 1;
    v.dadosAplicativo.cpfCnpj = QStringLiteral("11222333000181");
    v.dadosAplicativo.nomeEmpresa = QStringLiteral("Loja Demo");
    service.saveOrUpdate(v);
}

// A photograph as far as a PNG encoder can tell: soft shapes and gradients under a film
// grain, so that it compresses like a photo (a plain gradient would shrink to nothing and
// decode in no time). `bits16` paints at 16 bits per channel, grain in the low bits as a
// photo tool's export has it.
QImage fotoSimulada(int largura, int altura, int n, bool bits16) {
    QImage img(largura, altura, bits16 ? QImage::Format_RGBX64 : QImage::Format_RGB32);
    {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient ceu(0, 0, 0, altura);
        ceu.setColorAt(0, QColor::fromHsv((n * 47) % 360, 120, 235));
        ceu.setColorAt(1, QColor::fromHsv((n * 47 + 40) % 360, 200, 110));
        p.fillRect(img.rect(), ceu);
        quint32 semente = 2166136261u ^ quint32(n * 16777619);
        const auto aleatorio = [&semente](int limite) {
            semente = semente * 1664525u + 1013904223u;
            return int((semente >> 8) % quint32(std::max(1, limite)));
        };
        for (int i = 0; i < 40; ++i) {
            const QPointF centro(aleatorio(largura), aleatorio(altura));
            const qreal raio = 40 + aleatorio(altura / 2);
            QRadialGradient g(centro, raio);
            const QColor c =
                QColor::fromHsv(aleatorio(360), 80 + aleatorio(150), 80 + aleatorio(170), 150);
            g.setColorAt(0, c);
            g.setColorAt(1, QColor(c.red(), c.green(), c.blue(), 0));
            p.setBrush(g);
            p.setPen(Qt::NoPen);
            p.drawEllipse(centro, raio, raio);
        }
        QFont f;
        f.setPixelSize(altura / 5);
        f.setBold(true);
        p.setFont(f);
        p.setPen(QColor(0, 0, 0, 120));
        p.drawText(img.rect().translated(altura / 120, altura / 120), Qt::AlignCenter,
                   QStringLiteral("OFERTA %1").arg(n + 1));
        p.setPen(Qt::white);
        p.drawText(img.rect(), Qt::AlignCenter, QStringLiteral("OFERTA %1").arg(n + 1));
    }
    quint32 grao = 12345u + quint32(n);
    for (int y = 0; y < altura; ++y) {
        if (bits16) {
            auto* linha = reinterpret_cast<quint16*>(img.scanLine(y));
            for (int x = 0; x < largura * 4; ++x) {
                if (x % 4 == 3)
                    continue;
                grao = grao * 1664525u + 1013904223u;
                const int v = int(linha[x]) + int((grao >> 16) % 1025) - 512;
                linha[x] = quint16(std::clamp(v, 0, 65535));
            }
        } else {
            auto* linha = reinterpret_cast<QRgb*>(img.scanLine(y));
            for (int x = 0; x < largura; ++x) {
                grao = grao * 1664525u + 1013904223u;
                const int d = int((grao >> 16) % 5) - 2;
                const QRgb c = linha[x];
                linha[x] = qRgb(std::clamp(qRed(c) + d, 0, 255), std::clamp(qGreen(c) - d, 0, 255),
                                std::clamp(qBlue(c) + d, 0, 255));
            }
        }
    }
    return img;
}

QByteArray codificar(const QImage& img, const char* formato, int qualidade = -1) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, formato, qualidade);
    return bytes;
}

// The picture file the crop screen stores for a whole-picture cut of `origem`.
QByteArray recortado(const QByteArray& origem) {
    QImageReader leitor;
    QBuffer buffer;
    buffer.setData(origem);
    buffer.open(QIODevice::ReadOnly);
    leitor.setDevice(&buffer);
    const QRectF area = RecorteImagem::areaInicial(leitor.size());
    const RecorteImagem::Corte corte = RecorteImagem::cortar(origem, area);
    if (!corte.erro.isEmpty())
        qFatal("corte: %s", qPrintable(corte.erro));
    return corte.bytes;
}

struct Conjunto {
    QString nome;
    QList<QByteArray> arquivos;
    QString descricao() const {
        if (arquivos.isEmpty())
            return nome;
        double total = 0;
        for (const QByteArray& a : arquivos)
            total += double(a.size());
        QImageReader leitor;
        QBuffer buffer;
        buffer.setData(arquivos.first());
        buffer.open(QIODevice::ReadOnly);
        leitor.setDevice(&buffer);
        const QSize t = leitor.size();
        return QStringLiteral("%1 (%2x%3, %4 MB each)")
            .arg(nome)
            .arg(t.width())
            .arg(t.height())
            .arg(total / arquivos.size() / 1e6, 0, 'f', 1);
    }
};

// The JPEG set of the earlier figures: a gradient with large text, 1920x1080.
QByteArray bannerJpeg(int n) {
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
    return codificar(img, "JPG", 85);
}

// The sets whose name holds one of `so` (all when empty).
QList<Conjunto> conjuntos(const QStringList& so) {
    const auto quer = [&so](const QString& nome) {
        return so.isEmpty() || std::any_of(so.cbegin(), so.cend(),
                                           [&nome](const QString& w) { return nome.contains(w); });
    };
    Conjunto nenhum{QStringLiteral("no banner"), {}};
    Conjunto um{QStringLiteral("1 photo PNG, 8-bit"), {}};
    Conjunto png{QStringLiteral("10 photo PNGs, 8-bit"), {}};
    Conjunto png16{QStringLiteral("10 photo PNGs, 16-bit"), {}};
    Conjunto jpeg{QStringLiteral("10 JPEGs"), {}};
    for (int i = 0; i < 10; ++i) {
        // A designer's 16:9 banner, cut to the banner shape by the crop code.
        if (quer(png.nome) || (i == 0 && quer(um.nome)))
            png.arquivos << recortado(codificar(fotoSimulada(2400, 1350, i, false), "PNG"));
        if (quer(png16.nome))
            png16.arquivos << recortado(codificar(fotoSimulada(2560, 1440, i, true), "PNG"));
        if (quer(jpeg.nome))
            jpeg.arquivos << bannerJpeg(i);
    }
    if (!png.arquivos.isEmpty())
        um.arquivos << png.arquivos.first();
    QList<Conjunto> todos;
    for (const Conjunto& c : {nenhum, um, png, png16, jpeg}) {
        if (quer(c.nome))
            todos << c;
    }
    return todos;
}

void setBanners(const Conjunto& conjunto) {
    ImagemService service(std::make_shared<ImagemRepositoryLocal>());
    for (const auto& img : service.getAll())
        service.remove(img);
    for (const QByteArray& bytes : conjunto.arquivos) {
        ImagemModel img;
        img.base = BaseModel::novo();
        img.bytes = bytes;
        service.saveOrUpdate(img);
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

// Session: the store unit's own command line, cage -d with the program as its Wayland
// client, on an Xvfb of its own through wlroots' X11 backend, as the unit's user would run it.
enum class Backend { Software, OpenGL, Session };

struct Ambiente {
    QString dataDir;
    QString offscreenConfig;
    QString display;              // for OpenGL: an X server of our own
    QString displaySessao;        // for the session: another, with nothing managing its windows
    QString displaySessaoAncora;  // and one for the bare window's session
    QString runtimeDir;           // the session's XDG_RUNTIME_DIR
    int internetPort = 0;

    QProcessEnvironment env(Backend backend, bool ancora = false) const {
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
        } else if (backend == Backend::OpenGL) {
            e.insert(QStringLiteral("DISPLAY"), display);
            e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
            e.insert(QStringLiteral("QSG_RHI_BACKEND"), QStringLiteral("opengl"));
        } else {
            // The unit's environment; the kiosk chooses its scene graph itself.
            e.insert(QStringLiteral("DISPLAY"), ancora ? displaySessaoAncora : displaySessao);
            e.insert(QStringLiteral("HOME"), dataDir);
            e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland;xcb"));
            e.insert(QStringLiteral("WLR_BACKENDS"), QStringLiteral("x11"));
            // Xvfb has no DRI3: wlroots composes with the CPU.
            e.insert(QStringLiteral("WLR_RENDERER"), QStringLiteral("pixman"));
            e.insert(QStringLiteral("WLR_LIBINPUT_NO_DEVICES"), QStringLiteral("1"));
            e.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir);
            e.remove(QStringLiteral("WAYLAND_DISPLAY"));
            // BENCH_SESSION_ENV: "NAME=value;..." for the kiosk alone, to compare settings.
            if (!ancora) {
                for (const QString& par :
                     qEnvironmentVariable("BENCH_SESSION_ENV").split(u';', Qt::SkipEmptyParts))
                    e.insert(par.section(u'=', 0, 0), par.section(u'=', 1));
            }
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

    bool sessao = false;

    void iniciar(const QString& programa, const QProcessEnvironment& env,
                 const QStringList& argumentos = {}) {
        errosArquivo.open();
        p.setStandardErrorFile(errosArquivo.fileName());
        p.setProcessEnvironment(env);
        p.setProgram(programa);
        p.setArguments(argumentos);
        relogio.start();
        p.start();
        p.waitForStarted();
    }
    // cage -d -- PROGRAM, as the unit's ExecStart; as root, as the user nobody (cage refuses
    // root, and the unit runs it as an unprivileged user).
    void iniciarSessao(const QString& programa, const QStringList& argumentos,
                       const QProcessEnvironment& env) {
        sessao = true;
        QStringList linha = {QStringLiteral("-d"), QStringLiteral("--"), programa};
        linha << argumentos;
        if (::geteuid() == 0) {
            linha.prepend(QStringLiteral("/usr/bin/cage"));
            linha = QStringList{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                QStringLiteral("--clear-groups"), QStringLiteral("--")} +
                    linha;
            iniciar(QStringLiteral("/usr/bin/setpriv"), env, linha);
        } else {
            iniciar(QStringLiteral("/usr/bin/cage"), env, linha);
        }
    }
    // The measured program: the process itself, or cage's client in a session.
    qint64 medido() const {
        if (!sessao)
            return p.processId();
        QFile f(QStringLiteral("/proc/%1/task/%1/children").arg(p.processId()));
        if (!f.open(QIODevice::ReadOnly))
            return -1;
        const QList<QByteArray> filhos = f.readAll().trimmed().split(' ');
        return filhos.value(0).toLongLong();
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
    // Milliseconds from start and the line, for the first line holding `marca`.
    std::optional<std::pair<double, QByteArray>> esperarLinha(const char* marca,
                                                              int prazoMs = 30000) {
        while (relogio.elapsed() < prazoMs) {
            if (p.canReadLine() || p.waitForReadyRead(50)) {
                while (p.canReadLine()) {
                    const QByteArray linha = p.readLine();
                    if (linha.contains(marca))
                        return std::make_pair(double(relogio.nsecsElapsed()) / 1e6, linha);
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
        if (const qint64 filho = sessao ? medido() : 0; filho > 0)
            ::kill(pid_t(filho), SIGKILL);
        if (p.state() != QProcess::NotRunning) {
            ::kill(pid_t(p.processId()), SIGKILL);
            p.waitForFinished(5000);
        }
        lerErros();
    }
    ~Processo() { parar(); }
};

// As root the session runs as nobody, as the unit runs it as its own user: the folders it
// writes become that user's.
void daAoUsuarioDaSessao(const QStringList& pastas) {
    if (::geteuid() != 0)
        return;
    for (const QString& pasta : pastas) {
        ::chmod(QFile::encodeName(pasta).constData(), 0700);
        QProcess::execute(QStringLiteral("chown"),
                          {QStringLiteral("-R"), QStringLiteral("65534:65534"), pasta});
    }
}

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

double picoMiB(qint64 pid) {
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& linha : f.readAll().split('\n')) {
        if (linha.startsWith("VmHWM:"))
            return linha.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return -1;
}

struct Repouso {
    double cpu = -1;         // % of one core
    double rss = -1;         // MiB
    double pico = -1;        // MiB, the most resident memory the process ever had
    double preparo = -1;     // s from the first price-check frame until the copies were made
    double cpuPreparo = -1;  // CPU s of the process until then
    int construidas = -1;    // copies made by this run (0: all were there from an earlier run)
    bool gl = false;         // the scene graph said it draws with OpenGL
    double cpuCage = -1;     // % of one core, the session's compositor
    QString desenho;         // the session: what drew (the GL renderer, or software)
};

// What the scene graph said drew the window (QSG_INFO's lines on standard error).
QString desenhoDe(const QString& erros) {
    for (const QString& linha : erros.split(u'\n')) {
        const int i = linha.indexOf(QLatin1String("RENDERER:"));
        if (i >= 0 && linha.contains(QLatin1String("OpenGL")))
            return linha.mid(i + 9, linha.indexOf(QLatin1String(" VERSION:")) - i - 9).trimmed();
    }
    // The kiosk's own word when it chose the software scene graph over a CPU-drawn OpenGL.
    if (const int i = erros.indexOf(QLatin1String("OpenGL desenhado pelo processador (")); i >= 0)
        return (erros.contains(QLatin1String("a tela usa o desenho por software"))
                    ? QStringLiteral("software scene graph, chosen over OpenGL on ")
                    : QStringLiteral("OpenGL on ")) +
               erros.mid(i + 35, erros.indexOf(QLatin1String("):"), i) - i - 35);
    if (erros.contains(QLatin1String("software"), Qt::CaseInsensitive))
        return QStringLiteral("software scene graph");
    return QStringLiteral("unknown");
}

// cage's window on `display` sized to the screen, as a monitor's size sets it at boot.
bool dimensionarCage(const QString& display) {
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("DISPLAY"), display);
    const auto xdotool = [&e](const QStringList& args) {
        QProcess x;
        x.setProcessEnvironment(e);
        x.start(QStringLiteral("xdotool"), args);
        x.waitForFinished(10000);
        return QString::fromLatin1(x.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    };
    // The root window answers the search too.
    QString raiz;
    {
        QProcess x;
        x.setProcessEnvironment(e);
        x.start(QStringLiteral("xwininfo"), {QStringLiteral("-root")});
        x.waitForFinished(10000);
        const QString texto = QString::fromLatin1(x.readAllStandardOutput());
        const int i = texto.indexOf(QLatin1String("Window id: 0x"));
        if (i >= 0)
            raiz = QString::number(texto.mid(i + 13).section(u' ', 0, 0).toULongLong(nullptr, 16));
    }
    for (int i = 0; i < 600; ++i) {
        QStringList janelas =
            xdotool({QStringLiteral("search"), QStringLiteral("--maxdepth"), QStringLiteral("1"),
                     QStringLiteral("--onlyvisible"), QStringLiteral("--name"), QString()});
        janelas.removeAll(raiz);
        if (!janelas.isEmpty()) {
            xdotool({QStringLiteral("windowsize"), janelas.last(), QStringLiteral("1920"),
                     QStringLiteral("1080")});
            xdotool({QStringLiteral("windowmove"), janelas.last(), QStringLiteral("0"),
                     QStringLiteral("0")});
            return true;
        }
        QThread::msleep(50);
    }
    return false;
}

// The kiosk and the bare window side by side over the same seconds, so a busy spell of
// the machine falls on both. The kiosk is measured once its banners' display copies are
// made (it says so on its probe line): that is what the idle screen is for its months on.
std::pair<Repouso, Repouso> repouso(const QString& kiosk, const QString& anchor,
                                    const Ambiente& amb, Backend backend, int segundos,
                                    bool banners) {
    Processo k, a;
    const QProcessEnvironment env = amb.env(backend);
    Repouso rk, ra;
    if (backend == Backend::Session) {
        k.iniciarSessao(kiosk, {QStringLiteral("--data-dir=") + amb.dataDir}, env);
        a.iniciarSessao(anchor, {}, amb.env(backend, true));
        if (!dimensionarCage(amb.displaySessao) || !dimensionarCage(amb.displaySessaoAncora)) {
            std::printf("    (cage's window did not appear)\n");
            return {rk, ra};
        }
    } else {
        k.iniciar(kiosk, env);
        a.iniciar(anchor, env);
    }
    const auto casa = k.esperar("tarvio-bench home-frame");
    if (!casa || !a.esperar("anchor first-frame")) {
        k.parar();
        a.parar();
        std::printf("    (no frame: %s %s)\n", qPrintable(k.erros.right(400)),
                    qPrintable(a.erros.right(400)));
        return {rk, ra};
    }
    if (banners) {
        // BENCH_READY_SECONDS: how long to wait (a kiosk without display copies never says).
        const int prazo = qEnvironmentVariableIsSet("BENCH_READY_SECONDS")
                              ? qEnvironmentVariableIntValue("BENCH_READY_SECONDS")
                              : 300;
        const auto pronto = k.esperarLinha("tarvio-bench banners-ready", prazo * 1000);
        if (!pronto) {
            std::printf("    (the kiosk never said its banners were ready)\n");
        } else {
            rk.preparo = (pronto->first - *casa) / 1000.0;
            rk.construidas = pronto->second.split(' ').last().trimmed().toInt();
            rk.cpuPreparo = cpuSegundos(k.p.processId());
        }
    }
    // BENCH_SETTLE_SECONDS: how long after that before measuring (the first slides start).
    QThread::msleep(quint64(qEnvironmentVariableIsSet("BENCH_SETTLE_SECONDS")
                                ? qEnvironmentVariableIntValue("BENCH_SETTLE_SECONDS")
                                : 3) *
                    1000);
    // BENCH_SESSION_SHOTS: a folder for screenshots of the session through two slides, to
    // look at the slide's frames as the screen shows them.
    if (const QString pasta = qEnvironmentVariable("BENCH_SESSION_SHOTS");
        backend == Backend::Session && banners && !pasta.isEmpty()) {
        QDir().mkpath(pasta);
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(QStringLiteral("DISPLAY"), amb.displaySessao);
        for (int i = 0; i < 40; ++i) {
            QProcess import;
            import.setProcessEnvironment(e);
            import.start(
                QStringLiteral("import"),
                {QStringLiteral("-window"), QStringLiteral("root"),
                 QStringLiteral("%1/sessao-%2.png").arg(pasta).arg(i, 2, 10, QChar(u'0'))});
            import.waitForFinished(10000);
        }
    }
    const qint64 pk = k.medido(), pa = a.medido();
    const qint64 ck = k.p.processId();
    const double k0 = cpuSegundos(pk), a0 = cpuSegundos(pa), c0 = cpuSegundos(ck);
    QElapsedTimer parede;
    parede.start();
    QThread::msleep(quint64(segundos) * 1000);
    const double s = double(parede.elapsed()) / 1000.0;
    rk.cpu = 100.0 * (cpuSegundos(pk) - k0) / s;
    ra.cpu = 100.0 * (cpuSegundos(pa) - a0) / s;
    if (backend == Backend::Session)
        rk.cpuCage = 100.0 * (cpuSegundos(ck) - c0) / s;
    rk.rss = rssMiB(pk);
    ra.rss = rssMiB(pa);
    rk.pico = picoMiB(pk);
    ra.pico = picoMiB(pa);
    k.parar();
    a.parar();
    rk.gl = k.erros.contains(QStringLiteral("OpenGL"), Qt::CaseInsensitive);
    ra.gl = a.erros.contains(QStringLiteral("OpenGL"), Qt::CaseInsensitive);
    // BENCH_KIOSK_LOG: where to keep the kiosk's standard error, to see what it said.
    if (const QString log = qEnvironmentVariable("BENCH_KIOSK_LOG"); !log.isEmpty()) {
        QFile f(log);
        if (f.open(QIODevice::WriteOnly))
            f.write(k.erros.toLocal8Bit());
    }
    rk.desenho = desenhoDe(k.erros);
    ra.desenho = desenhoDe(a.erros);
    return {rk, ra};
}

// Starts Xvfb (and openbox, when there and `gerenciado`) on a free display.
struct ServidorX {
    QProcess xvfb, wm;
    QString display;
    bool iniciar(bool gerenciado = true, int primeiro = 87) {
        const QString x = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (x.isEmpty())
            return false;
        for (int n = primeiro; n < primeiro + 40; ++n) {
            if (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)) ||
                QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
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
            if (gerenciado && !ob.isEmpty()) {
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
    // Each figure as soon as it is measured, also into a file.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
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
    setBanners({});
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

    // 3. Idle: CPU and resident memory for every set of banners, slides every 2 s.
    if (idle <= 0) {
        internet.quit();
        internet.wait();
        return 0;
    }
    QElapsedTimer feitura;
    feitura.start();
    // BENCH_SETS: only the sets whose name holds one of these texts (e.g. "PNGs, 8;JPEG");
    // BENCH_BACKENDS: "software", "OpenGL" or both.
    const QStringList soConjuntos =
        qEnvironmentVariable("BENCH_SETS").split(u';', Qt::SkipEmptyParts);
    const QString soBackends = qEnvironmentVariable("BENCH_BACKENDS");
    const QList<Conjunto> sets = conjuntos(soConjuntos);
    std::printf("banner sets made in %.1f s:\n", double(feitura.elapsed()) / 1000.0);
    for (const Conjunto& c : sets)
        std::printf("  %s\n", qPrintable(c.descricao()));
    ServidorX x, xs, xa;
    const bool comGl = x.iniciar();
    amb.display = x.display;
    // The session's screens: nothing manages cage's window, as on a store PC.
    const bool comSessao = !QStandardPaths::findExecutable(QStringLiteral("cage")).isEmpty() &&
                           xs.iniciar(false, 140) && xa.iniciar(false, 180);
    amb.displaySessao = xs.display;
    amb.displaySessaoAncora = xa.display;
    QTemporaryDir runtime;
    amb.runtimeDir = runtime.path();
    for (const Backend b : {Backend::Software, Backend::OpenGL, Backend::Session}) {
        const char* nome = b == Backend::Software ? "software"
                           : b == Backend::OpenGL ? "OpenGL"
                                                  : "session";
        if (!soBackends.isEmpty() && !soBackends.contains(QLatin1String(nome)))
            continue;
        if (b == Backend::OpenGL && !comGl) {
            std::printf("idle, OpenGL: not run (no Xvfb to draw on)\n");
            continue;
        }
        if (b == Backend::Session && !comSessao) {
            std::printf("idle, session: not run (no cage or no Xvfb)\n");
            continue;
        }
        const double limite = b == Backend::Software ? 3.0 : 2.0;
        // BENCH_COPIES_KEPT: each set with banners measured a second time, its display copies
        // made by the first start, as every start of a store's kiosk after its first.
        QList<std::pair<Conjunto, bool>> rodadas;
        for (const Conjunto& c : sets) {
            rodadas.push_back({c, false});
            if (qEnvironmentVariableIsSet("BENCH_COPIES_KEPT") && !c.arquivos.isEmpty())
                rodadas.push_back({c, true});
        }
        for (const auto& [conjunto, copiasFeitas] : std::as_const(rodadas)) {
            Conjunto c = conjunto;
            if (copiasFeitas)
                c.nome += QStringLiteral(" (copies kept)");
            // Every set starts without display copies: the first start makes them. The second
            // keeps the banners as they are (stored again, they would be new ones).
            if (!copiasFeitas) {
                QDir(CopiaExibicao::pasta()).removeRecursively();
                setBanners(c);
            }
            if (b == Backend::Session)
                daAoUsuarioDaSessao({amb.dataDir, amb.runtimeDir});
            const auto [k, a] = repouso(kiosk, anchor, amb, b, idle, !c.arquivos.isEmpty());
            if (b == Backend::Session) {
                std::printf(
                    "idle session  %-22s CPU %5.2f %% (cage %4.2f %%)%s, bare window %4.2f %%; "
                    "resident %6.1f MiB, bare window %5.1f MiB, ratio %.2fx (goal <= 2x); "
                    "peak %6.1f MiB; drawn by: %s (bare window: %s)\n",
                    qPrintable(c.nome), k.cpu, k.cpuCage,
                    c.arquivos.size() == 10 ? " (goal < 5 %)" : "", a.cpu, k.rss, a.rss,
                    a.rss > 0 ? k.rss / a.rss : 0.0, k.pico, qPrintable(k.desenho),
                    qPrintable(a.desenho));
                continue;
            }
            std::printf(
                "idle %-8s %-22s CPU %5.2f %%%s, bare window %4.2f %%; resident %6.1f MiB, "
                "bare window %5.1f MiB, ratio %.2fx (goal <= %.0fx); peak %6.1f MiB%s%s\n",
                nome, qPrintable(c.nome), k.cpu,
                c.arquivos.size() == 10 && b == Backend::Software ? " (goal < 5 %)" : "", a.cpu,
                k.rss, a.rss, a.rss > 0 ? k.rss / a.rss : 0.0, limite, k.pico,
                b == Backend::OpenGL && !(k.gl && a.gl) ? " [OpenGL not confirmed]" : "",
                k.preparo >= 0 ? qPrintable(QStringLiteral("; %1 display copies made in %2 s "
                                                           "(%3 CPU s since start)")
                                                .arg(k.construidas)
                                                .arg(k.preparo, 0, 'f', 1)
                                                .arg(k.cpuPreparo, 0, 'f', 1))
                               : "");
        }
    }
    internet.quit();
    internet.wait();
    return 0;
}
