#include "ambiente.h"
#include "ui/fonts.h"

#include <QDir>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include "vinculacao/empresa_vinculada_controller.h"

// Builds each pairing screen at the kiosk's full-HD size and at the window's minimum size,
// with no QML warning; with TARVIO_SCREENS_DIR set, saves each picture there.
class TstVinculacaoTelas : public QObject {
    Q_OBJECT

    QStringList m_avisos;
    // Qt's message handler is a plain function with no user pointer, so the running instance is
    // reached through this static.
    static inline TstVinculacaoTelas* s_atual = nullptr;
    static inline QtMessageHandler s_anterior = nullptr;

    // Counts only warnings that mention a qrc:/ address, which is how QML errors name their
    // source. Every message, counted or not, still goes on to the previous handler, so the log
    // stays complete.
    static void capturar(QtMsgType tipo, const QMessageLogContext& ctx, const QString& msg) {
        if (s_atual && tipo == QtWarningMsg && msg.contains(QLatin1String("qrc:/")))
            s_atual->m_avisos << msg;
        s_anterior(tipo, ctx, msg);
    }

    std::unique_ptr<Ambiente> m_ambiente;

    // Wraps tela, the text of one QML object, in a Window of the given size. Returns null if the
    // QML fails to load, the root is not a window, or the window is not exposed in time. The
    // engine owns the window, so the pointer is valid only while the caller's engine lives.
    QQuickWindow* abrir(QQmlApplicationEngine& engine, const QByteArray& tela, QSize tamanho) {
        const QByteArray qml =
            "import QtQuick\nimport QtQuick.Window\nimport Tarvio.Ui\n"
            "import Tarvio.Vinculacao\n"
            "Window { width: " +
            QByteArray::number(tamanho.width()) +
            "; height: " + QByteArray::number(tamanho.height()) +
            "; visible: true; color: Theme.pageBackground\n" + tela + "\n}\n";
        engine.addImportPath(QStringLiteral("qrc:/"));
        // Each test's own engine: a singleton instance serves only the first one.
        engine.rootContext()->setContextProperty(QStringLiteral("Ambiente"), m_ambiente.get());
        // The import path and the context property must be in place before this call, since
        // loading resolves the imports and evaluates bindings that name Ambiente. The URL gives
        // the inline text a qrc:/ address, so capturar() also counts warnings raised in it.
        engine.loadData(qml, QUrl(QStringLiteral("qrc:/tests/Tela.qml")));
        if (engine.rootObjects().isEmpty())
            return nullptr;
        auto* janela = qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
        if (janela && !QTest::qWaitForWindowExposed(janela))
            return nullptr;
        return janela;
    }

    // The grab is checked even when no directory is set. A failed QVERIFY here marks the test as
    // failed but returns only from this helper, so the caller carries on. The file name uses the
    // window's actual size, as in vinculacao-etapa1-1920x1080.png.
    void salvar(QQuickWindow* janela, const QString& nome) {
        QTest::qWait(350);  // fade-ins and the first frames
        const QImage imagem = janela->grabWindow();
        QVERIFY(!imagem.isNull());
        const QString dir = qEnvironmentVariable("TARVIO_SCREENS_DIR");
        if (!dir.isEmpty()) {
            QDir().mkpath(dir);
            QVERIFY(imagem.save(QDir(dir).filePath(QStringLiteral("%1-%2x%3.png")
                                                       .arg(nome)
                                                       .arg(janela->width())
                                                       .arg(janela->height()))));
        }
    }

private Q_SLOTS:
    void initTestCase() {
        loadApplicationFonts();
        QCoreApplication::setApplicationVersion(QStringLiteral("1.0.0"));
        m_ambiente = std::make_unique<Ambiente>();
        // Set before the handler is installed, because capturar() drops warnings from its list
        // while this is null.
        s_atual = this;
        s_anterior = qInstallMessageHandler(capturar);
    }
    void cleanupTestCase() {
        // The old handler goes back first, so no message reaches capturar() while the instance and
        // Ambiente are being torn down.
        qInstallMessageHandler(s_anterior);
        s_atual = nullptr;
        m_ambiente.reset();
    }
    void init() { m_avisos.clear(); }

    void tamanhos_data() {
        QTest::addColumn<QSize>("tamanho");
        for (const QSize t : {QSize(1920, 1080), QSize(1366, 768), QSize(1280, 1024),
                              QSize(1024, 768), QSize(620, 400)})
            QTest::newRow(qPrintable(QStringLiteral("%1x%2").arg(t.width()).arg(t.height()))) << t;
    }

    // Qt Test pairs a test with its rows by the _data suffix, so each test sharing the sizes needs
    // its own forwarding slot.
    void vinculacao_data() { tamanhos_data(); }
    void vinculacao() {
        QFETCH(QSize, tamanho);
        QQmlApplicationEngine engine;
        QQuickWindow* janela =
            abrir(engine,
                  "VinculacaoPage { objectName: \"pagina\"; anchors.fill: parent;"
                  " controller: Ambiente.controllerFalso() }",
                  tamanho);
        QVERIFY(janela);
        auto* pagina = janela->findChild<QQuickItem*>(QStringLiteral("pagina"));
        QVERIFY(pagina);
        auto* controller = pagina->property("controller").value<VinculacaoController*>();
        QVERIFY(controller);

        // Stage 1, after submitting an empty field.
        QTest::keyClick(janela, Qt::Key_Return);
        auto* erro = janela->findChild<QQuickItem*>(QStringLiteral("erroDocumento"));
        // The lookup ran once, so the null test guards the call; only the visibility is polled.
        QTRY_VERIFY(erro && erro->isVisible());
        QCOMPARE(erro->property("text").toString(), QStringLiteral("Campo obrigatório"));
        salvar(janela, QStringLiteral("vinculacao-etapa1"));

        // Stage 2 with a code: everything on screen, no scrolling.
        controller->vincular(QStringLiteral("11.444.777/0001-61"));
        // The code is sent only once stage 2 is reached.
        QTRY_COMPARE(controller->etapa(), 2);
        m_ambiente->api()->enviarCodigo(QStringLiteral("K7P2Q9"), 200);
        // The geometry below is read once, without retrying, so the page gets time to settle
        // first.
        QTest::qWait(500);
        for (const char* nome : {"qrCode", "codigo", "barraContagem", "instrucaoCodigo"}) {
            auto* item = janela->findChild<QQuickItem*>(QLatin1String(nome));
            QVERIFY(item);
            // Item coordinates become window coordinates here. In a 620x400 window, an item
            // starting at y 380 with height 40 would end at 420 and fail the check.
            const QRectF r = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
            QVERIFY2(QRectF(0, 0, janela->width(), janela->height()).contains(r), nome);
        }
        salvar(janela, QStringLiteral("vinculacao-etapa2"));
        QVERIFY2(m_avisos.isEmpty(), qPrintable(m_avisos.join('\n')));
    }

    // An alphanumeric CNPJ typed in lower case: shown in upper case, in the CNPJ form.
    void cnpjAlfanumerico_data() { tamanhos_data(); }
    void cnpjAlfanumerico() {
        QFETCH(QSize, tamanho);
        QQmlApplicationEngine engine;
        // The module's own controller: nothing is submitted here.
        QQuickWindow* janela = abrir(engine,
                                     "VinculacaoPage { id: pagina; objectName: \"pagina\";"
                                     " anchors.fill: parent;"
                                     " controller: Ambiente.vinculacaoController(pagina) }",
                                     tamanho);
        QVERIFY(janela);
        // Keys go to the window, not to a field, so this also needs the page to give the document
        // field focus by itself. The 14 characters split as 12, abc, 345, 01de and 35.
        for (const char c : QByteArrayLiteral("12abc34501de35"))
            QTest::keyClick(janela, c);
        auto* campo = janela->findChild<QQuickItem*>(QStringLiteral("campoDocumento"));
        QVERIFY(campo);
        QCOMPARE(campo->property("text").toString(), QStringLiteral("12.ABC.345/01DE-35"));
        salvar(janela, QStringLiteral("vinculacao-cnpj-alfanumerico"));
        QVERIFY2(m_avisos.isEmpty(), qPrintable(m_avisos.join('\n')));
    }

    // Crosses both server kinds with the five sizes, giving ten rows such as "nuvem 1920x1080".
    // The sizes repeat those in tamanhos_data(), so a new one must be added in both places.
    void empresaVinculada_data() {
        QTest::addColumn<QSize>("tamanho");
        QTest::addColumn<bool>("servidorLocal");
        for (const bool local : {false, true}) {
            for (const QSize t : {QSize(1920, 1080), QSize(1366, 768), QSize(1280, 1024),
                                  QSize(1024, 768), QSize(620, 400)})
                QTest::newRow(qPrintable(QStringLiteral("%1 %2x%3")
                                             .arg(local ? "local" : "nuvem")
                                             .arg(t.width())
                                             .arg(t.height())))
                    << t << local;
        }
    }
    void empresaVinculada() {
        QFETCH(QSize, tamanho);
        QFETCH(bool, servidorLocal);
        // Stored before the page is built, because loading the QML creates the controller that
        // shows this pairing.
        m_ambiente->armazenarVinculacao(servidorLocal);
        QQmlApplicationEngine engine;
        QQuickWindow* janela =
            abrir(engine,
                  "EmpresaVinculadaPage { id: pagina; objectName: \"pagina\"; anchors.fill: parent;"
                  " controller: Ambiente.empresaVinculadaController(pagina) }",
                  tamanho);
        QVERIFY(janela);
        auto* pagina = janela->findChild<QQuickItem*>(QStringLiteral("pagina"));
        QVERIFY(pagina);
        auto* controller = pagina->property("controller").value<EmpresaVinculadaController*>();
        QVERIFY(controller);
        QTRY_COMPARE(controller->vinculacao()->nomeEmpresa(),
                     QStringLiteral("Supermercado Bom Preço Ltda"));
        auto* secao = janela->findChild<QQuickItem*>(QStringLiteral("secaoServidor"));
        QVERIFY(secao);
        QTRY_COMPARE(secao->isVisible(), servidorLocal);
        if (servidorLocal) {
            auto* campo = janela->findChild<QQuickItem*>(QStringLiteral("campoServidor"));
            QTRY_COMPARE(campo->property("text").toString(), QStringLiteral("192.168.0.10"));
        }
        salvar(janela, servidorLocal ? QStringLiteral("empresa-vinculada-local")
                                     : QStringLiteral("empresa-vinculada-nuvem"));
        if (!servidorLocal) {
            // The unpair icon asks first; "VOLTAR" keeps the pairing.
            auto* desvincular = janela->findChild<QQuickItem*>(QStringLiteral("botaoDesvincular"));
            QVERIFY(desvincular);
            // Compared as an increase, since the dialogs object is shared and may hold questions
            // from earlier rows.
            const int antes = m_ambiente->dialogos()->questions().size();
            // The reply must be set before the click that raises the question.
            m_ambiente->dialogos()->answer = false;
            // mouseClick() takes window coordinates, so the point is mapped from the icon: with
            // its corner at (500, 100), the click lands at (520, 120).
            QTest::mouseClick(janela, Qt::LeftButton, Qt::NoModifier,
                              desvincular->mapToScene(QPointF(20, 20)).toPoint());
            QTRY_COMPARE(m_ambiente->dialogos()->questions().size(), antes + 1);
            QCOMPARE(m_ambiente->dialogos()->questions().last(),
                     QStringLiteral("Deseja mesmo desvincular? | DESVINCULAR"));
            QVERIFY(m_ambiente->navegador()->navigated().isEmpty());
        }
        if (servidorLocal) {
            // Typing goes straight into the pairing being edited; an empty field says so.
            auto* porta = janela->findChild<QQuickItem*>(QStringLiteral("campoPorta"));
            // Searched under the port field, so a marker of the same name in another field is not
            // picked up.
            auto* obrigatorio = porta->findChild<QQuickItem*>(QStringLiteral("obrigatorio"));
            QVERIFY(obrigatorio && !obrigatorio->isVisible());
            porta->setProperty("text", QString());
            // Checked without retrying: the page must pass the text to the pairing at once, while
            // the marker's visibility below may lag.
            QCOMPARE(controller->vinculacao()->porta(), QString());
            QTRY_VERIFY(obrigatorio->isVisible());
            QCOMPARE(obrigatorio->property("text").toString(),
                     QStringLiteral("* Campo obrigatório"));
            // One empty field is enough to make the whole form count as incomplete.
            QVERIFY(!controller->camposPreenchidos());
            porta->setProperty("text", QStringLiteral("6543"));
            QCOMPARE(controller->vinculacao()->porta(), QStringLiteral("6543"));
        }
        QVERIFY2(m_avisos.isEmpty(), qPrintable(m_avisos.join('\n')));
    }
};

// Supplies main() with the application object that windows need. The .moc include follows because
// the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TstVinculacaoTelas)
#include "tst_vinculacao_telas.moc"
