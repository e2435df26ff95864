#include "core/codigo_nao_encontrado_repository_local.h"
#include "produto/produto_service.h"
#include "produto/produto_service_com_registro.h"
#include "produto_fixture.h"

#include <QtTest>

namespace {
// Keeps the codes it is asked to count, in order.
class RegistroGravado : public ICodigoNaoEncontradoRepositoryLocal {
public:
    QStringList codigos;
    void registrar(const QString& codigo, const QDateTime&) override { codigos << codigo; }
    QList<CodigoNaoEncontradoModel> listar() override { return {}; }
    void limpar() override {}
};

const QString marcador = QStringLiteral("marcador-404");
}  // namespace

class TstProdutoServiceComRegistro : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Only a "not found" that a source gave is counted: not a product found, not a code
    // refused before any source was asked, not a lookup that failed.
    void contaSoONaoEncontradoDaFonte_data() {
        QTest::addColumn<AplicativoEnum>("aplicativo");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QStringList>("contados");
        QTest::newRow("unknown code")
            << AplicativoEnum::lojaDemo << QStringLiteral("9") << QStringList{QStringLiteral("9")};
        QTest::newRow("code kept as scanned") << AplicativoEnum::lojaDemo << QStringLiteral(" 1")
                                              << QStringList{QStringLiteral(" 1")};
        QTest::newRow("found") << AplicativoEnum::lojaDemo << QStringLiteral("1") << QStringList{};
        // A scanner's symbology identifier is no part of the code.
        QTest::newRow("found after an AIM identifier")
            << AplicativoEnum::lojaDemo << QStringLiteral("]E01") << QStringList{};
        QTest::newRow("AIM identifier left out")
            << AplicativoEnum::lojaDemo << QStringLiteral("]E09")
            << QStringList{QStringLiteral("9")};
        QTest::newRow("empty") << AplicativoEnum::lojaDemo << QString() << QStringList{};
        QTest::newRow("blank") << AplicativoEnum::lojaDemo << QStringLiteral("  ") << QStringList{};
        QTest::newRow("control character") << AplicativoEnum::lojaDemo
                                           << QStringLiteral(
                                                  "78\x1b"
                                                  "91")
                                           << QStringList{};
        QTest::newRow("failed lookup")
            << AplicativoEnum::pavo << QStringLiteral("9") << QStringList{};
        // Asked by its GTIN although the separator keeps the text itself from any source.
        QTest::newRow("raw GS1 by its GTIN") << AplicativoEnum::lojaDemo
                                             << QStringLiteral(
                                                    "0107891000100103"
                                                    "10L23") +
                                                    QChar(0x1d) + QStringLiteral("17271231")
                                             << QStringList{QStringLiteral("7891000100103")};
        QTest::newRow("raw GS1 without separators by its GTIN")
            << AplicativoEnum::lojaDemo << QStringLiteral("01078910001001031727123110L23")
            << QStringList{QStringLiteral("7891000100103")};
        QTest::newRow("GS1 GTIN-8 by its eight digits")
            << AplicativoEnum::lojaDemo << QStringLiteral("(01)00000096385074")
            << QStringList{QStringLiteral("96385074")};
        QTest::newRow("GS1 in parentheses by its GTIN")
            << AplicativoEnum::lojaDemo << QStringLiteral("(01)07891000100103(10)L23")
            << QStringList{QStringLiteral("7891000100103")};
    }
    void contaSoONaoEncontradoDaFonte() {
        QFETCH(AplicativoEnum, aplicativo);
        QFETCH(QString, codigo);
        QFETCH(QStringList, contados);
        ProdutoFixture f;
        f.vincular(aplicativo);
        const auto registro = std::make_shared<RegistroGravado>();
        ProdutoServiceComRegistro servico(std::make_shared<ProdutoService>(f.fonte()), registro, 0);
        try {
            awaitTask(servico.consultar(codigo));
        } catch (const std::exception&) {
            QVERIFY(aplicativo == AplicativoEnum::pavo);
        }
        // Writes run in the order they were started: once a later unknown code has been
        // counted (on a source that answers), an earlier count would have been too.
        ProdutoFixture demo;
        demo.vincular(AplicativoEnum::lojaDemo);
        ProdutoServiceComRegistro depois(std::make_shared<ProdutoService>(demo.fonte()), registro,
                                         0);
        awaitTask(depois.consultar(marcador));
        QTRY_VERIFY(registro->codigos.contains(marcador));
        registro->codigos.removeAll(marcador);
        QCOMPARE(registro->codigos, contados);
    }

    // As the kiosk binds it: the product service counts into the local database, and the
    // lookup itself answers as before.
    void servicoDoModuloGravaNoBanco() {
        ProdutoFixture f;
        f.vincular(AplicativoEnum::lojaDemo);
        const auto servico = f.produtoService();
        QVERIFY(!awaitTask(servico->consultar(QStringLiteral("7890000000000"))).produto);
        QVERIFY(!awaitTask(servico->consultar(QStringLiteral("7890000000000"))).produto);
        QVERIFY(awaitTask(servico->consultar(QStringLiteral("2"))).produto);
        CodigoNaoEncontradoRepositoryLocal repo;
        QTRY_VERIFY(!repo.listar().isEmpty() && repo.listar().first().quantidade == 2);
        const auto lista = repo.listar();
        QCOMPARE(lista.size(), 1);
        QCOMPARE(lista.first().codigo, QStringLiteral("7890000000000"));
    }
};

QTEST_MAIN(TstProdutoServiceComRegistro)
#include "tst_produto_service_com_registro.moc"
