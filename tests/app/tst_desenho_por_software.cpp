#include "app/desenho_por_software.h"

#include <QQuickWindow>
#include <QTest>

class TstDesenhoPorSoftware : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // GL_RENDERER as the drivers report it: the CPU-drawn ones choose the software scene
    // graph, a graphics chip's never does (a wrong "yes" would slow a store PC with a GPU).
    void renderizador_data() {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<bool>("porSoftware");
        QTest::newRow("Mesa llvmpipe") << "llvmpipe (LLVM 15.0.6, 256 bits)" << true;
        QTest::newRow("Mesa softpipe") << "softpipe" << true;
        QTest::newRow("Mesa classic swrast") << "Software Rasterizer" << true;
        QTest::newRow("Windows without a driver") << "GDI Generic" << true;
        QTest::newRow("Intel") << "Mesa Intel(R) UHD Graphics 620 (KBL GT2)" << false;
        QTest::newRow("AMD") << "AMD Radeon Vega 8 Graphics (raven, LLVM 15.0.6, DRM 3.49)"
                             << false;
        QTest::newRow("virtio GPU") << "virgl (Intel(R) HD Graphics 530)" << false;
        QTest::newRow("none found") << "" << false;
    }
    void renderizador() {
        QFETCH(QString, nome);
        QFETCH(bool, porSoftware);
        QCOMPARE(renderizadorPorSoftware(nome), porSoftware);
    }

    // A choice already made in the environment stands: nothing is probed or changed.
    void ambienteDecide_data() {
        QTest::addColumn<QByteArray>("variavel");
        QTest::newRow("QT_QUICK_BACKEND") << QByteArray("QT_QUICK_BACKEND");
        QTest::newRow("QSG_RHI_BACKEND") << QByteArray("QSG_RHI_BACKEND");
    }
    void ambienteDecide() {
        QFETCH(QByteArray, variavel);
        qputenv(variavel.constData(), "opengl");
        const auto antes = QQuickWindow::graphicsApi();
        const QString nome = escolherDesenho();
        const auto depois = QQuickWindow::graphicsApi();
        qunsetenv(variavel.constData());
        QVERIFY(nome.isEmpty());
        QCOMPARE(depois, antes);
    }
};

QTEST_MAIN(TstDesenhoPorSoftware)
#include "tst_desenho_por_software.moc"
