/*
 * Drives the shared dialogs the way a controller does: a call on Dialogs returns a task, follow()
 * starts it, and the test then clicks or types in a UiWindow until the Pending record says it is
 * done. The cases cover error and success messages, confirmation, progress with cancelling, and
 * toasts. Dialogs is one instance for the whole process, so most tests close what they opened, and
 * the last one relies on having no window at all. QTRY macros run the event loop while they wait;
 * a plain QCOMPARE checks the state at that very moment.
 */
#include "core/async.h"
#include "core/exception.h"
#include "pending.h"
#include "ui/dialogs.h"
#include "ui/loading_dialog_controller.h"
#include "ui_window.h"

#include <QQmlProperty>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

// The shared dialogs as C++ controllers use them, drawn by a real DialogHost.
class TestDialogs : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void errorText_data();
    void errorText();
    void successKeepsText();
    void errorClosesOnOutsideTap();
    void errorLetsGo_data();
    void errorLetsGo();
    void keysUnderTheDialog_data();
    void keysUnderTheDialog();
    void confirm_data();
    void confirm();
    void inProgressPassesSameFailure();
    void inProgressReturnsResultAndClosesItselfOnly();
    void progressIgnoresEscapeAndOutsideTap();
    void cancelReachesTaskAtNextMessage();
    void setMessageAfterCancelKeepsMessage();
    void toast();
    void toastMarginAndPause();
    void withoutHost();
};

void TestDialogs::errorText_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("one line") << "Vinculação não realizada!"
                              << "Vinculação não realizada!";
    QTest::newRow("two lines") << "Não foi possível conectar ao servidor.\nErro: disco cheio"
                               << "Não foi possível conectar ao servidor.\nErro: disco cheio";
    QTest::newRow("plain") << "Senha inválida"
                           << "Senha inválida";
}

void TestDialogs::errorText() {
    QFETCH(QString, message);
    QFETCH(QString, shown);
    UiWindow ui;
    QVERIFY(ui.window());

    // The message and the stack are printed before the dialog shows.
    QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("Erro: ") + message));
    QTest::ignoreMessage(QtWarningMsg, "#0 pilha");
    // The second argument is the stack text. It goes to the log, as announced above, while the
    // dialog's message stays exactly as passed.
    auto p = follow(Dialogs::instance()->showError(message, QStringLiteral("#0 pilha")));

    QTRY_VERIFY(ui.find(QStringLiteral("message")));
    QCOMPARE(ui.find(QStringLiteral("message"))->property("text").toString(), shown);
    QVERIFY(ui.find(QStringLiteral("errorIcon")));
    // The task must still be waiting here: showError finishes when the dialog is answered, not
    // when it appears.
    QVERIFY(!p->done);

    ui.click(ui.find(QStringLiteral("ok")));
    QTRY_VERIFY(p->done);
    QVERIFY(!p->failure);
    // Checked without a retry: the dialog must already be gone when its opener goes on.
    QCOMPARE(ui.openDialogs(), 0);
}

void TestDialogs::successKeepsText() {
    UiWindow ui;
    // The text looks like a printed exception, prefix included, and has to be shown unchanged.
    const QString message = QStringLiteral("Exception: imagem salva");
    auto p = follow(Dialogs::instance()->showSuccess(message));
    QTRY_VERIFY(ui.find(QStringLiteral("message")));
    QCOMPARE(ui.find(QStringLiteral("message"))->property("text").toString(), message);

    ui.click(ui.find(QStringLiteral("ok")));
    QTRY_VERIFY(p->done);
    QCOMPARE(ui.openDialogs(), 0);
}

void TestDialogs::errorClosesOnOutsideTap() {
    UiWindow ui;
    QTest::ignoreMessage(QtWarningMsg, "Erro: Falhou");
    auto p = follow(Dialogs::instance()->showError(QStringLiteral("Falhou")));
    QTRY_VERIFY(ui.find(QStringLiteral("message")));
    // A point near the window's corner, outside the dialog's box.
    ui.click(QPoint(10, 10));
    QTRY_VERIFY(p->done);
    QCOMPARE(ui.openDialogs(), 0);
}

// An error dialog opened with options closes by itself after its time, or when its opener
// closes it (before it is up: never shown).
void TestDialogs::errorLetsGo_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("by itself") << "time";
    QTest::newRow("by its opener") << "closer";
    QTest::newRow("closed before it opened") << "before";
}

void TestDialogs::errorLetsGo() {
    QFETCH(QString, how);
    UiWindow ui;
    QTest::ignoreMessage(QtWarningMsg, "Erro: Servidor fora do ar");
    ErrorDialogOptions options;
    // In the "time" row the dialog closes itself after 300 ms. The other rows pass 0 and depend on
    // the closer.
    options.closeAfterMs = how == QLatin1String("time") ? 300 : 0;
    options.closer = std::make_shared<DialogCloser>();
    // Closing ahead of showError covers an opener that gives up early: the task still has to
    // finish, and no dialog may be left open.
    if (how == QLatin1String("before"))
        options.closer->close();
    auto p =
        follow(Dialogs::instance()->showError(QStringLiteral("Servidor fora do ar"), {}, options));
    if (how == QLatin1String("before")) {
        QTRY_VERIFY(p->done);
        QCOMPARE(ui.openDialogs(), 0);
        return;
    }
    QTRY_VERIFY(ui.find(QStringLiteral("ok")));
    // The short wait first shows that the dialog stays up with closeAfterMs at 0, so the end seen
    // afterwards comes from close() and not from a timer.
    if (how == QLatin1String("closer")) {
        QTest::qWait(100);
        QVERIFY(!p->done);
        options.closer->close();
    }
    QTRY_VERIFY(p->done);
    QTRY_COMPARE(ui.openDialogs(), 0);
}

// Where keys go while an error dialog is open and as it closes: a dialog that takes the
// keyboard has it until it starts to close, and a key typed right after "OK" (during the
// closing fade) already reaches the field under it; one that leaves the keyboard lets
// the field have every key.
void TestDialogs::keysUnderTheDialog_data() {
    QTest::addColumn<bool>("takesKeyboard");
    QTest::addColumn<QString>("whileOpen");
    QTest::newRow("takes the keyboard") << true << "";
    QTest::newRow("leaves the keyboard") << false << "ab";
}

void TestDialogs::keysUnderTheDialog() {
    QFETCH(bool, takesKeyboard);
    QFETCH(QString, whileOpen);
    // A focused text field lies under the dialog and records the keys that get through to it.
    UiWindow ui(QSize(1280, 720),
                "TextInput { objectName: \"campo\"; width: 300; height: 40; focus: true }");
    QQuickItem* campo = ui.find(QStringLiteral("campo"));
    QVERIFY(campo);
    ui.window()->requestActivate();
    campo->forceActiveFocus();
    // Keys go to the item with active focus, so the test waits for the field to have it. Otherwise
    // an empty field further down could just mean that it was never focused.
    QTRY_VERIFY(campo->hasActiveFocus());

    QTest::ignoreMessage(QtWarningMsg, "Erro: Falhou");
    ErrorDialogOptions options;
    options.takesKeyboard = takesKeyboard;
    auto p = follow(Dialogs::instance()->showError(QStringLiteral("Falhou"), {}, options));
    QTRY_VERIFY(ui.find(QStringLiteral("ok")));
    QTest::qWait(200);  // fully in
    QTest::keyClick(ui.window(), 'a');
    QTest::keyClick(ui.window(), 'b');
    QCOMPARE(campo->property("text").toString(), whileOpen);

    // No waiting between the click and the key: "c" has to arrive while the dialog is still fading
    // out. The field then holds "c" if the dialog took the keyboard and "abc" if it left it alone.
    ui.click(ui.find(QStringLiteral("ok")));
    QTest::keyClick(ui.window(), 'c');
    QCOMPARE(campo->property("text").toString(), whileOpen + QStringLiteral("c"));
    QTRY_VERIFY(p->done);
    QTRY_COMPARE(ui.openDialogs(), 0);
    // Focus must be back on the field without a click, which the last key confirms: "cd" in one
    // row, "abcd" in the other.
    QVERIFY(campo->hasActiveFocus());
    QTest::keyClick(ui.window(), 'd');
    QCOMPARE(campo->property("text").toString(), whileOpen + QStringLiteral("cd"));
}

// The first two actions are also the object names of the buttons to click; "outside" and "escape"
// are handled separately in the test. All ways out except the confirm button answer false.
void TestDialogs::confirm_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("expected");
    QTest::newRow("confirm button") << "confirmar" << true;
    QTest::newRow("VOLTAR") << "voltar" << false;
    QTest::newRow("tap outside") << "outside" << false;
    QTest::newRow("Escape") << "escape" << false;
}

void TestDialogs::confirm() {
    QFETCH(QString, action);
    QFETCH(bool, expected);
    UiWindow ui(QSize(620, 400));
    auto p = follow(Dialogs::instance()->showConfirm(
        QStringLiteral("Deseja mesmo sair do aplicativo?"), QStringLiteral("SAIR")));

    QTRY_VERIFY(ui.find(QStringLiteral("question")));
    QCOMPARE(ui.find(QStringLiteral("question"))->property("text").toString(),
             QStringLiteral("Deseja mesmo sair do aplicativo?"));
    QCOMPARE(ui.find(QStringLiteral("confirmar"))->property("text").toString(),
             QStringLiteral("SAIR"));
    QCOMPARE(ui.find(QStringLiteral("voltar"))->property("text").toString(),
             QStringLiteral("VOLTAR"));
    QVERIFY(ui.find(QStringLiteral("dragHandle")));

    // Let the sheet finish sliding in before pressing its buttons.
    QTest::qWait(300);
    if (action == QLatin1String("outside"))
        ui.click(QPoint(10, 10));
    else if (action == QLatin1String("escape"))
        ui.key(Qt::Key_Escape);
    else
        ui.click(ui.find(action));

    QTRY_VERIFY(p->done);
    // The value is filled in when the task returns normally. Reading it relies on showConfirm
    // answering false on a dismissal instead of throwing.
    QCOMPARE(*p->value, expected);
    QTRY_COMPARE(ui.openDialogs(), 0);
}

// A failure inside the task has to reach the caller as it was thrown, and after the progress
// dialog has closed. The test notes the address of the original exception and compares it with the
// one that arrives, so a wrapped or rebuilt exception with the same text would not pass.
void TestDialogs::inProgressPassesSameFailure() {
    UiWindow ui;
    const std::exception_ptr original =
        std::make_exception_ptr(Exception(QStringLiteral("Servidor não respondeu")));
    const void* originalAddress = nullptr;
    try {
        std::rethrow_exception(original);
    } catch (const Exception& e) {
        originalAddress = &e;
    }

    // Stays at -1 if the hook never runs, which keeps that case apart from the 0 expected below.
    int openWhenResumed = -1;
    // The hook passed to follow() runs as soon as the awaited task ends, ahead of done being set.
    // It therefore sees how many dialogs were open when the caller resumed, not some time later.
    auto p = follow(Dialogs::instance()->runInProgress(
                        QStringLiteral("Carregando..."),
                        [original](LoadingDialogController*) -> QCoro::Task<QVariant> {
                            // Suspends first, so the progress dialog gets on screen and its
                            // message can be checked before the failure.
                            co_await sleepFor(100);
                            std::rethrow_exception(original);
                        }),
                    [&] { openWhenResumed = ui.openDialogs(); });

    QTRY_VERIFY(ui.find(QStringLiteral("message")));
    QCOMPARE(ui.find(QStringLiteral("message"))->property("text").toString(),
             QStringLiteral("Carregando..."));
    QTRY_VERIFY(p->done);

    // The dialog had closed before the caller went on, and the failure is the same object.
    QCOMPARE(openWhenResumed, 0);
    QVERIFY(p->failure);
    try {
        std::rethrow_exception(p->failure);
    } catch (const Exception& e) {
        QCOMPARE(static_cast<const void*>(&e), originalAddress);
    } catch (...) {
        QFAIL("a different failure reached the caller");
    }
}

void TestDialogs::inProgressReturnsResultAndClosesItselfOnly() {
    UiWindow ui;
    // Kept outside the lambda, since the error dialog outlives the progress task and is checked
    // after that task has ended.
    std::shared_ptr<Pending<bool>> error;
    auto p = follow(Dialogs::instance()->runInProgress(
        QStringLiteral("Salvando..."), [&](LoadingDialogController* c) -> QCoro::Task<QVariant> {
            c->setMessage(QStringLiteral("Quase lá..."));
            // Something else opens a dialog above the progress dialog meanwhile.
            QTest::ignoreMessage(QtWarningMsg, "Erro: Aviso por cima");
            error = follow(Dialogs::instance()->showError(QStringLiteral("Aviso por cima")));
            // Both dialogs are open during this wait. The progress dialog is then the lower one,
            // so closing whatever is on top would take away the wrong dialog.
            co_await sleepFor(200);
            co_return QVariant(42);
        }));

    QTRY_VERIFY(p->done);
    QVERIFY(!p->failure);
    QCOMPARE(p->value->toInt(), 42);
    // The error dialog opened later is still there; only the progress dialog went.
    QTRY_COMPARE(ui.openDialogs(), 1);
    QVERIFY(!error->done);
    QCOMPARE(ui.find(QStringLiteral("message"))->property("text").toString(),
             QStringLiteral("Aviso por cima"));
    ui.click(ui.find(QStringLiteral("ok")));
    QTRY_VERIFY(error->done);
}

void TestDialogs::progressIgnoresEscapeAndOutsideTap() {
    UiWindow ui;
    // The task ends when the test sets this flag, so the dialog going away earlier could only come
    // from the keys or the taps.
    bool finish = false;
    auto p = follow(Dialogs::instance()->runInProgress(
        QStringLiteral("Verificando..."), [&](LoadingDialogController*) -> QCoro::Task<QVariant> {
            while (!finish)
                co_await sleepFor(20);
            co_return QVariant();
        }));
    QTRY_VERIFY(ui.find(QStringLiteral("message")));
    QTest::qWait(200);

    ui.key(Qt::Key_Escape);
    ui.key(Qt::Key_Back);
    ui.click(QPoint(10, 10));
    ui.click(QPoint(ui.window()->width() - 10, ui.window()->height() - 10));
    // Gives a wrongly accepted key or tap time to take effect; checking at once could pass before
    // a dialog had closed.
    QTest::qWait(300);
    QCOMPARE(ui.openDialogs(), 1);
    QVERIFY(ui.find(QStringLiteral("message")));
    QVERIFY(!p->done);

    finish = true;
    // Waits for the task to end while the flag it refers to still exists.
    QTRY_VERIFY(p->done);
    QCOMPARE(ui.openDialogs(), 0);
}

// Cancelling is cooperative: the button does not stop the task, it makes the next setMessage
// throw. The loop has no exit of its own, so that exception is what ends it, about 50 ms after the
// click at the latest if nothing delays the event loop.
void TestDialogs::cancelReachesTaskAtNextMessage() {
    UiWindow ui;
    auto p = follow(Dialogs::instance()->runInProgress(
        QStringLiteral("Enviando..."),
        [](LoadingDialogController* c) -> QCoro::Task<QVariant> {
            for (;;) {
                co_await sleepFor(50);
                c->setMessage(QStringLiteral("Enviando..."));
            }
        },
        /*cancelavel=*/true));

    QTRY_VERIFY(ui.find(QStringLiteral("cancelar")));
    QTest::qWait(200);
    ui.click(ui.find(QStringLiteral("cancelar")));
    // Read straight after the click: the button itself changes the text, before the task has woken
    // up and noticed.
    QCOMPARE(ui.find(QStringLiteral("message"))->property("text").toString(),
             QStringLiteral("Cancelando, aguarde..."));

    QTRY_VERIFY(p->done);
    QVERIFY(p->failure);
    try {
        std::rethrow_exception(p->failure);
    } catch (const LoadingDialogCancelException& e) {
        QCOMPARE(exceptionText(e), QStringLiteral("Ação cancelada pelo usuário."));
    }
    QCOMPARE(ui.openDialogs(), 0);
}

// Uses the controller alone, without a window or a task. After setCancel the call has to throw
// before it touches the message, so the text stays at "Passo 2" and the signal count at 1.
void TestDialogs::setMessageAfterCancelKeepsMessage() {
    LoadingDialogController controller(QStringLiteral("Carregando..."));
    QSignalSpy changed(&controller, &LoadingDialogController::messageChanged);
    controller.setMessage(QStringLiteral("Passo 2"));
    QCOMPARE(changed.count(), 1);

    controller.setCancel();
    QVERIFY_THROWS_EXCEPTION(LoadingDialogCancelException,
                             controller.setMessage(QStringLiteral("Passo 3")));
    QCOMPARE(controller.message(), QStringLiteral("Passo 2"));
    QCOMPARE(changed.count(), 1);
}

void TestDialogs::toast() {
    UiWindow ui(QSize(620, 400));
    const QString message = QStringLiteral("Pressione F11 para sair do modo tela cheia");
    Dialogs::instance()->toast(message);

    QTRY_VERIFY(ui.find(QStringLiteral("toast")));
    QQuickItem* toast = ui.find(QStringLiteral("toast"));
    QCOMPARE(toast->property("text").toString(), message);
    QCOMPARE(toast->property("color").value<QColor>(), QColor(0x42, 0x42, 0x42));
    QCOMPARE(toast->property("radius").toReal(), 100.0);
    // Mapped to window coordinates to check the place: in a 620 by 400 window the toast ends at
    // 350, 50 above the bottom, is centred on 310, and keeps between 50 and 570 across.
    const QRectF r = toast->mapRectToScene(QRectF(0, 0, toast->width(), toast->height()));
    QCOMPARE(qRound(r.bottom()), 400 - 50);
    QCOMPARE(qRound(r.center().x()), 310);
    QVERIFY(r.left() >= 50 && r.right() <= 620 - 50);
    QTRY_COMPARE(toast->opacity(), 1.0);
    // Gone again a little over 4 seconds later, without anyone closing it.
    QTRY_VERIFY_WITH_TIMEOUT(!toast->isVisible(), 8000);
}

// A screen that keeps the bottom for itself lifts the notice above it; an old screen going
// away after the new one has reserved leaves the new one's margin. While paused (a product
// on screen) the notice showing goes at once and new ones are not shown.
void TestDialogs::toastMarginAndPause() {
    UiWindow ui(QSize(620, 400));
    Dialogs* dialogs = Dialogs::instance();
    const QString message = QStringLiteral("Pressione F11 para sair do modo tela cheia");
    auto antiga = std::make_unique<QObject>();
    QObject nova;
    // Reservations belong to an owner. The newer screen asks for 200 while the old one still holds
    // 120, and the old one's late release must not disturb the newer value.
    dialogs->reserveToastBottomMargin(antiga.get(), 120);
    dialogs->reserveToastBottomMargin(&nova, 200);
    dialogs->releaseToastBottomMargin(antiga.get());
    antiga.reset();
    QCOMPARE(dialogs->toastBottomMargin(), 200.0);
    dialogs->toast(message);
    QTRY_VERIFY(ui.find(QStringLiteral("toast")));
    QQuickItem* toast = ui.find(QStringLiteral("toast"));
    QTRY_COMPARE(toast->opacity(), 1.0);
    const QRectF r = toast->mapRectToScene(QRectF(0, 0, toast->width(), toast->height()));
    // With 200 reserved, the toast's lower edge is at 400 - 200 = 200.
    QCOMPARE(qRound(r.bottom()), 400 - 200);

    dialogs->pauseToasts();
    // Compared without a retry, because pausing has to hide the toast immediately, with no fade.
    QCOMPARE(toast->opacity(), 0.0);
    // A notice shown takes the toast's text at once: this one never reaches it.
    dialogs->toast(QStringLiteral("Outro aviso"));
    QCOMPARE(toast->property("text").toString(), message);
    QCOMPARE(toast->opacity(), 0.0);
    // Resuming must not bring back the notice refused during the pause; the next toast() call
    // shows its own text. With the last reservation released, the margin returns to its default of
    // 50.
    dialogs->resumeToasts();
    dialogs->releaseToastBottomMargin(&nova);
    QCOMPARE(dialogs->toastBottomMargin(), 50.0);
    dialogs->toast(message);
    QTRY_COMPARE(toast->opacity(), 1.0);
}

// No UiWindow is created, so there is no host. A confirmation then answers false, the same as a
// dismissal, while a progress task still runs and hands back its result, here 7.
void TestDialogs::withoutHost() {
    // Nothing to draw on: nobody can answer, so nothing waits for an answer.
    auto confirmed = follow(
        Dialogs::instance()->showConfirm(QStringLiteral("Deseja mesmo?"), QStringLiteral("SIM")));
    QTRY_VERIFY(confirmed->done);
    QCOMPARE(*confirmed->value, false);

    auto ran = follow(Dialogs::instance()->runInProgress(
        QStringLiteral("Carregando..."),
        [](LoadingDialogController*) -> QCoro::Task<QVariant> { co_return QVariant(7); }));
    QTRY_VERIFY(ran->done);
    QCOMPARE(ran->value->toInt(), 7);
}

QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
