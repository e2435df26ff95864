#include "app/app_main.h"

#include "app/abertura_banco.h"
#include "app/bench_probe.h"
#include "app/comandos_saude.h"
#include "app/command_line.h"
#include "app/desenho_por_software.h"
#include "app/kiosk.h"
#include "app/platform/diario.h"
#include "app/platform/processo.h"
#include "app/platform/service_notifier.h"
#include "app/platform/tela.h"
#include "app/repeticao_tecla_filter.h"
#include "app/state_dump.h"
#include "app/ui_watchdog.h"
#include "core/async.h"
#include "core/database_local.h"
#include "core/disponibilidade.h"
#include "core/exception.h"
#include "core/log_file.h"
#include "core/saude.h"
#include "core/saude_exportador.h"
#include "core/settings.h"
#include "core/simbolos.h"
#include "ui/fonts.h"
#include "ui/traducoes.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QGuiApplication>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <exception>
#include <memory>
#include <utility>

namespace {
// Failures nobody caught outside coroutines are printed before the process ends; the
// ones of work started without waiting go through spawn() and the process goes on.
void installLastResortHandler() {
    std::set_terminate([] {
        if (auto e = std::current_exception()) {
            try {
                std::rethrow_exception(e);
            } catch (const std::exception& ex) {
                reportUnhandled(ex);
            } catch (...) {
                reportUnhandled(QStringLiteral("Falha desconhecida"), currentStackTrace());
            }
        }
        std::abort();
    });
}

// The window is shown first, focused; the screens start inside it once the database is
// open. A database that cannot be opened is printed and explained on the window, with the
// way out its cause has.
QCoro::Task<> iniciar(QPointer<QQuickWindow> window, std::unique_ptr<Kiosk>* kiosk,
                      AberturaBanco* banco) {
    QCoro::Task<bool> aberto = banco->abrir();
    const bool abriu = co_await std::move(aberto);
    Saude::instance()->setBanco(abriu, abriu ? QString() : QStringLiteral("não abriu"));
    if (!abriu || !window)
        co_return;
    if (!*kiosk)
        *kiosk = std::make_unique<Kiosk>();
    window->setProperty("kiosk", QVariant::fromValue<QObject*>(kiosk->get()));
    window->setProperty("pronto", true);
}
}  // namespace

namespace {
// Event delivery is where a failure thrown from a handler would otherwise end the
// process: print it with its stack and let the kiosk go on.
class TarvioApplication : public QGuiApplication {
public:
    using QGuiApplication::QGuiApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QGuiApplication::notify(receiver, event);
        } catch (const std::exception& e) {
            reportUnhandled(e);
        } catch (...) {
            reportUnhandled(QStringLiteral("Falha desconhecida"), currentStackTrace());
        }
        return false;
    }
};
}  // namespace

int tarvioMain(int argc, char* argv[]) {
    // `tarvio status` and `tarvio relatorio` read files only: no window, no display.
    if (const QStringList argumentos = argumentsOf(argc, argv); ehComandoDeSaude(argumentos)) {
        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("Tarvio"));
        QCoreApplication::setOrganizationName(QStringLiteral("Tarvio"));
        const SaidaDoComando r = executarComandoDeSaude(argumentos);
        std::fwrite(r.saida.constData(), 1, std::size_t(r.saida.size()), stdout);
        std::fputs(r.erro.toLocal8Bit().constData(), stderr);
        return r.codigo;
    }
    // Before any window: --help and --version answer on a machine without a display.
    const CommandLine linha = parseCommandLine(argumentsOf(argc, argv));
    if (linha.acao == CommandLine::Acao::Sair) {
        std::fputs(linha.saida.toLocal8Bit().constData(), linha.codigoSaida == 0 ? stdout : stderr);
        return linha.codigoSaida;
    }
    applyCommandLine(linha);

    TarvioApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Tarvio"));
    QGuiApplication::setOrganizationName(QStringLiteral("Tarvio"));
    QGuiApplication::setApplicationVersion(QStringLiteral(TARVIO_VERSION));
    prepararProcesso(&app);
    Logging::install(QDir(Settings::dataDir()).filePath(QStringLiteral("logs")));
    installLastResortHandler();
    // The build ID names the separate debug file of this very build
    // (/usr/lib/debug/.build-id/<first two>/<rest>.debug) for a trace to be read in full.
    qInfo().noquote() << "Tarvio" << QStringLiteral(TARVIO_VERSION) << "build-id"
                      << Simbolos::buildId();
    // Said once at start as well as by every feature that misses a key from it.
    for (const QString& path : Settings::unreadableFiles())
        qWarning().noquote() << "O arquivo de configuração" << path << "existe, mas o usuário"
                             << Settings::userName()
                             << "não pode lê-lo: as chaves dele são ignoradas.";
    for (const QString& path : Settings::ignoredFiles())
        qWarning().noquote() << "O arquivo de configuração" << path
                             << "é ignorado na sessão da loja: valem só"
                             << Settings::systemIniPath() << "e o ambiente do serviço.";
    instalarTraducoesDoQt();
    // A desktop window has no orientation to restrict; the layouts are landscape ones.

    // Before the window: with no graphics driver the CPU draws, and only what changed.
    escolherDesenho();

    RepeticaoTeclaFilter repeticaoTecla;
    app.installEventFilter(&repeticaoTecla);

    // Built once the database is open; outlives the engine, whose screens hold its objects.
    std::unique_ptr<Kiosk> kiosk;
    QQmlApplicationEngine engine;
    // The QML modules are compiled in under qrc:/Tarvio/...; Qt 6.4 does not look there
    // by itself.
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.load(QUrl(QStringLiteral("qrc:/Tarvio/App/Main.qml")));
    auto* window = engine.rootObjects().isEmpty()
                       ? nullptr
                       : qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
    if (!window)
        return 1;
    // Full screen from the first frame, whichever screen comes first (the pairing screen,
    // the database's explanation, the splash): a window drawn first at its normal size shows
    // a title bar with a close button under a compositor such as cage, and sits small on a
    // desktop until something turns it full screen.
    if (Settings::windowed()) {
        window->showNormal();
    } else {
        // cage maps a new window maximised and drops a full-screen request made before
        // that, and a bare X server ignores it: the window starts with the screen's size (no
        // small window on the first frame, and with cage -d no decorations), and full screen
        // is asked again once it is on screen.
        definirTelaCheia(window, true);
        QObject::connect(
            window, &QQuickWindow::frameSwapped, window,
            [window] {
                if (window->visibility() != QWindow::FullScreen)
                    definirTelaCheia(window, true);
            },
            Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
    }
    window->requestActivate();

    // READY=1 at the first frame, watchdog pings from this thread's event loop, for a kiosk
    // that is a service's main process.
    ServiceSupervision supervisao(platformServiceNotifier(), window);
    // In the store session the kiosk ends itself when its UI thread freezes
    // (TARVIO_WATCHDOG_SEC seconds; unset or 0: never).
    std::unique_ptr<UiWatchdog> vigia;
    if (const int segundos = Settings::value("TARVIO_WATCHDOG_SEC").trimmed().toInt(); segundos > 0)
        vigia = std::make_unique<UiWatchdog>(std::chrono::seconds(segundos));
    // The watchdog test freezes the event loop this way; nothing else sets it.
    if (const int ms = qEnvironmentVariableIntValue("TARVIO_TEST_BLOCK_UI_AFTER_MS"); ms > 0)
        QTimer::singleShot(ms, &app, [] {
            for (;;)
                QThread::sleep(1);
        });

    installBenchProbe(window);

    // What the kiosk knows about itself goes to the journal, the metrics file, status.json
    // and the day's availability record.
    Saude* saude = Saude::instance();
    saude->setWatchdogSegundos(Settings::value("TARVIO_WATCHDOG_SEC").trimmed().toInt());
    QObject::connect(saude, &Saude::eventoDeSaude, saude,
                     [](const QString& campo, const QString& valor, const QString& mensagem) {
                         escreverNoDiario(mensagem, {{QStringLiteral("TARVIO_CAMPO"), campo},
                                                     {QStringLiteral("TARVIO_VALOR"), valor}});
                     });
    const int intervaloMs = Settings::value("TARVIO_METRICS_INTERVAL_MS").trimmed().toInt();
    SaudeExportador exportador(saude, SaudeExportador::pastaMetricasConfigurada(),
                               SaudeExportador::arquivoStatusPadrao(),
                               intervaloMs > 0 ? intervaloMs : SaudeExportador::intervaloPadraoMs);
    exportador.iniciar();
    RegistroDisponibilidade registro(saude);
    registro.iniciar();

    // The acceptance suite reads what the window shows from this file; nothing else does.
    std::unique_ptr<StateDump> dump;
    if (const QString path = qEnvironmentVariable("TARVIO_STATE_DUMP"); !path.isEmpty())
        dump = std::make_unique<StateDump>(window, path);

    AberturaBanco banco;
    window->setProperty("banco", QVariant::fromValue<QObject*>(&banco));
    QObject::connect(&banco, &AberturaBanco::recomecar, &banco, [window, &kiosk, &banco] {
        spawn(iniciar(QPointer<QQuickWindow>(window), &kiosk, &banco));
    });
    // The first frame (the window's plain background) goes out before anything it does not
    // need is built: fonts, the database, the kiosk's objects and the splash. A window that is
    // never drawn (no display exposes it) still starts a moment later.
    auto started = std::make_shared<bool>(false);
    const auto start = [window, &kiosk, &banco, started] {
        if (std::exchange(*started, true))
            return;
        loadApplicationFonts();
        spawn(iniciar(QPointer<QQuickWindow>(window), &kiosk, &banco));
    };
    QObject::connect(window, &QQuickWindow::frameSwapped, &banco, start,
                     Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
    QTimer::singleShot(1000, &banco, start);
    return app.exec();
}
