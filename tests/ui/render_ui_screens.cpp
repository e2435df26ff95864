// Renders every shared dialog and notice at the two window sizes the kiosk must serve,
// for looking at: render_ui_screens <output dir>. Not a test; it asserts nothing.
#include "core/async.h"
#include "pending.h"
#include "ui/dialogs.h"
#include "ui/servidor_config_dialog.h"
#include "ui_window.h"

#include <QDir>
#include <QGuiApplication>
#include <QStandardPaths>

namespace {
// The wait runs the event loop, so animations, timers and coroutines go on during it; a plain
// sleep would freeze the screen instead. The error and success dialogs use the default 1300 ms,
// and the other pictures give a shorter time of their own.
void settle(int ms = 1300) {
    QTest::qWait(ms);
}

// The name carries the window's actual size, so the same dialog at another size gets its own file:
// "toast" at 620 by 400 becomes toast-620x400.png. The two-argument arg fills %1 and %2 together
// and leaves %3 and %4 for width and height.
void save(UiWindow& ui, const QString& dir, const QString& name) {
    const QSize s = ui.window()->size();
    const QString file =
        QStringLiteral("%1/%2-%3x%4.png").arg(dir, name).arg(s.width()).arg(s.height());
    ui.window()->grabWindow().save(file);
    qInfo().noquote() << file;
}

// Stands in for the connection test and answers false without suspending, so the server dialog can
// be built and drawn with no network.
QCoro::Task<bool> semServidor(std::optional<QString>, std::optional<QString>) {
    co_return false;
}
}  // namespace

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    // The argument arrives in the system's local encoding, hence fromLocal8Bit. Without one the
    // pictures go to the current directory.
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(dir);
    Dialogs* dialogs = Dialogs::instance();

    // Five sizes by eight pictures give 40 files. Each picture has its own block, so its window
    // and its locals are gone before the next one opens on the same shared Dialogs instance.
    for (const QSize size : {QSize(1920, 1080), QSize(1366, 768), QSize(1280, 1024),
                             QSize(1024, 768), QSize(620, 400)}) {
        {
            UiWindow ui(size);
            auto p = follow(dialogs->showError(
                QStringLiteral("Erro ao conectar ao servidor.\nVerifique se o IP e "
                               "Porta estão corretos, e se o servidor está online e tente "
                               "novamente.")));
            settle();
            save(ui, dir, QStringLiteral("error-dialog"));
        }
        {
            UiWindow ui(size);
            auto p = follow(dialogs->showSuccess(QStringLiteral("Imagem salva com sucesso!")));
            settle();
            save(ui, dir, QStringLiteral("success-dialog"));
        }
        {
            UiWindow ui(size);
            // The task below reads this flag by reference and polls it every 50 ms, which keeps
            // the progress dialog up until its picture has been taken.
            bool fim = false;
            auto p = follow(
                dialogs->runInProgress(QStringLiteral("Verificando a conexão com o servidor..."),
                                       [&fim](LoadingDialogController*) -> QCoro::Task<QVariant> {
                                           while (!fim)
                                               co_await sleepFor(50);
                                           co_return QVariant();
                                       }));
            settle(600);
            save(ui, dir, QStringLiteral("loading-dialog"));
            // The task has to end inside this block, because it still refers to fim. Leaving
            // without the wait could let it wake up and read a variable that no longer exists.
            fim = true;
            (void)QTest::qWaitFor([&] { return p->done; });
        }
        {
            UiWindow ui(size);
            auto p = follow(dialogs->showConfirm(QStringLiteral("Deseja mesmo sair do aplicativo?"),
                                                 QStringLiteral("SAIR")));
            settle(600);
            save(ui, dir, QStringLiteral("confirmar-bottom-sheet"));
        }
        {
            UiWindow ui(size);
            dialogs->toast(QStringLiteral("Pressione F11 para sair do modo tela cheia"));
            settle(600);
            save(ui, dir, QStringLiteral("toast"));
        }
        {
            UiWindow ui(size);
            VinculacaoStore store;
            store.setHost(QStringLiteral("192.168.0.10"));
            store.setPorta(QStringLiteral("5432"));
            QmlServidorConfigDialog dialog(
                dialogs, std::make_shared<QmlDialogs>(Dialogs::instance()), semServidor);
            auto p = follow(dialog.configurar(
                &store, [](QString, QString) -> QCoro::Task<> { co_return; }, true));
            settle(600);
            save(ui, dir, QStringLiteral("servidor-config-dialog"));
        }
        {
            UiWindow ui(size);
            VinculacaoStore store;
            // The host stays empty on purpose: pressing "salvar" below then draws the dialog with
            // its message for a missing field.
            store.setPorta(QStringLiteral("5432"));
            QmlServidorConfigDialog dialog(
                dialogs, std::make_shared<QmlDialogs>(Dialogs::instance()), semServidor);
            auto p = follow(dialog.configurar(
                &store, [](QString, QString) -> QCoro::Task<> { co_return; }, false));
            // The button has to be up and in place before it can be found and clicked; the longer
            // wait after the click lets the message appear.
            settle(300);
            ui.click(ui.find(QStringLiteral("salvar")));
            settle(600);
            save(ui, dir, QStringLiteral("servidor-config-dialog-campo-vazio"));
        }
        {
            // No dialog here: the controls are written as QML straight into the window, with the
            // idle and loading forms of both button styles one under the other for comparison.
            UiWindow ui(size,
                        "Column { anchors.horizontalCenter: parent.horizontalCenter; anchors.top: "
                        "parent.top;"
                        " anchors.topMargin: 130; spacing: 8\n"
                        "  LoadingButton { text: \"SALVAR\" }\n"
                        "  LoadingButton { text: \"SALVAR\"; loading: true }\n"
                        "  LoadingButton { text: \"CANCELAR\"; filled: false }\n"
                        "  LoadingButton { text: \"CANCELAR\"; filled: false; loading: true }\n"
                        "  CircularProgressWidget { size: 40 }\n"
                        "}\n"
                        "CenterBox { anchors.left: parent.left; anchors.right: parent.right;"
                        " anchors.top: parent.top; height: 120; padding: 16\n"
                        "  Text { text: \"Conteúdo do cartão\"; font: Theme.titleLarge;"
                        " horizontalAlignment: Text.AlignHCenter }\n"
                        "}\n");
            settle(600);
            save(ui, dir, QStringLiteral("controls"));
        }
    }
    return 0;
}
