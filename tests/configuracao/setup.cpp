// Qt Quick Test runner for the settings screens: typed factories (the `Telas` singleton)
// that hand the screens real controllers over fakes (navigator, dialogs, password check,
// banners) and the real customisation storage in a temporary data directory.
#include "await_task.h"
#include "configuracao/autenticacao/autenticacao_controller.h"
#include "configuracao/autenticacao/autenticacao_service.h"
#include "configuracao/customizacao/customizacao_controller.h"
#include "configuracao/customizacao/imagem_widget_controller.h"
#include "configuracao/diagnostico/diagnostico_controller.h"
#include "configuracao/menu/configuracao_controller.h"
#include "configuracao/menu/secoes_de_configuracao.h"
#include "configuracao/nao_encontrados/codigos_nao_encontrados_controller.h"
#include "configuracao/recortar/recortar_imagem_controller.h"
#include "core/codigo_nao_encontrado_repository_local.h"
#include "core/customizacao_repository_local.h"
#include "core/imagem_repository_local.h"
#include "core/saude.h"
#include "core/vinculacao_repository_local.h"
#include "fake_dialogs.h"
#include "fake_navigator.h"
#include "fake_voz.h"
#include "foto_sintetica.h"
#include "produto/produto_exceptions.h"
#include "spawned_tasks.h"
#include "temp_data_dir.h"
#include "ui/app_controller.h"
#include "ui/fonts.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QQmlEngine>
#include <QSqlQuery>
#include <QtQuickTest>
#include <algorithm>

class Controle;

namespace {

// Set in Setup::applicationAvailable. The bindings and the password fake use it without a null
// check, so it has to exist before the first of them runs.
Controle* s_controle = nullptr;

// A picture that compresses like a photograph, named on its face.
QByteArray fotoPng(int n, int altura) {
    return fotoSintetica(n, 1920, altura, QStringLiteral("Foto %1").arg(n + 1));
}

// Writes the banner's picture where the real storage would, for the tile to read.
void gravarArquivo(ImagemModel& m) {
    m.imagePath = ImagemRepositoryLocal::imagePathFor(m.base.id);
    QDir().mkpath(QFileInfo(m.imagePath).absolutePath());
    QFile arquivo(m.imagePath);
    if (arquivo.open(QIODevice::WriteOnly))
        arquivo.write(m.bytes);
}

// Banners listed from memory, their pictures in real files; the n-th delete fails when
// the test asks for it.
class FakeImagemService : public IImagemService {
public:
    QList<ImagemModel> imagens;
    int exclusoes = 0;
    int falharNaExclusao = 0;
    std::optional<ImagemModel> getFirst() override {
        return imagens.isEmpty() ? std::nullopt : std::optional(imagens.first());
    }
    QList<ImagemModel> getAll() override {
        // A copy: return of a member would hand the list itself over.
        QList<ImagemModel> copia = imagens;
        return copia;
    }
    QList<ImagemModel> listarArquivos() override {
        QList<ImagemModel> copia = imagens;
        for (ImagemModel& m : copia)
            m.bytes.clear();
        return copia;
    }
    ImagemModel saveOrUpdate(ImagemModel r) override {
        gravarArquivo(r);
        imagens << r;
        return r;
    }
    void remove(ImagemModel r) override {
        if (++exclusoes == falharNaExclusao)
            throw DatabaseException(QStringLiteral("Falha simulada"));
        for (int i = 0; i < imagens.size(); ++i) {
            if (imagens.at(i).base.id == r.base.id) {
                imagens.removeAt(i);
                break;
            }
        }
    }
};

}  // namespace

// What the QML tests control and look at, as the `Teste` singleton.
class Controle : public QObject {
    Q_OBJECT
    Q_PROPERTY(FakeNavigator* navigator READ navigator CONSTANT)
    Q_PROPERTY(FakeDialogs* dialogs READ dialogs CONSTANT)
    Q_PROPERTY(QStringList validacoes READ validacoes NOTIFY changed)
    // 0 accepts the password, 1 refuses it, 2 fails as a dead server would.
    Q_PROPERTY(int respostaSenha MEMBER m_respostaSenha)
    Q_PROPERTY(QList<int> saidas READ saidas NOTIFY changed)
    Q_PROPERTY(int falharNaExclusao READ falharNaExclusao WRITE setFalharNaExclusao)
    Q_PROPERTY(FakeVoz* voz READ voz CONSTANT)
public:
    // A kiosk that has been answering, then lost its source: what the diagnostics show.
    Q_INVOKABLE void prepararSaude(bool fonteCaida) {
        Saude* saude = Saude::instance();
        saude->setBanco(true);
        saude->setVinculacao(QStringLiteral("Mercado Teste"), QStringLiteral("Dorsa"),
                             QStringLiteral("192.168.0.10:5432"));
        saude->setInternet(true);
        saude->setBanners(3);
        saude->setWatchdogSegundos(30);
        saude->leituraRecebida();
        saude->consultaRespondida(84, true);
        for (int i = 0; fonteCaida && i < 3; ++i)
            saude->consultaFalhou(2000, QStringLiteral("Servidor do ERP não respondeu"));
        if (!fonteCaida)
            saude->consultaRespondida(84, true);
    }
    // The crop screen answers its push only when a test says how it closed.
    std::shared_ptr<FakeNavigator> nav = [] {
        auto held = std::make_shared<FakeNavigator>();
        held->holdPushes = true;
        return held;
    }();
    std::shared_ptr<FakeDialogs> dlg = std::make_shared<FakeDialogs>();
    std::shared_ptr<FakeImagemService> imagens = std::make_shared<FakeImagemService>();
    FakeVoz m_voz;
    int m_respostaSenha = 0;
    QStringList m_validacoes;
    QList<int> m_saidas;

    FakeNavigator* navigator() const { return nav.get(); }
    FakeDialogs* dialogs() const { return dlg.get(); }
    FakeVoz* voz() { return &m_voz; }
    QStringList validacoes() const { return m_validacoes; }
    QList<int> saidas() const { return m_saidas; }
    int falharNaExclusao() const { return imagens->falharNaExclusao; }
    // Writes through to the fake service, which keeps the number; there is no second copy here to
    // fall out of step.
    void setFalharNaExclusao(int n) { imagens->falharNaExclusao = n; }

    void registrarValidacao(const QString& senha) {
        m_validacoes << senha;
        // Emitted after the append, so QML bindings that read the list again find the new entry.
        Q_EMIT changed();
    }
    void registrarSaida(int status) {
        m_saidas << status;
        Q_EMIT changed();
    }

    // Brings everything the tests share back to its starting point. Contents are cleared but the
    // objects stay the same, because controllers and CONSTANT properties keep pointing at them.
    Q_INVOKABLE void reiniciar() {
        nav->clear();
        dlg->clear();
        dlg->answer = false;
        m_respostaSenha = 0;
        m_validacoes.clear();
        m_saidas.clear();
        imagens->imagens.clear();
        imagens->exclusoes = 0;
        imagens->falharNaExclusao = 0;
        m_voz.reiniciar();
        // Rows are deleted outright rather than marked through data_hora_deletado, so nothing of
        // an earlier test is left for the counts below.
        QSqlQuery q(DatabaseLocal().open());
        q.exec(QStringLiteral("DELETE FROM customizacao"));
        q.exec(QStringLiteral("DELETE FROM codigo_nao_encontrado"));
        // The customisation also lives in memory, shared through AppController. Emptying the table
        // alone would leave the previous test's values on the screens.
        AppController::instance()->customizacao()->assign(CustomizacaoModel{});
        Q_EMIT changed();
    }

    // n banners of different colours, as if stored before the screen opened.
    Q_INVOKABLE void criarImagens(int n) {
        const QList<QColor> cores{Qt::darkCyan, Qt::darkMagenta, Qt::darkYellow, Qt::darkRed};
        for (int i = 0; i < n; ++i) {
            QImage image(800, 360, QImage::Format_RGB32);
            image.fill(cores.at(i % cores.size()));
            QPainter p(&image);
            p.setPen(Qt::white);
            p.setFont(QFont(QStringLiteral("DejaVu Sans"), 60));
            p.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("Banner %1").arg(i + 1));
            p.end();
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "png");
            ImagemModel m{BaseModel::novo(), bytes, QString()};
            gravarArquivo(m);
            imagens->imagens << m;
        }
    }
    Q_INVOKABLE int imagensGuardadas() const { return imagens->imagens.size(); }

    // One more banner whose file is of the given kind: "foto" a picture; "texto", "vazio",
    // "enorme" (1 GiB behind a PNG signature, mostly a hole) or "apagado" (gone since it
    // was stored) one that cannot be shown.
    Q_INVOKABLE void criarArquivoDeImagem(const QString& tipo) {
        ImagemModel m{BaseModel::novo(), foto(640, 288), QString()};
        gravarArquivo(m);
        QFile arquivo(m.imagePath);
        if (tipo == QLatin1String("texto") && arquivo.open(QIODevice::WriteOnly))
            arquivo.write("isto não é uma imagem");
        else if (tipo == QLatin1String("vazio"))
            arquivo.resize(0);
        else if (tipo == QLatin1String("enorme") && arquivo.open(QIODevice::WriteOnly)) {
            arquivo.write("\x89PNG\r\n\x1a\n");
            arquivo.resize(qint64(1) << 30);
        } else if (tipo == QLatin1String("apagado"))
            arquivo.remove();
        imagens->imagens << m;
    }
    // What the crop screen hands back once it saved a new banner.
    Q_INVOKABLE ImagemStore* bannerRecortado() {
        ImagemModel m{BaseModel::novo(), foto(640, 288), QString()};
        gravarArquivo(m);
        imagens->imagens << m;
        auto* store = ImagemStoreFactory::fromModel(m, this);
        QJSEngine::setObjectOwnership(store, QJSEngine::CppOwnership);
        return store;
    }

    // n banners as staff store them: photographs of 1920 pixels across, most cut to the
    // banner's shape, every third one 16:9, each in its file under the images folder.
    Q_INVOKABLE void criarFotos(int n) {
        static QList<QByteArray> feitas;
        for (int i = 0; i < n; ++i) {
            if (i >= feitas.size())
                feitas << fotoPng(i, i % 3 == 2 ? 1080 : 864);
            ImagemModel m{BaseModel::novo(), feitas.at(i), QString()};
            gravarArquivo(m);
            imagens->imagens << m;
        }
    }

    // A code the price source did not know, counted `vezes` times at the given minute.
    Q_INVOKABLE void registrarNaoEncontrado(const QString& codigo, int vezes, int minuto) {
        const QDateTime quando(QDate(2026, 12, 15), QTime(9, minuto));
        for (int i = 0; i < vezes; ++i)
            CodigoNaoEncontradoRepositoryLocal().registrar(codigo, quando);
    }
    Q_INVOKABLE int naoEncontradosGuardados() const {
        QSqlQuery q(DatabaseLocal().open());
        q.exec(QStringLiteral("SELECT COUNT(*) FROM codigo_nao_encontrado"));
        return q.next() ? q.value(0).toInt() : -1;
    }

    // Rows of the real customisation table and the stored banner time.
    Q_INVOKABLE int linhasCustomizacao() const {
        // Rows with a deletion time are only marked as deleted, so they are left out of the count.
        QSqlQuery q(DatabaseLocal().open());
        q.exec(
            QStringLiteral("SELECT COUNT(*) FROM customizacao WHERE data_hora_deletado IS NULL"));
        return q.next() ? q.value(0).toInt() : -1;
    }
    Q_INVOKABLE int lerPrecoGuardado() const {
        QSqlQuery q(DatabaseLocal().open());
        q.exec(QStringLiteral(
            "SELECT ler_preco_em_voz FROM customizacao WHERE data_hora_deletado IS NULL"));
        // Returns -1 when no live row is stored, so a test can tell "nothing saved" from a saved
        // 0.
        return q.next() ? q.value(0).toInt() : -1;
    }
    Q_INVOKABLE int tempoGuardado() const {
        QSqlQuery q(DatabaseLocal().open());
        q.exec(QStringLiteral(
            "SELECT tempo_imagem FROM customizacao WHERE data_hora_deletado IS NULL"));
        // Same convention as above: -1 stands for no live row.
        return q.next() ? q.value(0).toInt() : -1;
    }

    // Picture bytes for the crop screen.
    Q_INVOKABLE QByteArray foto(int w, int h) const {
        QImage image(w, h, QImage::Format_RGB32);
        QPainter p(&image);
        QLinearGradient g(0, 0, w, h);
        g.setColorAt(0, QColor(0xFF7043));
        g.setColorAt(1, QColor(0x5C6BC0));
        p.fillRect(image.rect(), g);
        p.end();
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "jpeg");
        return bytes;
    }
    // The bytes as a file staff could pick, under the data folder.
    Q_INVOKABLE QUrl arquivoTemporario(const QByteArray& bytes) const {
        QFile arquivo(QDir(qEnvironmentVariable("TARVIO_DATA_DIR"))
                          .filePath(QStringLiteral("escolhida.jpg")));
        if (arquivo.open(QIODevice::WriteOnly))
            arquivo.write(bytes);
        return QUrl::fromLocalFile(arquivo.fileName());
    }
    Q_INVOKABLE QByteArray naoImagem() const { return QByteArrayLiteral("nada de imagem aqui"); }

    // A folder as staff have it: a few pictures, a text file that is not one, and a
    // folder inside with one more picture. Made anew under the data folder.
    Q_INVOKABLE QUrl pastaDeImagens() const {
        QDir dados(qEnvironmentVariable("TARVIO_DATA_DIR"));
        // Removed first, so files that a test added to the folder do not show up in the next one.
        QDir(dados.filePath(QStringLiteral("Imagens"))).removeRecursively();
        dados.mkpath(QStringLiteral("Imagens/Promoções"));
        QDir pasta(dados.filePath(QStringLiteral("Imagens")));
        const QList<QColor> cores{Qt::darkCyan, Qt::darkMagenta, Qt::darkYellow};
        // The names cover an upper-case extension, spaces and a text long enough to strain the
        // layout. Each entry needs a colour at the same index in the list above.
        const QStringList nomes{QStringLiteral("oferta-arroz.png"),
                                QStringLiteral("OFERTA-CAFE.JPG"),
                                QStringLiteral("semana do cliente com um nome bem comprido.png")};
        for (int i = 0; i < nomes.size(); ++i) {
            QImage quadro(1600, 720, QImage::Format_RGB32);
            quadro.fill(cores.at(i));
            QPainter p(&quadro);
            p.setPen(Qt::white);
            p.setFont(QFont(QStringLiteral("DejaVu Sans"), 120));
            p.drawText(quadro.rect(), Qt::AlignCenter, QStringLiteral("Oferta %1").arg(i + 1));
            p.end();
            // Index 1 is the .JPG name, so it is written as JPEG and the content matches the
            // extension.
            quadro.save(pasta.filePath(nomes.at(i)), i == 1 ? "jpeg" : "png");
        }
        QImage natal(400, 300, QImage::Format_RGB32);
        natal.fill(QColor(0x5C6BC0));
        // No format is given here, so Qt takes it from the .png suffix.
        natal.save(pasta.filePath(QStringLiteral("Promoções/natal.png")));
        QFile texto(pasta.filePath(QStringLiteral("leia-me.txt")));
        if (texto.open(QIODevice::WriteOnly))
            texto.write("não é uma imagem");
        return QUrl::fromLocalFile(pasta.absolutePath());
    }
    // Empty when the variable is not set.
    Q_INVOKABLE QString screenshotsDir() const {
        return qEnvironmentVariable("TARVIO_SCREENSHOTS_DIR");
    }

Q_SIGNALS:
    void changed();
};

namespace {

// Stands in for the password check. The answer is looked up at each call, so a test can change
// respostaSenha between two attempts on the same screen.
class FakeAutenticacao : public IAutenticacaoService {
public:
    QCoro::Task<> validarSenha(QString senha) override {
        // Recorded before the outcome is decided, so refused and failed attempts appear in
        // validacoes as well.
        s_controle->registrarValidacao(senha);
        if (s_controle->m_respostaSenha == 1)
            throw SenhaInvalidaException();
        // A plain Exception instead of SenhaInvalidaException lets the controller tell a failed
        // service from a wrong password.
        if (s_controle->m_respostaSenha == 2)
            throw Exception(QStringLiteral("Servidor fora do ar"));
        co_return;
    }
};

template <typename C>
C* comDono(C* controller, QObject* dono) {
    controller->setParent(dono);
    QJSEngine::setObjectOwnership(controller, QJSEngine::CppOwnership);
    return controller;
}

std::shared_ptr<VinculacaoService> vinculacaoService() {
    return std::make_shared<VinculacaoService>(std::make_shared<VinculacaoRepositoryLocal>());
}

std::shared_ptr<CustomizacaoService> customizacaoService() {
    return std::make_shared<CustomizacaoService>(std::make_shared<CustomizacaoRepositoryLocal>());
}

// Every settings screen's controller, each made for the screen `dono`, as the `Telas`
// singleton; also the sections' factories a ConfiguracaoPage is handed.
class Telas : public SecoesDeConfiguracao {
    Q_OBJECT
public:
    Q_INVOKABLE AutenticacaoController* autenticacao(QObject* dono) {
        return comDono(
            new AutenticacaoController(std::make_shared<FakeAutenticacao>(), vinculacaoService(),
                                       s_controle->nav, s_controle->dlg),
            dono);
    }
    Q_INVOKABLE ConfiguracaoController* configuracao(QObject* dono) {
        return comDono(
            new ConfiguracaoController(s_controle->nav, s_controle->dlg,
                                       [](int status) { s_controle->registrarSaida(status); }),
            dono);
    }
    Q_INVOKABLE RecortarImagemController* recortar(QObject* dono) {
        return comDono(
            new RecortarImagemController(s_controle->imagens, s_controle->nav, s_controle->dlg),
            dono);
    }
    CustomizacaoController* customizacao(QObject* dono) override {
        return comDono(new CustomizacaoController(customizacaoService(),
                                                  AppController::instance()->customizacao(),
                                                  s_controle->voz()),
                       dono);
    }
    ImagemWidgetController* imagens(QObject* dono) override {
        return comDono(
            new ImagemWidgetController(s_controle->imagens, s_controle->nav, s_controle->dlg),
            dono);
    }
    // The paired company's section is the pairing area's, tested there.
    EmpresaVinculadaController* empresaVinculada(QObject*) override { return nullptr; }
    CodigosNaoEncontradosController* codigosNaoEncontrados(QObject* dono) override {
        return comDono(new CodigosNaoEncontradosController(
                           std::make_shared<CodigoNaoEncontradoRepositoryLocal>(), s_controle->dlg),
                       dono);
    }
    DiagnosticoController* diagnostico(QObject* dono) override {
        return comDono(new DiagnosticoController(Saude::instance()), dono);
    }
};

}  // namespace

class Setup : public QObject {
    Q_OBJECT
public Q_SLOTS:
    void applicationAvailable() {
        m_data = std::make_unique<TempDataDir>();
        s_controle = new Controle;
        m_telas = new Telas;
        m_app = new AppController(customizacaoService());
        AppController::setInstance(m_app);
    }
    void qmlEngineAvailable(QQmlEngine* engine) {
        loadApplicationFonts();
        // The modules' files are served from the resource root (qrc:/Tarvio/...).
        engine->addImportPath(QStringLiteral("qrc:/"));
        qmlRegisterSingletonInstance("Tarvio.TesteConfiguracao", 1, 0, "Teste", s_controle);
        qmlRegisterSingletonInstance("Tarvio.TesteConfiguracao", 1, 0, "Telas", m_telas);
        qmlRegisterUncreatableType<FakeNavigator>("Tarvio.TesteConfiguracao", 1, 0, "FakeNavigator",
                                                  QString());
        qmlRegisterUncreatableType<FakeDialogs>("Tarvio.TesteConfiguracao", 1, 0, "FakeDialogs",
                                                QString());
        qmlRegisterUncreatableType<FakeVoz>("Tarvio.TesteConfiguracao", 1, 0, "FakeVoz", QString());
    }
    void cleanupTestCase() { test::waitForSpawnedTasks(); }

private:
    std::unique_ptr<TempDataDir> m_data;
    Telas* m_telas = nullptr;
    AppController* m_app = nullptr;
};

QUICK_TEST_MAIN_WITH_SETUP(tst_configuracao_qml, Setup)
#include "setup.moc"
