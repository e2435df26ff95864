/*
 * Drives the price-check screen in a real window, either to time how long a typed code takes to
 * reach the screen as a product or, with --screens, to save pictures of the screen in many sizes
 * and states. main prepares a temporary data folder, a stored pairing and one Kiosk object, then
 * hands over to bench or screens. Both open windows through NaJanela, which finds the screen's
 * controller in the QML tree and types by sending key events. All windows share that one Kiosk,
 * and banners, pairing and the internet check's address are stored before a window opens.
 */
#include "app/kiosk.h"
#include "core/imagem_repository_local.h"
#include "core/saude.h"
#include "core/vinculacao_repository_local.h"
#include "home/home_controller.h"
#include "pg_admin.h"
#include "ui/fonts.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QHostAddress>
#include <QImage>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

// Runs the event loop until the condition holds or the time is up.
bool waitUntil(const std::function<bool()>& done, int timeoutMs = 10000) {
    // The condition is tested before any event is processed, so one that already holds returns at
    // once. processEvents comes back as soon as nothing is pending, so this loop keeps a core busy
    // while it waits. On timeout it returns false and the caller carries on.
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// Runs the event loop for a while without spinning (the idle figure must be the kiosk's).
void pause(int ms) {
    // The loop sleeps between events, unlike waitUntil, and the timer uses it as context, so quit
    // reaches this loop and no other.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Replaces whatever pairing is stored, so exactly one is left. Without arguments it is the
// demonstration store; bench passes an ERP with its host and port and calls it again without
// arguments to go back.
void storePairing(AplicativoEnum aplicativo = AplicativoEnum::lojaDemo, const QString& host = {},
                  const QString& porta = {}) {
    VinculacaoService service(std::make_shared<VinculacaoRepositoryLocal>());
    for (const auto& old : service.getAll())
        service.remove(old);
    VinculacaoModel v;
    v.base = BaseModel::novo();
    v.nomeAplicativo = QStringLiteral("Loja Demo");
    v.dadosAplicativo.aplicativo = aplicativo;
    v.dadosAplicativo.idVinculacaoAplicativo = QStringLiteral("bench");
    // Without a host the server fields keep the model's defaults.
    if (!host.isEmpty()) {
        v.dadosAplicativo.host = host;
        v.dadosAplicativo.porta = porta;
        v.servidorLocal = true;
    }
    v.dadosAplicativo.idCliente = 1;
    v.dadosAplicativo.cpfCnpj = QStringLiteral("11222333000181");
    v.dadosAplicativo.nomeEmpresa = QStringLiteral("Loja Demo");
    service.saveOrUpdate(v);
}

// Draws a numbered banner and returns it as PNG bytes. The number picks the hues, 47 degrees
// apart, so neighbours are easy to tell apart: n = 0 runs from hue 0 to 60, n = 2 from 94 to 154.
// The text is a fifth of the height, 216 pixels at 1080.
QByteArray banner(int n, int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, w, h);
    g.setColorAt(0, QColor::fromHsv((n * 47) % 360, 160, 230));
    g.setColorAt(1, QColor::fromHsv((n * 47 + 60) % 360, 200, 120));
    p.fillRect(img.rect(), g);
    p.setPen(Qt::white);
    QFont f;
    f.setPixelSize(h / 5);
    f.setBold(true);
    p.setFont(f);
    p.drawText(img.rect(), Qt::AlignCenter, QStringLiteral("OFERTA %1").arg(n + 1));
    // The painter has to finish with the image before it is encoded.
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return bytes;
}

// Replaces the stored banners with count new ones; 0 leaves none. Call it before opening the
// window that is to show them.
void setBanners(int count, int w, int h) {
    ImagemService service(std::make_shared<ImagemRepositoryLocal>());
    for (const auto& img : service.getAll())
        service.remove(img);
    for (int i = 0; i < count; ++i) {
        ImagemModel img;
        img.base = BaseModel::novo();
        img.bytes = banner(i, w, h);
        service.saveOrUpdate(img);
    }
}

// Answers every request with 200, so the internet check stays on loopback.
class Answering : public QTcpServer {
public:
    // Lives on the main thread, so it answers only while waitUntil or pause is running the event
    // loop.
    Answering() {
        connect(this, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal may stand for several waiting connections, so the queue is
            // emptied.
            while (QTcpSocket* s = nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, s, [s] {
                    s->readAll();
                    // The zero Content-Length completes the reply without the connection having to
                    // be closed.
                    s->write("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
                });
            }
        });
        // No port is given, so the system picks a free one; callers read it from serverPort().
        listen(QHostAddress::LocalHost);
    }
};

// The kiosk's objects of the run, built once the data directory is ready.
::Kiosk* g_kiosk = nullptr;

// The kiosk's root view in a window of the given size.
struct NaJanela {
    // Owns the root window; the pointer below only refers to it and is valid as long as the engine
    // lives.
    QQmlApplicationEngine engine;
    QQuickWindow* window = nullptr;

    void open(int w, int h) {
        engine.addImportPath(QStringLiteral("qrc:/"));
        // kiosk is a required property of the window, so it has to be given before loadData
        // creates the object. g_kiosk must be set by then.
        engine.setInitialProperties(
            {{QStringLiteral("kiosk"), QVariant::fromValue<QObject*>(g_kiosk)}});
        engine.loadData(QStringLiteral("import QtQuick\nimport QtQuick.Window\nimport Tarvio.App\n"
                                       "Window { id: w; width: %1; height: %2; visible: true\n"
                                       "  required property QtObject kiosk\n"
                                       "  AppWidget { anchors.fill: parent; kiosk: w.kiosk;"
                                       " comecar: false } }")
                            .arg(w)
                            .arg(h)
                            .toUtf8());
        // If the QML does not load there is no root object, window stays null and find returns
        // null.
        window = qobject_cast<QQuickWindow*>(engine.rootObjects().value(0));
    }

    // Screens are children of the window stack's items, not always its QObject children.
    static QQuickItem* findItem(QQuickItem* item, const QString& name) {
        // Depth-first search by objectName through the visual tree, starting with the item itself;
        // the first match wins.
        if (!item)
            return nullptr;
        if (item->objectName() == name)
            return item;
        const auto children = item->childItems();
        for (QQuickItem* child : children) {
            if (QQuickItem* found = findItem(child, name))
                return found;
        }
        return nullptr;
    }
    QQuickItem* find(const char* name) const {
        return window ? findItem(window->contentItem(), QLatin1String(name)) : nullptr;
    }
    // Returns null until the screen exists. The item named scanner is the way in: its parent holds
    // the controller as a direct child, looked up by type with any name.
    HomeController* controller() const {
        // The screen owns its controller.
        QQuickItem* scanner = find("scanner");
        return scanner ? scanner->parentItem()->findChild<HomeController*>(
                             QString(), Qt::FindDirectChildrenOnly)
                       : nullptr;
    }

    // Opens the price-check screen afresh and waits until it has loaded.
    HomeController* home() {
        // The Kiosk outlives each window, so its navigator may still be on Home from the window
        // before. Going through another screen first makes Home open anew, with a new controller.
        g_kiosk->navegador()->substituir(Tela::Vinculacao);
        pause(100);
        g_kiosk->navegador()->substituir(Tela::Home);
        // The controller alone is not enough: it must have finished loading and the item barra
        // must be there too.
        waitUntil([this] {
            HomeController* c = controller();
            return c && !c->loading() && find("barra");
        });
        pause(700);  // page transition and first frames
        return controller();
    }

    // Sends the press and the release straight to the window, so the system's keyboard focus does
    // not matter. sendEvent is synchronous: the handlers have run when it returns.
    void key(int key, const QString& text) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QGuiApplication::sendEvent(window, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QGuiApplication::sendEvent(window, &release);
    }
};

void shoot(NaJanela& k, const QString& dir, const QString& name) {
    // Gives transitions and pictures time to settle before the grab.
    pause(1200);
    const QImage image = k.window->grabWindow();
    // The size in the name comes from the window, as in home-idle-0-banners-1920x1080.png, so the
    // sizes do not overwrite each other.
    const QString path = QDir(dir).filePath(
        QStringLiteral("%1-%2x%3.png").arg(name).arg(k.window->width()).arg(k.window->height()));
    image.save(path);
    std::printf("%s\n", qPrintable(path));
}

// Descriptions as long as ERPs hold them: 10, 45, 80 and 120 characters.
const QStringList descricoesDeTeste{
    QStringLiteral("Açúcar 1kg"),
    QStringLiteral("Biscoito Recheado Chocolate Tradicional 140 g"),
    QStringLiteral(
        "Sabão Líquido para Roupas Concentrado Lavagem Perfeita Flores Brancas Refil 5 LT"),
    QStringLiteral("Kit Escolar Caderno Universitário Capa Dura 10 Matérias 200 Folhas "
                   "Pautadas com Espiral Reforçado e Divisórias Coloridas"),
};

// Shows a product of the given description straight away, as a lookup would.
void mostrarComBytes(HomeController* c, const QString& descricao, const QByteArray& foto,
                     bool pesado = false) {
    // Builds the product by hand and gives it to the controller, so no lookup takes part and the
    // picture can be any bytes.
    ProdutoModel m;
    m.descricao = descricao;
    m.preco = pesado ? 69.90 : 24.75;
    m.codigoBarra = pesado ? QStringLiteral("2012340018902") : QStringLiteral("7891000100103");
    m.unidade = pesado ? QStringLiteral("KG") : QStringLiteral("UN");
    // The label's total and weight are given, not worked out from the price: 69.90 x 0.270 would
    // be 18.873.
    if (pesado) {
        m.totalEtiqueta = 18.90;
        m.pesoEtiquetaKg = 0.270;
    }
    // Without bytes the model's picture is left untouched, which gives the view without a picture.
    if (!foto.isEmpty())
        m.imagem.bytesImagemPrincipal = foto;
    c->setProduto(ProdutoStoreFactory::fromModel(m, c));
    // Returns at once when a product was already on show; the pause in shoot then covers the
    // change to the new one.
    waitUntil([c] { return c->mostrarProduto(); });
}

// Weighed: a scale's label with its total, on an item sold by the kilo.
void mostrar(HomeController* c, const QString& descricao, bool comFoto, bool pesado = false) {
    QByteArray bytes;
    if (comFoto) {
        // The picture comes from the program's resources. If it cannot be opened, bytes stays
        // empty and the product appears without one.
        QFile foto(QStringLiteral(":/assets/images/produtos/cafe_tradicional.png"));
        if (foto.open(QIODevice::ReadOnly))
            bytes = foto.readAll();
    }
    mostrarComBytes(c, descricao, bytes, pesado);
}

// A camera-sized photo (shrunk to its half of the screen) and an SVG (refused).
QByteArray fotoGrande() {
    QImage foto(2400, 1800, QImage::Format_RGB32);
    QPainter p(&foto);
    QLinearGradient g(0, 0, 2400, 1800);
    g.setColorAt(0, QColor(0x2e, 0x7d, 0x32));
    g.setColorAt(1, QColor(0xff, 0xb3, 0x00));
    p.fillRect(foto.rect(), g);
    // As in banner, painting ends before the image is encoded.
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    foto.save(&buffer, "PNG");
    return bytes;
}
const QByteArray fotoSvg =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"300\" "
    "height=\"300\"><image href=\"file:///etc/hostname\"/></svg>";

// Saves 20 pictures for each of the six sizes, 120 in all: three idle views, fifteen of products
// and messages taken only in the run without banners, one without internet and one with the server
// warning.
int screens(const QString& dir) {
    QDir().mkpath(dir);
    // Full HD, the commonest store monitor, the old 5:4 and 4:3 ones, the smallest window.
    const QList<QSize> sizes{{1920, 1080}, {1366, 768}, {1280, 1024},
                             {1024, 768},  {800, 600},  {620, 400}};
    // Declared outside the loops so that the same port answers for every window.
    Answering online;
    for (const QSize& size : sizes) {
        for (const int banners : {0, 1, 3}) {
            setBanners(banners, 1920, 1080);
            // Set again on each turn, because the end of the previous size pointed it at a port
            // where nothing answers.
            qputenv("TARVIO_REACHABILITY_URLS",
                    QStringLiteral("http://127.0.0.1:%1/").arg(online.serverPort()).toUtf8());
            // A new window for each case, closed at the end of the turn, so it starts with the
            // banners just stored.
            NaJanela k;
            k.open(size.width(), size.height());
            HomeController* c = k.home();
            shoot(k, dir, QStringLiteral("home-idle-%1-banners").arg(banners));
            if (banners != 0)
                continue;
            // With the demonstration pairing, code 1 is the product with a picture, 3 the one
            // without, and 9 is not found.
            k.key(Qt::Key_1, QStringLiteral("1"));
            k.key(Qt::Key_Return, QStringLiteral("\r"));
            waitUntil([c] { return c->mostrarProduto(); });
            shoot(k, dir, QStringLiteral("home-product-picture"));
            k.key(Qt::Key_3, QStringLiteral("3"));
            k.key(Qt::Key_Return, QStringLiteral("\r"));
            // mostrarProduto already holds from the product before, so the wait is for the new
            // code itself.
            waitUntil([c] { return c->produto() && c->produto()->codigoBarra() == "3"; });
            shoot(k, dir, QStringLiteral("home-product-no-picture"));
            k.key(Qt::Key_9, QStringLiteral("9"));
            k.key(Qt::Key_Return, QStringLiteral("\r"));
            waitUntil([c] { return c->mostrarMensagem(); });
            shoot(k, dir, QStringLiteral("home-not-found"));
            for (const QString& descricao : descricoesDeTeste) {
                for (const bool comFoto : {false, true}) {
                    mostrar(c, descricao, comFoto);
                    shoot(k, dir,
                          QStringLiteral("home-product-%1-chars%2")
                              .arg(descricao.size())
                              .arg(comFoto ? QStringLiteral("-picture") : QString()));
                }
            }
            mostrarComBytes(c, descricoesDeTeste.first(), fotoGrande());
            shoot(k, dir, QStringLiteral("home-product-large-picture"));
            mostrarComBytes(c, descricoesDeTeste.first(), fotoSvg);
            shoot(k, dir, QStringLiteral("home-product-picture-refused"));
            for (const bool comFoto : {false, true}) {
                mostrar(c, QStringLiteral("Queijo Mussarela Fatiado"), comFoto, true);
                shoot(k, dir,
                      QStringLiteral("home-product-weighed%1")
                          .arg(comFoto ? QStringLiteral("-picture") : QString()));
            }
        }
        // Nothing answers: the internet check fails.
        setBanners(1, 1920, 1080);
        qputenv("TARVIO_REACHABILITY_URLS", "http://127.0.0.1:9/");
        NaJanela k;
        k.open(size.width(), size.height());
        HomeController* c = k.home();
        // The screen may open before the check has failed, so the picture waits for the controller
        // to report it.
        waitUntil([c] { return !c->isConnected(); });
        shoot(k, dir, QStringLiteral("home-not-connected"));
    }
    // The price source stopped answering (the internet is there): the server warning.
    Saude* saude = Saude::instance();
    for (const QSize& size : sizes) {
        setBanners(1, 1920, 1080);
        qputenv("TARVIO_REACHABILITY_URLS",
                QStringLiteral("http://127.0.0.1:%1/").arg(online.serverPort()).toUtf8());
        NaJanela k;
        k.open(size.width(), size.height());
        // The failures are reported by hand; the price source itself is not touched. They are
        // reported before home() opens the screen.
        for (int i = 0; i < 3; ++i)
            saude->consultaFalhou(0, QStringLiteral("captura de tela"));
        k.home();
        shoot(k, dir, QStringLiteral("home-sem-servidor"));
        // Saude is shared by all the windows, so an answer is reported to keep these failures from
        // carrying over to the next size.
        saude->consultaRespondida(0, true);
    }
    return 0;
}

// From the Enter key to the first frame that shows the product, typed as a scanner would.
void enterToFrame(const QString& source, const QString& code, int runs) {
    // One window serves all the runs, so its opening is not part of any sample.
    NaJanela k;
    k.open(1920, 1080);
    HomeController* c = k.home();
    QList<double> samples;
    qint64 enterAt = 0;
    // Set just before Enter and cleared by the first frame that counts, so that each run takes one
    // time and later frames are ignored.
    bool armed = false;
    double last = -1;
    QElapsedTimer clock;
    clock.start();
    // With a threaded render loop frameSwapped is emitted on the render thread. Giving k.window as
    // context brings the handler to the main thread, where it can use the controller and these
    // locals without a lock; that delivery is part of the measured time.
    QObject::connect(k.window, &QQuickWindow::frameSwapped, k.window, [&] {
        // Frames drawn while the lookup is still running do not stop the clock.
        if (armed && c->mostrarProduto()) {
            last = double(clock.nsecsElapsed() - enterAt) / 1e6;
            armed = false;
        }
    });
    for (int i = 0; i < runs; ++i) {
        // The code must be digits only: each one is added to Key_0, so 7 becomes Key_7. Typing
        // them happens before the clock is read.
        for (const QChar ch : code)
            k.key(Qt::Key_0 + ch.digitValue(), QString(ch));
        last = -1;
        // Armed and stamped before Enter is sent, because key() runs the handlers before it
        // returns.
        armed = true;
        enterAt = clock.nsecsElapsed();
        k.key(Qt::Key_Return, QStringLiteral("\r"));
        waitUntil([&] { return last >= 0; }, 5000);
        // A run that passes the 5 seconds adds no sample, so the printed count can be lower than
        // runs.
        if (last >= 0)
            samples << last;
        // Back to the idle view with a code that is not there.
        k.key(Qt::Key_9, QStringLiteral("9"));
        k.key(Qt::Key_Return, QStringLiteral("\r"));
        // The product must be gone before the next run, or that run's first frame would find
        // mostrarProduto already true and stop the clock too early.
        waitUntil([c] { return !c->mostrarProduto(); });
        pause(50);
    }
    std::sort(samples.begin(), samples.end());
    if (samples.isEmpty()) {
        std::printf("enter-to-frame (%s): no product shown\n", qPrintable(source));
        return;
    }
    // Upper middle for an even count: index 30 of 60 samples.
    const double median = samples.at(samples.size() / 2);
    // Truncated rank, capped at the last index: 60 samples give index 57, the third slowest.
    const double p95 =
        samples.at(std::min<qsizetype>(samples.size() - 1, qsizetype(samples.size() * 0.95)));
    std::printf("enter-to-frame (%s, %lld runs, 1920x1080): median %.1f ms, p95 %.1f ms\n",
                qPrintable(source), static_cast<long long>(samples.size()), median, p95);
}

// Busy loops beside the benchmark, one per core of the store's 2-core PC
// (BENCH_LOAD_WORKERS to change), as the acceptance suite's CPU load: a PC that installs an
// update or scans for viruses while a shopper scans.
class CargaDeCpu {
public:
    // The threads start here and run until the destructor, so the load lasts as long as the
    // object's scope. An unset, zero, negative or non-numeric variable gives 2.
    CargaDeCpu() {
        const int n = qEnvironmentVariableIntValue("BENCH_LOAD_WORKERS") > 0
                          ? qEnvironmentVariableIntValue("BENCH_LOAD_WORKERS")
                          : 2;
        for (int i = 0; i < n; ++i)
            m_lacos.emplace_back([this] {
                // volatile keeps the compiler from dropping the additions.
                volatile unsigned long x = 0;
                // Relaxed order is enough: the flag carries no other data with it.
                while (!m_parar.load(std::memory_order_relaxed))
                    x = x + 1;
            });
    }
    ~CargaDeCpu() {
        // The flag comes before the joins, or they would wait forever. The joins are needed too:
        // destroying a thread that is still joinable ends the program.
        m_parar = true;
        for (std::thread& t : m_lacos)
            t.join();
    }
    int tamanho() const { return int(m_lacos.size()); }

private:
    std::atomic<bool> m_parar{false};
    std::vector<std::thread> m_lacos;
};

int bench() {
    Answering online;
    qputenv("TARVIO_REACHABILITY_URLS",
            QStringLiteral("http://127.0.0.1:%1/").arg(online.serverPort()).toUtf8());

    // Without banners, no slides are drawn beside the measurement.
    setBanners(0, 1920, 1080);
    enterToFrame(QStringLiteral("demonstration"), QStringLiteral("1"), 60);
    {
        // The inner block ends the busy loops before PostgreSQL is started and measured.
        CargaDeCpu carga;
        enterToFrame(QStringLiteral("demonstration, %1 busy loops beside").arg(carga.tamanho()),
                     QStringLiteral("1"), 60);
    }

    // Without a PostgreSQL server the ERP figures are skipped with a message, and the run still
    // ends with 0.
    if (PgAdmin::iniciarServidorDeBenchmark(QStringLiteral(TARVIO_SOURCE_DIR))) {
        PgAdmin::criarCatalogoGrande();
        // Password and pairing are in place before enterToFrame opens its window, so the screen
        // starts with the ERP as its price source.
        qputenv("TARVIO_ERP_DB_PASSWORD", PgAdmin::senha().toUtf8());
        storePairing(AplicativoEnum::dorsa, PgAdmin::host(), PgAdmin::porta());
        enterToFrame(QStringLiteral("ERP on local PostgreSQL"), QStringLiteral("7890000000011"),
                     60);
        {
            CargaDeCpu carga;
            enterToFrame(QStringLiteral("ERP on local PostgreSQL, %1 busy loops beside")
                             .arg(carga.tamanho()),
                         QStringLiteral("7890000000011"), 60);
        }
        storePairing();
    } else {
        std::printf("enter-to-frame (ERP): PostgreSQL could not be started, skipped\n");
    }

    // Idle CPU and memory are measured on the kiosk process itself by bench_kiosk.
    return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Tarvio"));
    QStandardPaths::setTestModeEnabled(true);
    loadApplicationFonts();
    QTemporaryDir data;
    // The folder variables have to be set before storePairing writes and before the Kiosk is
    // built.
    qputenv("TARVIO_DATA_DIR", data.path().toUtf8());
    qputenv("TARVIO_IMAGES_DIR", data.filePath(QStringLiteral("images")).toUtf8());
    storePairing();
    ::Kiosk kiosk;
    // kiosk is declared after app and data, so it is destroyed before the application object and
    // the temporary folder.
    g_kiosk = &kiosk;
    const QStringList args = app.arguments();
    // The argument after --screens is the output folder; without one, a folder named screens under
    // the current directory is used.
    const qsizetype screensAt = args.indexOf(QStringLiteral("--screens"));
    if (screensAt >= 0)
        return screens(args.value(screensAt + 1, QStringLiteral("screens")));
    return bench();
}
