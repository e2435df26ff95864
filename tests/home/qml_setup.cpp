#include "app/kiosk.h"
#include "await_task.h"
#include "core/copia_exibicao.h"
#include "core/imagem_repository_local.h"
#include "core/saude.h"
#include "core/settings.h"
#include "core/vinculacao_repository_local.h"
#include "fake_http_server.h"
#include "produto/produto_store.h"
#include "spawned_tasks.h"
#include "temp_data_dir.h"
#include "vinculacao_builder.h"

#include <QtQml/qqml.h>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJSEngine>
#include <QQmlEngine>
#include <QtQuickTest>

// What the price-check screen's QML tests need from C++: a stored pairing, and an
// internet check that stays on loopback (a server answering every request with 200).
class HomeTestSupport : public QObject {
    Q_OBJECT
    // The kiosk's objects, for the tests' AppWidget.
    Q_PROPERTY(QObject* kiosk READ kiosk CONSTANT)
public:
    explicit HomeTestSupport(QObject* parent = nullptr) : QObject(parent) {
        m_internet.answerAll(200);
        qputenv("TARVIO_REACHABILITY_URLS", (m_internet.url() + u'/').toUtf8());
        m_api.respond = [this](const HttpRequest& pedido) { return responder(pedido); };
        qputenv("TARVIO_CLOUD_API_KEY", QByteArray(64, '0'));
        qputenv("TARVIO_AES_KEY", QByteArray(32, 'k'));
        qputenv("TARVIO_AES_IV", QByteArray(16, 'v'));
    }

    QObject* kiosk() const { return m_kiosk.get(); }
    // Built after the pairing is stored, as the kiosk is after the database opens.
    void criarKiosk() { m_kiosk = std::make_unique<Kiosk>(); }
    void apagarKiosk() { m_kiosk.reset(); }
    Q_INVOKABLE void abrirHome() { m_kiosk->navegador()->substituir(Tela::Home); }

    // Replaces the stored pairing with one of the given application (3 = demonstration).
    Q_INVOKABLE void parear(int aplicativo) {
        VinculacaoService service(std::make_shared<VinculacaoRepositoryLocal>());
        lojaDemo(AplicativoEnum(aplicativo)).replaceIn(service);
    }

    // A product as the lookup of a GS1 2D code hands it to the product view; "" leaves
    // the batch or the expiry (ISO date) out.
    Q_INVOKABLE QObject* produtoGs1(const QString& lote, const QString& validade) {
        ProdutoModel m;
        m.descricao = QStringLiteral("Café Torrado 500 g");
        m.preco = 21.9;
        m.codigoBarra = QStringLiteral("7891000100103");
        m.unidade = QStringLiteral("UN");
        if (!lote.isEmpty())
            m.lote = lote;
        if (!validade.isEmpty())
            m.validade = QDate::fromString(validade, Qt::ISODate);
        ProdutoStore* store = ProdutoStoreFactory::fromModel(m);
        QJSEngine::setObjectOwnership(store, QJSEngine::JavaScriptOwnership);
        return store;
    }

    // A product as a scale label's or a best-before date's lookup hands it over: a total
    // or weight of 0 and an empty date leave that line out.
    Q_INVOKABLE QObject* produtoEtiqueta(double total, double pesoKg, const QString& consumirAte,
                                         const QString& unidade) {
        ProdutoModel m;
        m.descricao = QStringLiteral("Queijo Mussarela Fatiado");
        m.preco = 25.47;
        m.codigoBarra = QStringLiteral("2012300018906");
        m.unidade = unidade;
        if (total > 0)
            m.totalEtiqueta = total;
        if (pesoKg > 0)
            m.pesoEtiquetaKg = pesoKg;
        if (!consumirAte.isEmpty())
            m.consumirAte = QDate::fromString(consumirAte, Qt::ISODate);
        ProdutoStore* store = ProdutoStoreFactory::fromModel(m);
        QJSEngine::setObjectOwnership(store, QJSEngine::JavaScriptOwnership);
        return store;
    }

    // The cloud ERP's API on a store server, for the scanner's tests: it answers each
    // lookup `atrasoMs` late, 500 while `falhar` is set, 200 with a product for "7891000100103"
    // and 204 (not found) for any other code; the pairing check gets 200.
    Q_INVOKABLE void parearNuvem() {
        VinculacaoService service(std::make_shared<VinculacaoRepositoryLocal>());
        lojaDemo(AplicativoEnum::velto)
            .servidor(QStringLiteral("127.0.0.1"), QString::number(m_api.port()))
            .servidorLocal()
            .replaceIn(service);
    }
    // How soon the kiosk asks a failing source again by itself.
    Q_INVOKABLE void tentativaDaFonte(int ms) {
        Saude::instance()->setLimites(LimitesSaude{3, ms});
    }
    Q_INVOKABLE void configurarApi(int atrasoMs, bool falhar) {
        m_atrasoMs = atrasoMs;
        m_falhar = falhar;
    }
    // The codes asked for, in order.
    Q_INVOKABLE QStringList consultas() const { return m_consultas; }
    Q_INVOKABLE void limparConsultas() { m_consultas.clear(); }
    // Replaces the stored banners with `n` plain pictures.
    Q_INVOKABLE void banners(int n) {
        ImagemService service(std::make_shared<ImagemRepositoryLocal>());
        for (const auto& img : service.getAll())
            service.remove(img);
        for (int i = 0; i < n; ++i) {
            QImage foto(1600, 720, QImage::Format_RGB32);
            foto.fill(QColor::fromHsv(i * 90, 160, 200));
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            foto.save(&buffer, "PNG");
            ImagemModel m;
            m.base = BaseModel::novo();
            m.bytes = bytes;
            service.saveOrUpdate(m);
        }
    }

    // A product with the given description; with a picture (a 400x300 PNG) or without.
    Q_INVOKABLE QObject* produto(const QString& descricao, double preco, const QString& unidade,
                                 bool comFoto) {
        ProdutoModel m;
        m.descricao = descricao;
        m.preco = preco;
        m.codigoBarra = QStringLiteral("7891000100103");
        m.unidade = unidade;
        if (comFoto) {
            QImage foto(400, 300, QImage::Format_RGB32);
            foto.fill(QColor(0x33, 0x99, 0x66));
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            foto.save(&buffer, "PNG");
            m.imagem.bytesImagemPrincipal = bytes;
        }
        ProdutoStore* store = ProdutoStoreFactory::fromModel(m);
        QJSEngine::setObjectOwnership(store, QJSEngine::JavaScriptOwnership);
        return store;
    }

    // Banner files of one colour each, as the carousel gets them from the controller:
    // {base: {id}, arquivo}.
    Q_INVOKABLE QVariantList arquivosBanner(int n) {
        static const QList<QColor> cores{Qt::red, Qt::green, Qt::blue, QColor(255, 165, 0),
                                         QColor(128, 0, 128)};
        QDir().mkpath(Settings::imagesDir());
        QVariantList lista;
        for (int i = 0; i < n; ++i) {
            const QString id = QStringLiteral("banner-%1").arg(i);
            const QString arquivo =
                QDir(Settings::imagesDir()).filePath(id + QStringLiteral(".png"));
            if (!QFile::exists(arquivo)) {
                QImage img(200, 90, QImage::Format_RGB32);
                img.fill(cores.at(i % cores.size()));
                img.save(arquivo, "PNG");
            }
            lista << QVariantMap{{QStringLiteral("base"), QVariantMap{{QStringLiteral("id"), id}}},
                                 {QStringLiteral("arquivo"), arquivo}};
        }
        return lista;
    }
    // The display copies made so far.
    Q_INVOKABLE QStringList copias() const {
        return QDir(CopiaExibicao::pasta()).entryList(QDir::Files, QDir::Name);
    }

private:
    static VinculacaoBuilder lojaDemo(AplicativoEnum aplicativo) {
        VinculacaoBuilder b;
        b.aplicativo(aplicativo)
            .nomeAplicativo(QStringLiteral("Loja Demo"))
            .nomeEmpresa(QStringLiteral("Loja Demo"))
            .idCliente(1);
        return b;
    }

    HttpResponse responder(const HttpRequest& pedido) {
        HttpResponse r{200, "OK", "{}"};
        r.keepAlive = true;
        const QByteArray prefixo = "/api/v1/Ombrel/";
        if (!pedido.target.startsWith(prefixo))
            return r;
        const QString codigo =
            QString::fromUtf8(QByteArray::fromPercentEncoding(pedido.target.mid(prefixo.size())));
        m_consultas << codigo;
        r.delayMs = m_atrasoMs;
        if (m_falhar) {
            r.status = 500;
            r.reason = "Erro";
            r.body.clear();
        } else if (codigo == QLatin1String("7891000100103")) {
            r.body = R"({"descricao":"Café Torrado 500 g","unidade":"UN","preco":21.9,)"
                     R"("codigoBarra":"7891000100103"})";
        } else {
            r.status = 204;
            r.reason = "No Content";
            r.body.clear();
        }
        return r;
    }

    FakeHttpServer m_internet;
    FakeHttpServer m_api;
    std::unique_ptr<Kiosk> m_kiosk;
    QStringList m_consultas;
    int m_atrasoMs = 0;
    bool m_falhar = false;
};

class Setup : public QObject {
    Q_OBJECT
public Q_SLOTS:
    void applicationAvailable() {
        m_data = std::make_unique<TempDataDir>();
        m_support = std::make_unique<HomeTestSupport>();
        m_support->parear(3);
        m_support->criarKiosk();
    }
    void qmlEngineAvailable(QQmlEngine* engine) {
        engine->addImportPath(QStringLiteral("qrc:/"));
        qmlRegisterSingletonInstance("Tarvio.HomeTest", 1, 0, "HomeTest", m_support.get());
    }
    void cleanupTestCase() {
        test::waitForSpawnedTasks();
        m_support->apagarKiosk();
        m_support.reset();
        m_data.reset();
    }

private:
    std::unique_ptr<TempDataDir> m_data;
    std::unique_ptr<HomeTestSupport> m_support;
};

QUICK_TEST_MAIN_WITH_SETUP(tst_home_qml, Setup)
#include "qml_setup.moc"
