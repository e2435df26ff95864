/*
 * Checks CopiaExibicao, which keeps banner pictures already fitted to their slot on the screen as
 * files of their own. The tests follow a copy from composing to writing and reading back, then
 * through obter, which reads a copy or builds it, and last through its removal along with its
 * banner. Each test row gets a fresh data folder from init, and cleanup clears the last request
 * that CopiaExibicao remembers between calls. The striped test picture makes trimming and leftover
 * backdrop visible in single pixels.
 */
#include "await_task.h"
#include "core/copia_exibicao.h"
#include "core/imagem_repository_local.h"
#include "temp_data_dir.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <QtTest>

namespace {

// A banner with a red band along its left edge, a blue one along its right edge and green
// between: whatever the screen cuts off shows at once.
QImage faixas(QSize tamanho, QImage::Format formato = QImage::Format_RGB32) {
    // The green fill covers the whole picture before the bands go on top; each band is a tenth of
    // the width, 240 pixels of 2400, so trimming more than that from a side removes its band.
    QImage img(tamanho, formato);
    img.fill(Qt::green);
    QPainter p(&img);
    const int faixa = tamanho.width() / 10;
    p.fillRect(0, 0, faixa, tamanho.height(), Qt::red);
    p.fillRect(tamanho.width() - faixa, 0, faixa, tamanho.height(), Qt::blue);
    return img;
}

// Ends the whole run on failure, since a test without its picture would report something
// misleading. The path comes back so that the call can stand in for the file name.
QString gravarPng(const QString& caminho, const QImage& img) {
    if (!img.save(caminho, "PNG"))
        qFatal("não gravou %s", qPrintable(caminho));
    return caminho;
}

// Compares each channel on its own and leaves alpha out. The tolerance absorbs small shifts from
// scaling, yet stays far below the distance between the colours used here.
bool perto(QRgb a, QColor b, int tolerancia = 24) {
    return std::abs(qRed(a) - b.red()) <= tolerancia &&
           std::abs(qGreen(a) - b.green()) <= tolerancia &&
           std::abs(qBlue(a) - b.blue()) <= tolerancia;
}

// Far from the three picture colours: against green, its red and blue channels are off by 238, so
// perto cannot mistake backdrop for picture.
const QColor cinza(0xEE, 0xEE, 0xEE);

}  // namespace

class TstCopiaExibicao : public QObject {
    Q_OBJECT

    std::unique_ptr<TempDataDir> m_dir;

    // QImage::save does not create folders, so the images folder has to exist first.
    QString banner(const QString& nome, QSize tamanho = {2400, 1080}) {
        QDir().mkpath(m_dir->imagesDir());
        return gravarPng(QDir(m_dir->imagesDir()).filePath(nome + QStringLiteral(".png")),
                         faixas(tamanho));
    }

private Q_SLOTS:
    void init() { m_dir = std::make_unique<TempDataDir>(); }
    void cleanup() {
        // The last request outlives the test object's folder; left set, it would make a banner
        // saved by a later test produce a copy at this test's size.
        CopiaExibicao::setUltimoPedido({}, {});
        m_dir.reset();
    }

    // A banner covers its slot on every common screen, whatever the shapes: no backdrop
    // band anywhere, the picture trimmed at its centre (a 20:9 banner on a 4:3 or 5:4
    // screen loses its edge bands, a portrait picture its top and bottom).
    void compor_data() {
        QTest::addColumn<QSize>("origem");
        QTest::addColumn<QSize>("slot");
        QTest::addColumn<bool>("bordas");  // the picture's red and blue edge bands show
        QTest::newRow("1920x1080") << QSize(2400, 1080) << QSize(1920, 864) << true;
        // 768 * 0.8 = 614.4 is rounded up to 615 rows; filling them makes the picture about 1366.7
        // wide, so less than one column is lost.
        QTest::newRow("1366x768") << QSize(2400, 1080) << QSize(1366, 615) << true;
        // Filling 615 rows scales 2400 columns to about 1367, so some 171 go from each side, more
        // than the 137 of a scaled band.
        QTest::newRow("1024x768") << QSize(2400, 1080) << QSize(1024, 615) << false;
        QTest::newRow("1280x1024") << QSize(2400, 1080) << QSize(1280, 820) << false;
        QTest::newRow("800x600") << QSize(2400, 1080) << QSize(800, 480) << false;
        // Here the scaled picture is 711 wide and loses about 46 columns per side, while a band
        // has 71: some 25 columns of it remain.
        QTest::newRow("620x400") << QSize(2400, 1080) << QSize(620, 320) << true;
        QTest::newRow("16:9 picture, 16:9 slot") << QSize(1920, 1080) << QSize(1280, 720) << true;
        // The width decides: 1080 grows to 1920, and the height of about 3413 is trimmed to 864,
        // so the side bands stay.
        QTest::newRow("portrait picture") << QSize(1080, 1920) << QSize(1920, 864) << true;
    }
    void compor() {
        QFETCH(QSize, origem);
        QFETCH(QSize, slot);
        QFETCH(bool, bordas);
        const QImage c = CopiaExibicao::compor(faixas(origem), slot, cinza);
        QCOMPARE(c.size(), slot);
        QCOMPARE(c.format(), QImage::Format_RGB32);
        const int meio = slot.height() / 2;
        QVERIFY(perto(c.pixel(slot.width() / 2, meio), Qt::green));
        // Sampled two pixels in from each side, clear of the outermost column; a picture trimmed
        // off centre would show one band and lose the other.
        QVERIFY(perto(c.pixel(2, meio), bordas ? Qt::red : Qt::green));
        QVERIFY(perto(c.pixel(slot.width() - 3, meio), bordas ? Qt::blue : Qt::green));
        for (const int y : {1, slot.height() - 2})
            QVERIFY2(perto(c.pixel(slot.width() / 2, y), Qt::green), "no band above or below");
    }

    // 16 bits per channel and transparency come out as the screen shows them.
    void composeOddPictures() {
        const QImage funda =
            CopiaExibicao::compor(faixas({2560, 1152}, QImage::Format_RGBA64), {1920, 864}, cinza);
        QVERIFY(perto(funda.pixel(960, 432), Qt::green));
        QImage transparente(2000, 900, QImage::Format_ARGB32);
        transparente.fill(Qt::transparent);
        const QImage c = CopiaExibicao::compor(transparente, {1000, 450}, cinza);
        // An exact comparison, unlike the others: a fully transparent picture adds nothing, so the
        // backdrop must come through unchanged.
        QCOMPARE(c.pixel(500, 225), cinza.rgb());
        // No picture gives no copy, rather than a plain area of backdrop that could be stored as
        // if valid.
        QVERIFY(CopiaExibicao::compor(QImage(), {100, 45}, cinza).isNull());
    }

    // A copy reads back only when it is whole and made for this size and backdrop.
    void readBack_data() {
        // The name of the damage done to the file or to the request; an empty one means none.
        QTest::addColumn<QString>("dano");
        QTest::newRow("whole") << "";
        QTest::newRow("cut short") << "cut";
        QTest::newRow("not a copy") << "junk";
        QTest::newRow("other size") << "size";
        QTest::newRow("other backdrop") << "backdrop";
        QTest::newRow("empty file") << "empty";
    }
    void readBack() {
        QFETCH(QString, dano);
        const QSize t(640, 288);
        const QImage img = CopiaExibicao::compor(faixas({2400, 1080}), t, cinza);
        const QString caminho = CopiaExibicao::caminho(QStringLiteral("x"), t);
        QVERIFY(CopiaExibicao::gravar(caminho, img, cinza));
        QFile f(caminho);
        if (dano == QLatin1String("cut")) {
            // The start of the file stays intact, so the loss can be noticed only by its length or
            // its last bytes.
            QVERIFY(f.resize(f.size() - 7));
        } else if (dano == QLatin1String("junk")) {
            // ReadWrite does not truncate: the text replaces the first 17 bytes and the length
            // stays right, so a check of the length alone would not catch it.
            QVERIFY(f.open(QIODevice::ReadWrite));
            f.write("not a copy at all");
            f.close();
        } else if (dano == QLatin1String("empty")) {
            QVERIFY(f.resize(0));
        }
        // One row more than was written, under the unchanged path: the size must be checked
        // against the file's content, not its name.
        const QSize pedido = dano == QLatin1String("size") ? QSize(640, 289) : t;
        const QColor fundo = dano == QLatin1String("backdrop") ? QColor(Qt::black) : cinza;
        bool valida = false;
        const QImage lida = CopiaExibicao::ler(caminho, pedido, fundo, &valida);
        QCOMPARE(valida, dano.isEmpty());
        QCOMPARE(lida.isNull(), !dano.isEmpty());
        if (dano.isEmpty())
            QCOMPARE(lida, img);
        // With the last argument set, ler judges the copy the same way but returns no image.
        QVERIFY(CopiaExibicao::ler(caminho, pedido, fundo, &valida, true).isNull());
        QCOMPARE(valida, dano.isEmpty());
    }

    // Built once from the banner's file; read afterwards; built again when damaged; the
    // banner's own file is never touched. Two sizes are kept per banner.
    void obtainBuildsOnce() {
        const QString arquivo = banner(QStringLiteral("b1"));
        // Taken before the first obter, to compare with the banner's file at the end.
        const QByteArray original = [&] {
            QFile f(arquivo);
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();
        CopiaExibicao::Pedido p{QStringLiteral("b1"), arquivo, {960, 432}, cinza};
        const auto primeira = CopiaExibicao::obter(p);
        QVERIFY(primeira.construida);
        QVERIFY(primeira.erro.isEmpty());
        const QString copia = CopiaExibicao::caminho(QStringLiteral("b1"), p.tamanho);
        QVERIFY(QFile::exists(copia));
        const auto segunda = CopiaExibicao::obter(p);
        QVERIFY(!segunda.construida);
        // The first image was composed and the second read from the file, so equality shows that
        // storing loses nothing.
        QCOMPARE(segunda.imagem, primeira.imagem);

        // A damaged copy is no error for the caller: obter builds it again from the banner and
        // reports construida.
        QVERIFY(QFile(copia).resize(100));
        const auto reparada = CopiaExibicao::obter(p);
        QVERIFY(reparada.construida);
        QCOMPARE(reparada.imagem, primeira.imagem);

        // With 960x432 these make three sizes; the oldest copy has to go, leaving the two written
        // here.
        for (const QSize t : {QSize(800, 360), QSize(640, 288)}) {
            p.tamanho = t;
            QVERIFY(CopiaExibicao::obter(p, true).construida);
            QTest::qWait(20);  // distinct modification times
        }
        QStringList copias = QDir(CopiaExibicao::pasta()).entryList(QDir::Files);
        // Sorted by name so that the comparison does not hang on the order of the listing.
        copias.sort();
        QCOMPARE(copias, (QStringList{"b1-640x288.raw", "b1-800x360.raw"}));
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), original);
    }

    void unreadableBanner_data() {
        QTest::addColumn<QByteArray>("conteudo");
        // Empty content means that no file is written at all.
        QTest::newRow("missing") << QByteArray();
        QTest::newRow("not a picture") << QByteArray("not a picture");
        // The length is given because the text contains zero bytes, at which a plain C string
        // would end. It stops right after the name of the header chunk, before the picture's size.
        QTest::newRow("truncated PNG") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    }
    void unreadableBanner() {
        QFETCH(QByteArray, conteudo);
        const QString arquivo = QDir(m_dir->path()).filePath(QStringLiteral("quebrado.png"));
        if (!conteudo.isEmpty()) {
            QFile f(arquivo);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(conteudo);
        }
        const auto r = CopiaExibicao::obter({QStringLiteral("q"), arquivo, {320, 144}, cinza});
        QVERIFY(r.imagem.isNull());
        QVERIFY2(r.erro.startsWith(QStringLiteral("Não foi possível abrir a imagem")),
                 qPrintable(r.erro));
        // A failed build must leave no copy behind, or a later call could take it for a good one.
        QVERIFY(QDir(CopiaExibicao::pasta()).entryList(QDir::Files).isEmpty());
    }

    // The screen's reader and the preparer asking for the same copy at once build it once.
    void sameCopyAskedTwiceAtOnce() {
        const QString arquivo = banner(QStringLiteral("b2"));
        const CopiaExibicao::Pedido p{QStringLiteral("b2"), arquivo, {1920, 864}, cinza};
        // Two pools let the calls overlap. Whichever comes first builds the copy; the other must
        // wait for it or find it finished.
        QFuture<CopiaExibicao::Resultado> a = QtConcurrent::run(
            CopiaExibicao::filaLeitura(), [p] { return CopiaExibicao::obter(p); });
        QFuture<CopiaExibicao::Resultado> b = QtConcurrent::run(
            CopiaExibicao::filaPreparo(), [p] { return CopiaExibicao::obter(p, true); });
        // result() blocks until its task has ended, so both answers are final before they are
        // added.
        const int construidas = int(a.result().construida) + int(b.result().construida);
        QCOMPARE(construidas, 1);
        QVERIFY(!a.result().imagem.isNull());
        // Called with true, obter prepares the file but hands back no image, even when it was the
        // one to build it.
        QVERIFY(b.result().imagem.isNull());
    }

    // A banner's copies go when the banner is deleted, and only its own; copies of banners
    // that no longer exist are swept away.
    void copiesGoWithTheirBanner() {
        ImagemService service(std::make_shared<ImagemRepositoryLocal>());
        QImage foto = faixas({2400, 1080});
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        foto.save(&buffer, "PNG");
        // A banner added while the screen has shown banners at 960x432 gets its copy at once.
        CopiaExibicao::setUltimoPedido({960, 432}, cinza);
        ImagemModel a{BaseModel::novo(), png, {}};
        ImagemModel b{BaseModel::novo(), png, {}};
        // The returned model replaces the local one because it carries the imagePath used below,
        // which was empty until now.
        a = service.saveOrUpdate(a);
        b = service.saveOrUpdate(b);
        const QString copiaA = CopiaExibicao::caminho(a.base.id, {960, 432});
        const QString copiaB = CopiaExibicao::caminho(b.base.id, {960, 432});
        // The copies are made in the background, so their files are polled for instead of expected
        // at once.
        QTRY_VERIFY(QFile::exists(copiaA) && QFile::exists(copiaB));
        QVERIFY(!CopiaExibicao::obter({a.base.id, a.imagePath, {960, 432}, cinza}).construida);
        // A second size for the same banner, so that the removal below has two files to find.
        QVERIFY(CopiaExibicao::obter({a.base.id, a.imagePath, {480, 216}, cinza}).construida);

        const QList<ImagemModel> listadas = service.listarArquivos();
        QCOMPARE(listadas.size(), 2);
        // Listing gives the paths without loading the picture bytes.
        QVERIFY(listadas.first().bytes.isEmpty());
        QCOMPARE(listadas.first().imagePath, ImagemRepositoryLocal::imagePathFor(a.base.id));

        service.remove(a);
        QVERIFY(!QFile::exists(ImagemRepositoryLocal::imagePathFor(a.base.id)));
        QVERIFY(!QFile::exists(copiaA));
        QVERIFY(!QFile::exists(CopiaExibicao::caminho(a.base.id, {480, 216})));
        QVERIFY(QFile::exists(copiaB));

        // The argument names the banners whose copies may stay. With an empty list even b's copy
        // goes, although b itself was not removed.
        CopiaExibicao::removerAlheias({});
        QVERIFY(!QFile::exists(copiaB));
    }
};

QTEST_MAIN(TstCopiaExibicao)
#include "tst_copia_exibicao.moc"
