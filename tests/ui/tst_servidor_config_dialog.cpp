/*
 * Runs the server address dialog through its whole cycle: the fields start from the pairing,
 * SALVAR tests the address, and a good address is handed to the save callback before the dialog
 * closes with true. A fake connection test and a fake save record their arguments in two lists,
 * which are emptied before every test function or data row. Most cases click and type in a
 * UiWindow; the last one calls the controller directly with fake dialogs, so it can decide when
 * the error dialog goes away.
 */
#include "core/async.h"
#include "core/exception.h"
#include "fake_dialogs.h"
#include "pending.h"
#include "ui/dialogs.h"
#include "ui/servidor_config_dialog.h"
#include "ui_window.h"

#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

namespace {
// A connection test whose server answers at "10.0.0.2", refuses at "10.0.0.3" and cannot
// be reached anywhere else.
QCoro::Task<bool> testarFake(QList<QPair<QString, QString>>* chamadas, std::optional<QString> host,
                             std::optional<QString> porta) {
    // Recorded before the wait, so the list grows as soon as an attempt starts, whatever its
    // outcome. An absent host or port is noted as an empty string.
    chamadas->append({host.value_or(QString()), porta.value_or(QString())});
    // Keeps an attempt running long enough for the tests to look at the state in between.
    co_await sleepFor(100);
    // An absent host equals neither address and ends in the exception below, like any unknown one.
    if (host == QStringLiteral("10.0.0.2"))
        co_return true;
    if (host == QStringLiteral("10.0.0.3"))
        co_return false;
    throw Exception(QStringLiteral("connection timed out"));
}

const QString kFalha = QStringLiteral(
    "Não foi possível conectar com o servidor no IP e Porta informados, por favor tente "
    "novamente.");
}  // namespace

// "Reconfigurar servidor" driven through its screen, with a real DialogHost.
class TestServidorConfigDialog : public QObject {
    Q_OBJECT

private:
    QList<QPair<QString, QString>> m_chamadas;
    QList<QPair<QString, QString>> m_salvos;

    // The test lambda captures this, so its calls land in m_chamadas. Callers keep the dialog in a
    // local for as long as its task may run.
    QmlServidorConfigDialog dialog() {
        return QmlServidorConfigDialog(
            Dialogs::instance(), std::make_shared<QmlDialogs>(Dialogs::instance()),
            [this](std::optional<QString> host, std::optional<QString> porta) {
                return testarFake(&m_chamadas, std::move(host), std::move(porta));
            });
    }

    // Suspends before it records, so the list is filled only if the dialog really waits for the
    // save to finish.
    IServidorConfigDialog::OnSalvar onSalvar() {
        return [this](QString host, QString porta) -> QCoro::Task<> {
            co_await sleepFor(10);
            m_salvos.append({host, porta});
        };
    }

    // The named item is the form field around the input; its "field" property leads to the item
    // that holds text and focus. Gives null while the form is not there, so tests wait for it
    // before reading its text.
    static QQuickItem* campo(UiWindow& ui, const QString& nome) {
        QQuickItem* form = ui.find(nome);
        return form ? form->property("field").value<QQuickItem*>() : nullptr;
    }

    // Types like a user: click to focus, select all, delete, then one key per character. The old
    // text has to go first, or the new address would be mixed into it. toLatin1 is enough for the
    // digits and dots typed here.
    static void digitar(UiWindow& ui, const QString& nome, const QString& texto) {
        QQuickItem* field = campo(ui, nome);
        QVERIFY(field);
        ui.click(field);
        QTest::keySequence(ui.window(), QKeySequence::SelectAll);
        QTest::keyClick(ui.window(), Qt::Key_Backspace);
        for (const QChar c : texto)
            QTest::keyClick(ui.window(), c.toLatin1());
    }

    static QString texto(QQuickItem* item) { return item->property("text").toString(); }

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() {
        m_chamadas.clear();
        m_salvos.clear();
    }

    void fieldsStartWithPairing_data();
    void fieldsStartWithPairing();
    void emptyFieldIsNotTested();
    void unreachableThenGoodAddress();
    void refusedAddressStaysOpenQuietly();
    void dismissal_data();
    void dismissal();
    void failedSaveIsShown();
    void failedAttemptEndsAtOnce_data();
    void failedAttemptEndsAtOnce();
};

void TestServidorConfigDialog::fieldsStartWithPairing_data() {
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("porta");
    QTest::newRow("stored") << "192.168.0.10"
                            << "5432";
    QTest::newRow("host absent") << ""
                                 << "8080";
}

void TestServidorConfigDialog::fieldsStartWithPairing() {
    QFETCH(QString, host);
    QFETCH(QString, porta);
    UiWindow ui;
    VinculacaoStore store;
    store.setHost(host);
    store.setPorta(porta);
    auto d = dialog();
    auto p = follow(d.configurar(&store, onSalvar(), true));

    QTRY_VERIFY(campo(ui, QStringLiteral("ip")));
    QCOMPARE(texto(campo(ui, QStringLiteral("ip"))), host);
    QCOMPARE(texto(campo(ui, QStringLiteral("porta"))), porta);
    QCOMPARE(texto(ui.find(QStringLiteral("salvar"))), QStringLiteral("SALVAR"));
    QCOMPARE(texto(ui.find(QStringLiteral("cancelar"))), QStringLiteral("CANCELAR"));
    // No message before the user has touched a field.
    QVERIFY(!ui.find(QStringLiteral("errorText")));

    ui.click(ui.find(QStringLiteral("cancelar")));
    // Cancelling answers false and must not have tested the address, even though both fields may
    // be filled.
    QTRY_VERIFY(p->done);
    QCOMPARE(*p->value, false);
    QVERIFY(m_chamadas.isEmpty());
}

void TestServidorConfigDialog::emptyFieldIsNotTested() {
    UiWindow ui;
    VinculacaoStore store;
    store.setPorta(QStringLiteral("5432"));
    auto d = dialog();
    auto p = follow(d.configurar(&store, onSalvar()));
    QTRY_VERIFY(ui.find(QStringLiteral("salvar")));

    ui.click(ui.find(QStringLiteral("salvar")));
    QTRY_VERIFY(ui.find(QStringLiteral("errorText")));
    QCOMPARE(texto(ui.find(QStringLiteral("errorText"))), QStringLiteral("Campo obrigatório"));
    // Leaves time for a connection test to start, so that an empty list means that none was made.
    QTest::qWait(200);
    QVERIFY(m_chamadas.isEmpty());
    QVERIFY(!p->done);

    // The message goes as soon as the field is filled.
    digitar(ui, QStringLiteral("ip"), QStringLiteral("10.0.0.2"));
    QTRY_VERIFY(!ui.find(QStringLiteral("errorText")));
    ui.click(ui.find(QStringLiteral("salvar")));
    QTRY_VERIFY(p->done);
    QCOMPARE(*p->value, true);
}

void TestServidorConfigDialog::unreachableThenGoodAddress() {
    UiWindow ui;
    VinculacaoStore store;
    store.setHost(QStringLiteral("10.0.0.1"));
    store.setPorta(QStringLiteral("5432"));
    auto d = dialog();
    auto p = follow(d.configurar(&store, onSalvar(), /*mostrarBotaoCancelar=*/false));
    QTRY_VERIFY(ui.find(QStringLiteral("salvar")));
    QVERIFY(!ui.find(QStringLiteral("cancelar")));

    // Three warnings are expected from the failed attempt: the cause, the text shown to the user,
    // and one more with any content. They are announced before the click that sets them off.
    QTest::ignoreMessage(QtWarningMsg, "connection timed out");
    QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("Erro: ") + kFalha));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(".")));
    ui.click(ui.find(QStringLiteral("salvar")));
    QTRY_VERIFY(ui.find(QStringLiteral("message")));
    QCOMPARE(texto(ui.find(QStringLiteral("message"))),
             QStringLiteral("Verificando a conexão com o servidor..."));
    // The progress and error dialogs both call their text "message". Waiting for "ok" makes sure
    // that the error dialog is the one being read next.
    QTRY_VERIFY(ui.find(QStringLiteral("ok")));
    QCOMPARE(texto(ui.find(QStringLiteral("message"))), kFalha);
    ui.click(ui.find(QStringLiteral("ok")));
    // The one dialog left is the server dialog itself: a failed test closes neither it nor the
    // task behind it.
    QTRY_COMPARE(ui.openDialogs(), 1);
    // SALVAR answers the moment the failure's dialog is gone.
    QVERIFY(ui.find(QStringLiteral("salvar"))->isEnabled());
    QCOMPARE(m_chamadas.size(), 1);
    QCOMPARE(m_chamadas.first(), qMakePair(QStringLiteral("10.0.0.1"), QStringLiteral("5432")));
    QVERIFY(m_salvos.isEmpty());
    QVERIFY(!p->done);
    QCOMPARE(texto(campo(ui, QStringLiteral("ip"))), QStringLiteral("10.0.0.1"));

    // Both fields are retyped, and the saved pair below proves that the new values are used and
    // not those the pairing started with.
    digitar(ui, QStringLiteral("ip"), QStringLiteral("10.0.0.2"));
    digitar(ui, QStringLiteral("porta"), QStringLiteral("3050"));
    ui.click(ui.find(QStringLiteral("salvar")));
    QTRY_VERIFY(p->done);
    QCOMPARE(*p->value, true);
    QCOMPARE(m_salvos, (QList<QPair<QString, QString>>{{"10.0.0.2", "3050"}}));
    QTRY_COMPARE(ui.openDialogs(), 0);
}

// A server that answers but refuses is not an exception: the test returns false, so no error
// dialog comes up. The form stays open and nothing is saved.
void TestServidorConfigDialog::refusedAddressStaysOpenQuietly() {
    UiWindow ui;
    VinculacaoStore store;
    store.setHost(QStringLiteral("10.0.0.3"));
    store.setPorta(QStringLiteral("5432"));
    auto d = dialog();
    auto p = follow(d.configurar(&store, onSalvar()));
    QTRY_VERIFY(ui.find(QStringLiteral("salvar")));
    ui.click(ui.find(QStringLiteral("salvar")));
    QTRY_COMPARE(m_chamadas.size(), 1);
    QTRY_COMPARE(ui.openDialogs(), 1);
    // Longer than the 100 ms of the fake test, so an error dialog or a save that came late would
    // still be noticed.
    QTest::qWait(300);
    QCOMPARE(ui.openDialogs(), 1);
    QVERIFY(!ui.find(QStringLiteral("ok")));
    QVERIFY(m_salvos.isEmpty());
    QVERIFY(!p->done);
}

// The cancel button decides whether the dialog may be left at all: without it, a tap outside and
// Escape do nothing; with it, both close the dialog with false.
void TestServidorConfigDialog::dismissal_data() {
    QTest::addColumn<bool>("mostrarBotaoCancelar");
    QTest::addColumn<QString>("acao");
    QTest::addColumn<bool>("fecha");
    QTest::newRow("no cancel, tap outside") << false << "outside" << false;
    QTest::newRow("no cancel, Escape") << false << "escape" << false;
    QTest::newRow("cancel, tap outside") << true << "outside" << true;
    QTest::newRow("cancel, Escape") << true << "escape" << true;
}

void TestServidorConfigDialog::dismissal() {
    QFETCH(bool, mostrarBotaoCancelar);
    QFETCH(QString, acao);
    QFETCH(bool, fecha);
    UiWindow ui(QSize(620, 400));
    VinculacaoStore store;
    auto d = dialog();
    auto p = follow(d.configurar(&store, onSalvar(), mostrarBotaoCancelar));
    QTRY_VERIFY(ui.find(QStringLiteral("salvar")));
    QTest::qWait(200);

    if (acao == QLatin1String("outside"))
        ui.click(QPoint(3, 3));
    else
        ui.key(Qt::Key_Escape);

    if (fecha) {
        QTRY_VERIFY(p->done);
        QCOMPARE(*p->value, false);
    } else {
        // Nothing should happen, so there is no event to wait for; a fixed time has to pass before
        // the check means anything.
        QTest::qWait(300);
        QVERIFY(!p->done);
        QCOMPARE(ui.openDialogs(), 1);
    }
}

void TestServidorConfigDialog::failedSaveIsShown() {
    UiWindow ui;
    VinculacaoStore store;
    store.setHost(QStringLiteral("10.0.0.2"));
    store.setPorta(QStringLiteral("5432"));
    auto d = dialog();
    int tentativas = 0;
    // The address is good, so both attempts reach the save. The first call raises the count to 1
    // and throws, the second raises it to 2 and succeeds.
    auto p = follow(d.configurar(&store, [&](QString, QString) -> QCoro::Task<> {
        if (++tentativas == 1)
            throw Exception(QStringLiteral("Falha ao gravar a vinculação"));
        co_return;
    }));
    QTRY_VERIFY(ui.find(QStringLiteral("salvar")));

    QTest::ignoreMessage(QtWarningMsg, "Erro: Falha ao gravar a vinculação");
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(".")));
    ui.click(ui.find(QStringLiteral("salvar")));
    QTRY_VERIFY(ui.find(QStringLiteral("ok")));
    QCOMPARE(texto(ui.find(QStringLiteral("message"))),
             QStringLiteral("Falha ao gravar a vinculação"));
    ui.click(ui.find(QStringLiteral("ok")));
    QTRY_COMPARE(ui.openDialogs(), 1);
    // A failed save must leave the dialog open and unanswered, so that the user can try again.
    QVERIFY(!p->done);
    // Pressed at once, on a PC too busy to have run the failed attempt's end yet: a new
    // attempt, not a second press of the old one.
    QVERIFY(ui.find(QStringLiteral("salvar"))->isEnabled());

    ui.click(ui.find(QStringLiteral("salvar")));
    QTRY_VERIFY(p->done);
    QCOMPARE(*p->value, true);
    QCOMPARE(tentativas, 2);
}

void TestServidorConfigDialog::failedAttemptEndsAtOnce_data() {
    QTest::addColumn<QString>("ip");
    QTest::newRow("server unreachable") << QStringLiteral("10.0.0.1");
    QTest::newRow("save fails") << QStringLiteral("10.0.0.2");
}

// A failed attempt ends when it fails, not when its task next runs after the failure's
// dialog: SALVAR starts a new attempt at once, and the old task, ending later, leaves the
// new attempt's state alone.
void TestServidorConfigDialog::failedAttemptEndsAtOnce() {
    QFETCH(QString, ip);
    const auto dialogs = std::make_shared<FakeDialogs>();
    // The failure's dialog stays on screen until the test lets it go.
    dialogs->holdErrors = true;
    // The address answers at once when it is the second row's: there the first save fails.
    bool gravacaoFalha = ip == QStringLiteral("10.0.0.2");
    IServidorConfigDialog::OnSalvar onSalvar = [&gravacaoFalha](QString, QString) -> QCoro::Task<> {
        // exchange returns the old value and clears the flag in one step. In the "save fails" row
        // the first save throws and the second goes through; in the other row no save throws.
        if (std::exchange(gravacaoFalha, false))
            throw Exception(QStringLiteral("Falha ao gravar a vinculação"));
        co_return;
    };
    ServidorConfigController c(ip, QStringLiteral("5432"), false, {}, onSalvar, dialogs,
                               [this](std::optional<QString> host, std::optional<QString> porta) {
                                   return testarFake(&m_chamadas, std::move(host),
                                                     std::move(porta));
                               });
    QSignalSpy fechou(&c, &ServidorConfigController::fechar);

    c.salvar();
    QTRY_COMPARE(dialogs->errors().size(), 1);
    // The error dialog is still held open here, yet the attempt already counts as over.
    QVERIFY(!c.salvando());

    // Both rows continue with the good address, so the second attempt is expected to succeed
    // whichever way the first one failed.
    c.setIp(QStringLiteral("10.0.0.2"));
    c.salvar();
    QVERIFY(c.salvando());
    // The failure's dialog goes while the new attempt is still testing.
    dialogs->closeError();
    // Closing the error lets the first attempt's task run to its end. It must not clear the busy
    // state that now belongs to the second attempt.
    QVERIFY(c.salvando());
    // One close signal for two attempts, carrying true: the failed one must not close the dialog.
    // Each attempt tested its address once, which makes two calls, and the single error comes from
    // the first.
    QTRY_COMPARE(fechou.size(), 1);
    QCOMPARE(fechou.first().first().toBool(), true);
    QCOMPARE(m_chamadas.size(), 2);
    QCOMPARE(dialogs->errors().size(), 1);
}

QTEST_MAIN(TestServidorConfigDialog)
#include "tst_servidor_config_dialog.moc"
