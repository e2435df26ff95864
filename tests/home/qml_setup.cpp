#include "app/app_shell.h"
#include "core/copia_exibicao.h"
#include "core/settings.h"
#include "core/vinculacao_repository_local.h"
#include "produto/produto_store.h"
#include "spawned_tasks.h"
#include "support/run_task.h"
#include "temp_data_dir.h"

#include <QtQml/qqml.h>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QImage>
#include <QJSEngine>
#include <QQmlEngine>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtQuickTest>

// What the price-check screen's QML tests need from C++: a stored pairing, and an
// internet check that stays on loopback (a server answering every request with 200).
class HomeTestSupport : public QObject {
    Q_OBJECT
public:
    explicit HomeTestSupport(QObject* parent = nullptr) : QObject(parent) {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = m_server.nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, s, [s] {
                    s->readAll();
                    s->write("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
                });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
        m_server.listen(QHostAddress::LocalHost);
        qputenv("TARVIO_REACHABILITY_URLS",
                QStringLiteral("http://127.0.0.1:%1/").arg(m_server.serverPort()).toUtf8());
    }

    // Replaces the stored pairing with one of the given application (3 = demonstration).
    Q_INVOKABLE void parear(int aplicativo) {
        VinculacaoService service(std::make_shared<VinculacaoRepositoryLocal>());
        for (const auto& v : test::run(service.getAll()))
            test::run(service.remove(v));
        VinculacaoModel v;
        v.base = BaseModel::novo();
        v.nomeAplicativo = QStringLiteral("Loja Demo");
        v.dadosAplicativo.aplicativo = AplicativoEnum(aplicativo);
        v.dadosAplicativo.idCliente = 1;
        v.dadosAplicativo.cpfCnpj = QStringLiteral("11222333000181");
        v.dadosAplicativo.nomeEmpresa = QStringLiteral("Loja Demo");
        test::run(service.saveOrUpdate(v));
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

    // Banner files of one colour each, as the carousel gets them from the controller:
    // {base: {id}, arquivo}.
    Q_INVOKABLE QVariantList banners(int n) {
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
    QTcpServer m_server;
};

class Setup : public QObject {
    Q_OBJECT
public Q_SLOTS:
    void applicationAvailable() {
        m_data = std::make_unique<TempDataDir>();
        m_support = std::make_unique<HomeTestSupport>();
        m_support->parear(3);
        m_shell = std::make_unique<AppShell>();
        m_shell->start();
    }
    void qmlEngineAvailable(QQmlEngine* engine) {
        engine->addImportPath(QStringLiteral("qrc:/"));
        qmlRegisterSingletonInstance("Tarvio.HomeTest", 1, 0, "HomeTest", m_support.get());
    }
    void cleanupTestCase() {
        test::waitForSpawnedTasks();
        m_shell.reset();
        m_support.reset();
        m_data.reset();
    }

private:
    std::unique_ptr<TempDataDir> m_data;
    std::unique_ptr<HomeTestSupport> m_support;
    std::unique_ptr<AppShell> m_shell;
};

QUICK_TEST_MAIN_WITH_SETUP(tst_home_qml, Setup)
#include "qml_setup.moc"
