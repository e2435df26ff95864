#include "app/app_shell.h"
#include "core/imagem_repository_local.h"
#include "core/vinculacao_repository_local.h"
#include "produto/produto_store.h"
#include "spawned_tasks.h"
#include "support/run_task.h"
#include "temp_data_dir.h"

#include <QtQml/qqml.h>
#include <QBuffer>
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

    // Replaces the stored banners with `n` plain pictures.
    Q_INVOKABLE void banners(int n) {
        ImagemService service(std::make_shared<ImagemRepositoryLocal>());
        for (const auto& img : test::run(service.getAll()))
            test::run(service.remove(img));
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
            test::run(service.saveOrUpdate(m));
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
