/*
 * Drives the controllers of the settings screens without any QML, over a fake navigator and fake
 * dialogs, with the real local repositories writing to a temporary directory. Much of the
 * controllers' work ends later, from the event loop: tests either run a returned task to its end
 * with awaitTask or poll with the QTRY macros, and a plain comparison marks what must already hold
 * at that point. Pushes are held by the navigator, so a test that reaches the crop screen has to
 * finish the push itself. Stored results are read back through SQL, files or a separate service.
 */
#include "await_task.h"
#include "configuracao/autenticacao/autenticacao_controller.h"
#include "configuracao/autenticacao/autenticacao_service.h"
#include "configuracao/customizacao/customizacao_controller.h"
#include "configuracao/customizacao/imagem_widget_controller.h"
#include "configuracao/menu/configuracao_controller.h"
#include "configuracao/recortar/recortar_imagem_controller.h"
#include "core/async.h"
#include "core/customizacao_repository_local.h"
#include "core/imagem_repository_local.h"
#include "core/vinculacao_repository_local.h"
#include "fake_dialogs.h"
#include "fake_navigator.h"
#include "produto/escolha_do_hub.h"
#include "produto/produto_exceptions.h"
#include "spawned_tasks.h"
#include "temp_data_dir.h"

#include <QBuffer>
#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QProcess>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A plain one-colour picture encoded in memory. The same size gives the same bytes again, which
// lets a test compare what reached the crop screen with a second call.
QByteArray jpegBytes(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "jpeg");
    return bytes;
}

// Tells the format from the contents alone, since a buffer has no file name to go by. The data
// must be set before the open, because QBuffer ignores setData while it is open.
QByteArray formatOf(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer).format();
}

// Counts the rows not marked as deleted. A table name cannot be a bound value in SQL, so it is put
// into the text: pass only literal names.
int liveRows(const QString& table) {
    QSqlQuery q(DatabaseLocal().open());
    q.exec(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE data_hora_deletado IS NULL").arg(table));
    q.next();
    return q.value(0).toInt();
}

// Answers the password check as the test says.
class FakeAutenticacao : public IAutenticacaoService {
public:
    // Travels through the data tables as an int, which Qt Test can hold in a column without any
    // type registration, and is cast back in the test.
    enum Resposta { Aceita, Recusada, Falha };
    Resposta resposta = Aceita;
    QStringList chamadas;
    QList<int> atrasos;  // milliseconds before each answer, in the order asked
    // Raised after the wait and before any throw. A call that is in chamadas but not yet counted
    // here is a check still under way.
    int respondidas = 0;
    QCoro::Task<> validarSenha(QString senha) override {
        // Noted before the wait, so a test can see that the service was asked while the answer is
        // still pending.
        chamadas << senha;
        if (!atrasos.isEmpty()) {
            // Each call uses up one delay; once the list is empty the fake answers without
            // suspending.
            auto espera = sleepFor(atrasos.takeFirst());
            co_await espera;
        }
        ++respondidas;
        if (resposta == Recusada)
            throw SenhaInvalidaException();
        if (resposta == Falha)
            throw Exception(QStringLiteral("Servidor fora do ar"));
        co_return;
    }
};

// An image service whose writes fail when the test says so.
class FailingImagemService : public ImagemService {
public:
    using ImagemService::ImagemService;
    bool failOnSave = false;
    ImagemModel saveOrUpdate(ImagemModel record) override {
        // Throws before the real service is reached, so a failed save leaves neither a file nor a
        // row behind.
        if (failOnSave)
            throw DatabaseException(QStringLiteral("Disco cheio"));
        return ImagemService::saveOrUpdate(std::move(record));
    }
};

}  // namespace

class TestConfiguracaoControllers : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void cleanupTestCase() { test::waitForSpawnedTasks(); }

    void passwordAnswer_data();
    void passwordAnswer();
    void passwordPressesDuringCheckDoNothing_data();
    void passwordPressesDuringCheckDoNothing();
    void passwordCheckFailsWhenNoSourceCanBeChosen();
    void screenLeftDuringTheWaitAsksNothing();
    void failureDialogIsReplacedAndGoesWithItsScreen();

    void sliderStepsLeaveOneRowWithTheLastValue();
    void bothColoursInOneRowAndInTheAppStore();
    void etiquetaInTheAppStoreAndStored();

    void cropStoresOneBannerInTheSourceFormat();
    void cropFailuresKeepTheScreenBusyAndStoreNothing_data();
    void cropFailuresKeepTheScreenBusyAndStoreNothing();
    void cancelAsksFirst();

    void addingRejectsWhatIsNotAPicture_data();
    void addingRejectsWhatIsNotAPicture();
    void pickerThatCannotOpenIsShown();
    void addingTakesOnlyRegularFilesWithinBounds_data();
    void addingTakesOnlyRegularFilesWithinBounds();
    void addingAppendsWhatTheCropGivesBack();
    void openingListsTheBannersWithoutReadingThem();

    void exitOnlyWhenConfirmed();

private:
    std::unique_ptr<TempDataDir> m_data;
    std::shared_ptr<FakeNavigator> m_nav;
    std::shared_ptr<FakeDialogs> m_dialogs;
};

void TestConfiguracaoControllers::init() {
    // A new directory for each test keeps rows and banner files of one test out of the counts of
    // the next.
    m_data = std::make_unique<TempDataDir>();
    m_nav = std::make_shared<FakeNavigator>();
    // The crop screen answers its push only when a test says how it closed.
    m_nav->holdPushes = true;
    m_dialogs = std::make_shared<FakeDialogs>();
}

void TestConfiguracaoControllers::cleanup() {
    // Runs after the test function has returned, so controllers and services that were its locals
    // are gone before the directory is dropped. The fakes stay until the next init() replaces
    // them.
    m_data.reset();
}

void TestConfiguracaoControllers::passwordAnswer_data() {
    QTest::addColumn<int>("resposta");
    QTest::addColumn<QStringList>("navigated");
    QTest::addColumn<int>("errorDialogs");
    QTest::addColumn<bool>("refused");
    // The three outcomes exclude each other: acceptance navigates, refusal shakes the entry and
    // sets the inline message, and any other failure opens a dialog. Each row also checks that the
    // signs of the other two are absent.
    QTest::newRow("accepted") << int(FakeAutenticacao::Aceita) << QStringList{"Configuracao"} << 0
                              << false;
    QTest::newRow("refused") << int(FakeAutenticacao::Recusada) << QStringList() << 0 << true;
    QTest::newRow("server down") << int(FakeAutenticacao::Falha) << QStringList() << 1 << false;
}

void TestConfiguracaoControllers::passwordAnswer() {
    QFETCH(int, resposta);
    QFETCH(QStringList, navigated);
    QFETCH(int, errorDialogs);
    QFETCH(bool, refused);
    auto auth = std::make_shared<FakeAutenticacao>();
    auth->resposta = FakeAutenticacao::Resposta(resposta);
    AutenticacaoController c(
        auth, std::make_shared<VinculacaoService>(std::make_shared<VinculacaoRepositoryLocal>()),
        m_nav, m_dialogs);
    QSignalSpy shake(&c, &AutenticacaoController::senhaRecusada);
    for (const char* d : {"1", "2", "3", "4"})
        c.digitarSenha(QString::fromLatin1(d));
    // No event loop has run since the fourth digit, so the whole entry is still there while the
    // check is pending.
    QCOMPARE(c.senha(), QStringLiteral("1234"));
    // This wait has to come first. The comparisons after it may expect nothing (no navigation, no
    // dialog) and would pass at once if the service had not been asked yet. QTRY polls for up to
    // five seconds by default.
    QTRY_COMPARE(auth->chamadas, QStringList{"1234"});
    QTRY_COMPARE(m_nav->navigated(), navigated);
    QTRY_COMPARE(m_dialogs->errors().size(), errorDialogs);
    QCOMPARE(shake.size(), refused ? 1 : 0);
    // After a refusal or failure the entry must empty itself so that the next try starts from
    // nothing. An accepted password leads off the screen, so its entry is not looked at.
    if (resposta != FakeAutenticacao::Aceita) {
        QTRY_COMPARE(c.senha(), QString());
    }
    QCOMPARE(c.mensagemErro(), refused ? QStringLiteral("Senha inválida") : QString());
    if (errorDialogs)
        QCOMPARE(m_dialogs->errors().first(), QStringLiteral("Servidor fora do ar"));
}

// One check at a time: while one is under way, digits and erase do nothing (a second check
// would be one more try against the management system); its end empties the entry.
void TestConfiguracaoControllers::passwordPressesDuringCheckDoNothing_data() {
    // Only the answers that keep the user on the password screen are listed, as the test goes on
    // typing there afterwards.
    QTest::addColumn<int>("resposta");
    QTest::newRow("refused") << int(FakeAutenticacao::Recusada);
    QTest::newRow("server down") << int(FakeAutenticacao::Falha);
}

void TestConfiguracaoControllers::passwordPressesDuringCheckDoNothing() {
    QFETCH(int, resposta);
    auto auth = std::make_shared<FakeAutenticacao>();
    auth->resposta = FakeAutenticacao::Resposta(resposta);
    AutenticacaoController c(
        auth, std::make_shared<VinculacaoService>(std::make_shared<VinculacaoRepositoryLocal>()),
        m_nav, m_dialogs);
    auth->atrasos = {300};
    for (const char* d : {"1", "2", "3", "4"})
        c.digitarSenha(QString::fromLatin1(d));
    // These presses follow the fourth digit without a return to the event loop, so they fall while
    // the check is under way. The erase must not turn 1234 into 123, nor the next two digits start
    // a new entry.
    c.apagarDigito();
    c.digitarSenha(QStringLiteral("5"));
    c.digitarSenha(QStringLiteral("6"));
    QCOMPARE(c.senha(), QStringLiteral("1234"));
    QTRY_COMPARE(auth->respondidas, 1);
    QTRY_COMPARE(c.senha(), QString());
    // Waits longer than the pause the controller makes before it asks the service. A second check
    // started by the extra presses would have reached chamadas by then.
    awaitTask(sleepFor(AutenticacaoController::esperaValidacaoMs + 400));
    QCOMPARE(auth->chamadas, QStringList{"1234"});
    // After the answer the entry takes digits again.
    c.digitarSenha(QStringLiteral("7"));
    QCOMPARE(c.senha(), QStringLiteral("7"));
}

void TestConfiguracaoControllers::passwordCheckFailsWhenNoSourceCanBeChosen() {
    // No pairing stored: the price source cannot be chosen. The check must end with that
    // reason rather than wait for ever.
    auto vinculacao =
        std::make_shared<VinculacaoService>(std::make_shared<VinculacaoRepositoryLocal>());
    // The hub choice and the service share one pairing service, as both have to see the same empty
    // table.
    AutenticacaoService service(std::make_shared<EscolhaDoHub>(vinculacao), vinculacao);
    QString failure;
    // The coroutine reads its captures through this lambda object, so the lambda must have a name
    // and outlive the task. It does, as awaitTask returns only when the task has ended.
    auto check = [&]() -> QCoro::Task<> {
        try {
            QCoro::Task<> validacao = service.validarSenha(QStringLiteral("1234"));
            co_await std::move(validacao);
        } catch (const std::exception& e) {
            failure = exceptionText(e);
        }
    };
    awaitTask(check());
    // Checks that there is a reason, not its wording.
    QVERIFY(!failure.isEmpty());
}

void TestConfiguracaoControllers::screenLeftDuringTheWaitAsksNothing() {
    // Back (or the time-out) right after the fourth digit ends the screen, and with it
    // the controller, while the validation is still waiting for the circles to fill.
    auto auth = std::make_shared<FakeAutenticacao>();
    // Held by a raw pointer because the test has to end its life in the middle, with the check
    // pending.
    auto* c = new AutenticacaoController(
        auth, std::make_shared<VinculacaoService>(std::make_shared<VinculacaoRepositoryLocal>()),
        m_nav, m_dialogs);
    for (const char* d : {"1", "2", "3", "4"})
        c->digitarSenha(QString::fromLatin1(d));
    c->voltar();
    // A direct delete, not deleteLater: the controller must be gone before the event loop resumes
    // the waiting validation.
    delete c;
    // Twice the pause, so a validation that survived its controller would have had time to ask the
    // service or open a dialog.
    awaitTask(sleepFor(2 * AutenticacaoController::esperaValidacaoMs));
    QCOMPARE(auth->chamadas, QStringList());
    QCOMPARE(m_nav->navigated(), QStringList{"Home"});
    QVERIFY(m_dialogs->errors().isEmpty());
}

void TestConfiguracaoControllers::failureDialogIsReplacedAndGoesWithItsScreen() {
    // Failures on the password screen, nobody closing their dialogs, then the time-out
    // takes the screen home: one dialog at a time, and none left over the price check.
    m_dialogs->holdErrors = true;
    auto auth = std::make_shared<FakeAutenticacao>();
    auth->resposta = FakeAutenticacao::Falha;
    auto* c = new AutenticacaoController(
        auth, std::make_shared<VinculacaoService>(std::make_shared<VinculacaoRepositoryLocal>()),
        m_nav, m_dialogs);
    for (int tentativa = 1; tentativa <= 3; ++tentativa) {
        // On the first round this holds at once. On the later ones it waits until the failed check
        // has emptied the entry, as digits typed before that would be ignored.
        QTRY_COMPARE(c->senha(), QString());
        for (const char* d : {"1", "2", "3", "4"})
            c->digitarSenha(QString::fromLatin1(d));
        QTRY_COMPARE(m_dialogs->errors().size(), tentativa);
        // errors() keeps growing with every failure (1, 2, 3), while the number open stays at 1:
        // each new dialog takes the place of the one before it.
        QCOMPARE(m_dialogs->openCount(), 1);
    }
    c->voltar();
    delete c;
    // Nobody closes the last dialog; it has to go because its controller was deleted.
    QTRY_COMPARE(m_dialogs->openCount(), 0);
    QCOMPARE(m_nav->navigated(), QStringList{"Home"});
}

void TestConfiguracaoControllers::sliderStepsLeaveOneRowWithTheLastValue() {
    CustomizacaoStore app;
    CustomizacaoController c(
        std::make_shared<CustomizacaoService>(std::make_shared<CustomizacaoRepositoryLocal>()),
        &app);
    awaitTask(c.iniciarAsync());
    // Fourteen steps, 4, 6 and so on to 30, all within one turn of the event loop, like a quick
    // drag of the slider.
    for (int v = 4; v <= 30; v += 2)
        c.alterarTempoImagem(v);
    // The app's store follows each step at once; only the writing to the table may lag behind,
    // hence the polling below.
    QCOMPARE(app.tempoImagem(), 30);
    QTRY_COMPARE(liveRows(QStringLiteral("customizacao")), 1);
    CustomizacaoService service(std::make_shared<CustomizacaoRepositoryLocal>());
    // Polls because the single row may first hold an earlier step. The row count is awaited before
    // this, so getFirst() has something to dereference.
    QTRY_COMPARE(service.getFirst()->tempoImagem, 30);
}

void TestConfiguracaoControllers::bothColoursInOneRowAndInTheAppStore() {
    CustomizacaoStore app;
    CustomizacaoController c(
        std::make_shared<CustomizacaoService>(std::make_shared<CustomizacaoRepositoryLocal>()),
        &app);
    // Changes made without iniciarAsync() first must be kept as well. The second colour is red
    // with alpha 0x80, and fromRgba is what keeps that alpha.
    c.alterarCorPrimaria(QColor::fromRgba(0xFF000000));
    c.alterarCorSecundaria(QColor::fromRgba(0x80FF0000));
    QCOMPARE(app.corPrimaria(), QColor::fromRgba(0xFF000000));
    QCOMPARE(app.corSecundaria(), QColor::fromRgba(0x80FF0000));
    CustomizacaoService service(std::make_shared<CustomizacaoRepositoryLocal>());
    QTRY_COMPARE(liveRows(QStringLiteral("customizacao")), 1);
    const auto stored = service.getFirst();
    // Colours are stored as unsigned ARGB in 64 bits: 0xFF000000 is 4278190080, beyond a 32-bit
    // int, where it would turn negative.
    QCOMPARE(stored->corPrimaria, qint64(0xFF000000));
    QCOMPARE(stored->corSecundaria, qint64(0x80FF0000));
    // A later visit reads both back.
    CustomizacaoController next(
        std::make_shared<CustomizacaoService>(std::make_shared<CustomizacaoRepositoryLocal>()),
        nullptr);
    // This controller is given no app store, so the colour can only have come from the table.
    awaitTask(next.iniciarAsync());
    QCOMPARE(next.customizacao()->corSecundaria(), QColor::fromRgba(0x80FF0000));
}

void TestConfiguracaoControllers::etiquetaInTheAppStoreAndStored() {
    CustomizacaoStore app;
    CustomizacaoController c(
        std::make_shared<CustomizacaoService>(std::make_shared<CustomizacaoRepositoryLocal>()),
        &app);
    awaitTask(c.iniciarAsync());
    // Six code digits, then two choices passed as numbers: the 1s are expected back as pesoKg and
    // codigoValorZerado. Renumbering either enum would change what the screen's choices mean.
    c.alterarEtiqueta(true, 6, 1, 1);
    QVERIFY(app.etiquetaAtiva());
    QCOMPARE(app.etiquetaDigitosCodigo(), 6);
    CustomizacaoService service(std::make_shared<CustomizacaoRepositoryLocal>());
    // Tests the optional before reading it, since there may be no row until the write is done.
    // Further down a row is known to exist.
    QTRY_VERIFY(service.getFirst() && service.getFirst()->etiqueta.ativo);
    const LayoutEtiquetaBalanca salvo = service.getFirst()->etiqueta;
    QCOMPARE(salvo.digitosCodigo, 6);
    QCOMPARE(salvo.valor, LayoutEtiquetaBalanca::Valor::pesoKg);
    QCOMPARE(salvo.chave, LayoutEtiquetaBalanca::Chave::codigoValorZerado);
    // Off keeps the rest of the layout for the next time it is turned on.
    c.alterarEtiqueta(false, 6, 1, 1);
    QTRY_VERIFY(!service.getFirst()->etiqueta.ativo);
    QCOMPARE(service.getFirst()->etiqueta.digitosCodigo, 6);
}

void TestConfiguracaoControllers::cropStoresOneBannerInTheSourceFormat() {
    auto service = std::make_shared<ImagemService>(std::make_shared<ImagemRepositoryLocal>());
    RecortarImagemController c(service, m_nav, m_dialogs);
    c.carregar(jpegBytes(1600, 1200));
    // The picture is prepared apart from this call, and the initial crop area depends on its size,
    // so cutting has to wait for the preview.
    QTRY_VERIFY(!c.preparando() && !c.previa().isNull());
    QCOMPARE(c.tamanhoOriginal(), QSize(1600, 1200));
    // Two quick presses: one cut, one record.
    c.cortarESalvar(c.areaInicial());
    // Comes before the event loop runs again, with the first cut still under way. The single pop
    // and the single row below prove that it was dropped.
    c.cortarESalvar(c.areaInicial());
    QVERIFY(c.isLoading());
    QTRY_COMPARE(m_nav->pops(), 1);
    // The result crosses the navigator as a plain QObject pointer. The cast gives null for any
    // other type, which the next comparison catches before the pointer is used.
    auto* result = qobject_cast<ImagemStore*>(m_nav->popResults().first().value<QObject*>());
    QCOMPARE(result, c.imagem());
    const QString path = ImagemRepositoryLocal::imagePathFor(result->base().id);
    QVERIFY(path.endsWith(QStringLiteral(".png")));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray stored = file.readAll();
    // The stored name ends in .png whatever the source was, while the contents keep the source's
    // JPEG. Readers must go by the contents and not by the extension.
    QCOMPARE(formatOf(stored), QByteArray("jpeg"));
    QImage banner;
    QVERIFY(banner.loadFromData(stored));
    // The initial area takes the full width and cuts the height to the banner's 20:9 shape: 1600 ×
    // 9 / 20 = 720 of the 1200 rows.
    QCOMPARE(banner.size(), QSize(1600, 720));
    QCOMPARE(liveRows(QStringLiteral("imagem")), 1);
    // Two separate flags: the saving is over, yet the screen stays busy after its pop, so no
    // further press can store a second banner.
    QVERIFY(c.isLoading());
    QVERIFY(!c.salvando());
}

void TestConfiguracaoControllers::cropFailuresKeepTheScreenBusyAndStoreNothing_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("failOnSave");
    QTest::addColumn<QString>("message");
    QTest::newRow("not a picture")
        << QByteArray("texto") << false << QStringLiteral("Falha ao cortar a imagem");
    QTest::newRow("write fails") << jpegBytes(400, 300) << true << QStringLiteral("Disco cheio");
}

void TestConfiguracaoControllers::cropFailuresKeepTheScreenBusyAndStoreNothing() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, failOnSave);
    QFETCH(QString, message);
    auto service =
        std::make_shared<FailingImagemService>(std::make_shared<ImagemRepositoryLocal>());
    service->failOnSave = failOnSave;
    RecortarImagemController c(service, m_nav, m_dialogs);
    c.carregar(bytes);
    QTRY_VERIFY(!c.preparando());
    // failOnSave serves as "the picture is good" here: the row with unreadable bytes must report
    // an image error, the row whose write fails must not.
    QCOMPARE(c.erroImagem().isEmpty(), failOnSave);
    // Called even when the picture could not be read; that must end in the dialog's message, not
    // in a stored banner.
    c.cortarESalvar(c.areaInicial());
    QTRY_COMPARE(m_dialogs->errors(), QStringList{message});
    QVERIFY(c.isLoading());
    QVERIFY(!c.salvando());
    // A failure must not close the crop screen, or the list behind it would take the pop for an
    // answer.
    QCOMPARE(m_nav->pops(), 0);
    QCOMPARE(liveRows(QStringLiteral("imagem")), 0);
}

void TestConfiguracaoControllers::cancelAsksFirst() {
    RecortarImagemController c(
        std::make_shared<ImagemService>(std::make_shared<ImagemRepositoryLocal>()), m_nav,
        m_dialogs);
    m_dialogs->answer = false;
    awaitTask(c.cancelarAsync());
    QCOMPARE(m_nav->pops(), 0);
    m_dialogs->answer = true;
    awaitTask(c.cancelarAsync());
    QCOMPARE(m_nav->pops(), 1);
    // An invalid value is how the opener learns that there is no new banner;
    // addingAppendsWhatTheCropGivesBack covers the receiving side.
    QVERIFY(!m_nav->popResults().first().isValid());
    QCOMPARE(m_dialogs->questions().first(),
             QStringLiteral("Deseja cancelar a operação? | CANCELAR"));
}

void TestConfiguracaoControllers::addingRejectsWhatIsNotAPicture_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("exists");
    QTest::newRow("text file") << QByteArray("olá") << true;
    QTest::newRow("empty file") << QByteArray() << true;
    QTest::newRow("vanished file") << QByteArray() << false;
}

void TestConfiguracaoControllers::addingRejectsWhatIsNotAPicture() {
    QFETCH(QByteArray, content);
    QFETCH(bool, exists);
    QTemporaryDir dir;
    // Always named .png, so the name lets every row through and only the contents, or the missing
    // file, can cause the rejection.
    const QString path = dir.filePath(QStringLiteral("foto.png"));
    if (exists) {
        // The file closes at the end of this block, which puts its contents on disk before the
        // controller reads them.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    ImagemWidgetController c(
        std::make_shared<ImagemService>(std::make_shared<ImagemRepositoryLocal>()), m_nav,
        m_dialogs);
    c.adicionar(QUrl::fromLocalFile(path));
    QTRY_COMPARE(m_dialogs->errors().size(), 1);
    QVERIFY(!m_dialogs->errors().first().isEmpty());
    QVERIFY(m_nav->pushed().isEmpty());
    // The reading flag has to fall on the error path too, or the screen would stay busy after the
    // dialog.
    QVERIFY(!c.lendoArquivo());
    QVERIFY(c.imagens().isEmpty());
}

// The file picker that cannot be built (a QML module missing): its cause in the error
// dialog, which goes with the screen.
void TestConfiguracaoControllers::pickerThatCannotOpenIsShown() {
    m_dialogs->holdErrors = true;
    {
        // The inner scope ends the controller while its dialog is still held open, which is what
        // leaving the screen does.
        ImagemWidgetController c(
            std::make_shared<ImagemService>(std::make_shared<ImagemRepositoryLocal>()), m_nav,
            m_dialogs);
        c.seletorIndisponivel(
            QStringLiteral("module \"Qt.labs.folderlistmodel\" is not installed"));
        QTRY_COMPARE(m_dialogs->errors(),
                     QStringList{QStringLiteral("Não foi possível abrir a escolha de arquivos. "
                                                "module \"Qt.labs.folderlistmodel\" is not "
                                                "installed")});
        QVERIFY(m_dialogs->isOpen());
    }
    QTRY_VERIFY(!m_dialogs->isOpen());
    QVERIFY(m_nav->pushed().isEmpty());
}

void TestConfiguracaoControllers::addingTakesOnlyRegularFilesWithinBounds_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");  // a part of the text shown
    QTest::newRow("directory") << "directory"
                               << "não é um arquivo de imagem comum";
    QTest::newRow("FIFO") << "fifo"
                          << "não é um arquivo de imagem comum";
    QTest::newRow("link to a FIFO") << "link to fifo"
                                    << "não é um arquivo de imagem comum";
    QTest::newRow("device") << "device"
                            << "não é um arquivo de imagem comum";
    // One megabyte over the cap of 50.
    QTest::newRow("51 MB file") << "large"
                                << "grande demais (mais de 50 MB)";
    QTest::newRow("SVG named .png") << "svg"
                                    << "não é uma imagem válida";
    // Only 900,000 pixels in all, so it is the length of a side that gets it refused, not the
    // total.
    QTest::newRow("9000x100 PNG") << "wide"
                                  << "grande demais (9000 × 100 pixels)";
    // The empty message marks the one row that must be accepted.
    QTest::newRow("link to a picture") << "link to picture"
                                       << "";
}

// Only a regular file (or a link to one) within the size cap, holding a raster picture of
// bounded dimensions, reaches the crop screen; a pipe or device never blocks the import.
void TestConfiguracaoControllers::addingTakesOnlyRegularFilesWithinBounds() {
    QFETCH(QString, kind);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("foto.png"));
    // QVERIFY and QCOMPARE return from the function they stand in, so these helpers must return
    // nothing, and a failure in them leaves only the helper.
    const auto write = [](const QString& p, const QByteArray& bytes) {
        QFile f(p);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    const auto mkfifo = [](const QString& p) {
        // Made with the system's command, so the test needs a Unix-like platform. Nobody opens the
        // pipe for writing: a plain blocking open for reading would hang, so the kind of file has
        // to be checked before it is opened.
        QCOMPARE(QProcess::execute(QStringLiteral("mkfifo"), {p}), 0);
    };
    if (kind == "directory") {
        QVERIFY(QDir().mkpath(path));
    } else if (kind == "fifo") {
        mkfifo(path);
    } else if (kind == "link to fifo") {
        mkfifo(dir.filePath(QStringLiteral("fila")));
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("fila")), path));
    } else if (kind == "device") {
        // Reading this to its end would never finish; the path is replaced because a device cannot
        // be made in the temporary directory.
        path = QStringLiteral("/dev/zero");
    } else if (kind == "large") {
        QFile f(path);  // sparse: a real file of that size costs no disk
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Begins with a real JPEG, so the contents look like a picture and only the size can be
        // the reason for the refusal.
        f.write(jpegBytes(40, 30));
        QVERIFY(f.resize(51LL * 1024 * 1024));
    } else if (kind == "svg") {
        // A well-formed SVG under a .png name. It is refused because only raster formats count, so
        // the local file it refers to must never be drawn into a banner.
        write(path, QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"90\" "
                               "height=\"90\"><image href=\"file:///etc/hostname\"/></svg>"));
    } else if (kind == "wide") {
        // One bit per pixel keeps this wide picture near 113 KB, far below the size cap, so only
        // its width is at fault. A new QImage is uninitialised, hence the fill.
        QImage wide(9000, 100, QImage::Format_Mono);
        wide.fill(0);
        QVERIFY(wide.save(path, "PNG"));
    } else if (kind == "link to picture") {
        write(dir.filePath(QStringLiteral("real.jpg")), jpegBytes(400, 180));
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("real.jpg")), path));
    }
    ImagemWidgetController c(
        std::make_shared<ImagemService>(std::make_shared<ImagemRepositoryLocal>()), m_nav,
        m_dialogs);
    c.adicionar(QUrl::fromLocalFile(path));
    if (message.isEmpty()) {
        QTRY_COMPARE(m_nav->pushed().size(), 1);
        // The crop screen gets the file's own bytes, not a picture encoded anew, although the link
        // is named .png and leads to a JPEG.
        QCOMPARE(m_nav->lastPushArguments().toByteArray(), jpegBytes(400, 180));
        // The push is held, and the reading flag stays up until it is answered; an empty answer
        // ends it as a cancel would.
        m_nav->finishPush(QVariant());
        QTRY_VERIFY(!c.lendoArquivo());
        return;
    }
    QTRY_COMPARE(m_dialogs->errors().size(), 1);
    QVERIFY2(m_dialogs->errors().first().contains(message),
             qPrintable(m_dialogs->errors().first()));
    QVERIFY(m_nav->pushed().isEmpty());
    QVERIFY(!c.lendoArquivo());
    QVERIFY(c.imagens().isEmpty());
}

void TestConfiguracaoControllers::addingAppendsWhatTheCropGivesBack() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("foto.jpg"));
    const QByteArray jpeg = jpegBytes(800, 600);
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(jpeg);
    }
    ImagemWidgetController c(
        std::make_shared<ImagemService>(std::make_shared<ImagemRepositoryLocal>()), m_nav,
        m_dialogs);
    QSignalSpy changed(&c, &ImagemWidgetController::imagensChanged);

    // Cancelled on the crop screen: nothing changes.
    c.adicionar(QUrl::fromLocalFile(path));
    QTRY_COMPARE(m_nav->pushed().size(), 1);
    QCOMPARE(m_nav->pushed().first(), QStringLiteral("Recortar"));
    QCOMPARE(m_nav->lastPushArguments().toByteArray(), jpeg);
    m_nav->finishPush(QVariant());
    QTRY_VERIFY(!c.lendoArquivo());
    QCOMPARE(c.imagens().size(), 0);

    // Saved: the new banner comes last.
    c.adicionar(QUrl::fromLocalFile(path));
    // The navigator counts pushes over the whole test, so the second visit to the crop screen
    // shows as 2.
    QTRY_COMPARE(m_nav->pushed().size(), 2);
    auto* cropped = ImagemStoreFactory::novo();
    cropped->setBytes(QByteArrayLiteral("cut"));
    // Only the path is set and no file is written: the list takes the banner from the path alone.
    cropped->setArquivo(ImagemRepositoryLocal::imagePathFor(cropped->base().id));
    m_nav->finishPush(QVariant::fromValue<QObject*>(cropped));
    QTRY_COMPARE(c.imagens().size(), 1);
    QCOMPARE(c.imagens().last()->base().id, cropped->base().id);
    // The tile shows the saved file; the bytes stay with the crop screen.
    QCOMPARE(c.imagens().last()->arquivo(), cropped->arquivo());
    QCOMPARE(c.imagens().last()->urlArquivo(), QUrl::fromLocalFile(cropped->arquivo()));
    // The store handed back still holds "cut", so the tile must not have taken the bytes along.
    QVERIFY(c.imagens().last()->bytes().isEmpty());
    // The test created this store and deletes it, after the last comparison that reads it.
    delete cropped;
    // One change over both rounds: the cancelled visit must not signal any.
    QCOMPARE(changed.size(), 1);
    QVERIFY(m_dialogs->errors().isEmpty());
}

// The screen opens on the banners' files alone: a file that is no picture, or far too
// large to read on the screen's thread, is listed in its place all the same (its tile says
// it cannot be shown), and no tile holds a picture's bytes.
void TestConfiguracaoControllers::openingListsTheBannersWithoutReadingThem() {
    auto service = std::make_shared<ImagemService>(std::make_shared<ImagemRepositoryLocal>());
    QStringList ids;
    for (int i = 0; i < 3; ++i) {
        ImagemModel m;
        m.base = BaseModel::novo();
        // Widths of 200, 201 and 202 make the three pictures differ, so a mix-up would not go
        // unseen.
        m.bytes = jpegBytes(200 + i, 90);
        ids << service->saveOrUpdate(m).base.id;
    }
    {
        // The files are spoilt only after a normal save, so the records stay in order and just the
        // contents are wrong. The third file is left as it was.
        QFile texto(ImagemRepositoryLocal::imagePathFor(ids.at(0)));
        QVERIFY(texto.open(QIODevice::WriteOnly | QIODevice::Truncate));
        texto.write("isto não é uma imagem");
        // 2 GiB, nearly all of it a hole: read whole it would take a store PC's memory.
        QFile enorme(ImagemRepositoryLocal::imagePathFor(ids.at(1)));
        // The shift is done in 64 bits because 2 GiB is 2147483648, one more than a 32-bit int can
        // hold. Resizing by name needs no open file.
        QVERIFY(enorme.resize(qint64(2) << 30));
    }
    ImagemWidgetController c(service, m_nav, m_dialogs);
    awaitTask(c.iniciarAsync());
    QCOMPARE(c.imagens().size(), 3);
    for (int i = 0; i < 3; ++i) {
        const ImagemStore* tile = c.imagens().at(i);
        // The tiles must keep the order in which the banners were saved, spoilt files included.
        QCOMPARE(tile->base().id, ids.at(i));
        QCOMPARE(tile->urlArquivo(),
                 QUrl::fromLocalFile(ImagemRepositoryLocal::imagePathFor(ids.at(i))));
        QVERIFY(tile->bytes().isEmpty());
    }
    QVERIFY(m_dialogs->errors().isEmpty());
}

void TestConfiguracaoControllers::exitOnlyWhenConfirmed() {
    QList<int> exits;
    // The exit is handed in as a callback, so the test can collect the status instead of ending
    // its own process.
    ConfiguracaoController c(m_nav, m_dialogs, [&](int status) { exits << status; });
    QCOMPARE(c.indiceSelecionado(), 1);
    m_dialogs->answer = false;
    awaitTask(c.selecionarAsync(ConfiguracaoController::Sair));
    QVERIFY(exits.isEmpty());
    // Sair is an action and not a section: refusing it leaves the entry selected at the start, 1,
    // in place.
    QCOMPARE(c.indiceSelecionado(), 1);
    QVERIFY(m_nav->navigated().isEmpty());
    m_dialogs->answer = true;
    awaitTask(c.selecionarAsync(ConfiguracaoController::Sair));
    // Exactly one exit, with status 0, although the entry was chosen twice: the refused try must
    // not be made up for later.
    QCOMPARE(exits, QList<int>{0});
    QCOMPARE(m_dialogs->questions().last(),
             QStringLiteral("Deseja mesmo sair do aplicativo? | SAIR"));
}

// Creates the application object, whose event loop the timers and polling above rely on, and runs
// the private slots as tests. The generated meta-object code must follow the class, as it is
// declared in this .cpp.
QTEST_MAIN(TestConfiguracaoControllers)
#include "tst_configuracao_controllers.moc"
