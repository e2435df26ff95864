/*
 * Checks how RecorteImagem turns picture bytes into a banner cut: the shape it derives from a
 * screen size, the size and format of the cut, its answer to unreadable bytes and the reduced
 * preview. The helpers paint a picture in memory and encode it, so the input never comes from
 * disk. Each _data function fills the rows that the slot of the same name fetches, one run per
 * row. Cuts are decoded again and compared with the fields reported beside them. The tests share
 * no state and can run in any order.
 */
#include "configuracao/recortar/recorte_imagem.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QTest>

namespace {

// A failed save leaves a warning and whatever was written so far, so a missing image plugin does
// not stop the run here but shows up in the caller's checks.
QByteArray encode(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, format))
        qWarning("cannot encode test picture as %s", format);
    return bytes;
}

// The right half takes w - w / 2, so an odd width is covered to the last column: 997 gives 498 and
// 499. A new QImage has undefined pixels, so a column left out would hold random content.
QImage picture(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    QPainter p(&image);
    p.fillRect(0, 0, w / 2, h, Qt::red);
    p.fillRect(w / 2, 0, w - w / 2, h, Qt::blue);
    return image;
}

// The buffer has no file name, so the format is told from the content alone; unrecognised bytes
// give an empty array.
QByteArray formatOf(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer).format();
}

}  // namespace

class TestRecorteImagem : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void bannerShapeFollowsTheScreen_data();
    void bannerShapeFollowsTheScreen();
    void cutKeepsBannerShape_data();
    void cutKeepsBannerShape();
    void formatOfTheCut_data();
    void formatOfTheCut();
    void unreadableBytesGiveAClearError_data();
    void unreadableBytesGiveAClearError();
    void previewOfALargePictureIsSmallButKnowsTheFullSize();
};

// The idle screen's banner: the whole width over four fifths of the height.
void TestRecorteImagem::bannerShapeFollowsTheScreen_data() {
    QTest::addColumn<QSizeF>("tela");
    QTest::addColumn<double>("forma");
    // 1080 * 4 / 5 = 864, and 1920 / 864 = 20 / 9.
    QTest::newRow("1920x1080") << QSizeF(1920, 1080) << 20.0 / 9.0;
    // The banner height stays unrounded: 768 * 0.8 = 614.4, not 614.
    QTest::newRow("1366x768") << QSizeF(1366, 768) << 1366.0 / 614.4;
    QTest::newRow("1280x1024") << QSizeF(1280, 1024) << 1.5625;
    QTest::newRow("1024x768") << QSizeF(1024, 768) << 5.0 / 3.0;
    QTest::newRow("800x600") << QSizeF(800, 600) << 5.0 / 3.0;
    // A default QSizeF is invalid (-1 by -1); it must fall back to 20:9 instead of being divided.
    QTest::newRow("no window yet") << QSizeF() << 20.0 / 9.0;
}

void TestRecorteImagem::bannerShapeFollowsTheScreen() {
    QFETCH(QSizeF, tela);
    QFETCH(double, forma);
    QCOMPARE(RecorteImagem::formaDoBanner(tela), forma);
}

void TestRecorteImagem::cutKeepsBannerShape_data() {
    QTest::addColumn<QSize>("source");
    QTest::addColumn<QRectF>("area");
    QTest::addColumn<double>("forma");
    const double f = RecorteImagem::proporcao;
    QTest::newRow("wide, initial area") << QSize(3000, 800) << QRectF() << f;
    QTest::newRow("tall, initial area") << QSize(600, 1800) << QRectF() << f;
    QTest::newRow("square, initial area") << QSize(1000, 1000) << QRectF() << f;
    QTest::newRow("odd size, initial area") << QSize(997, 433) << QRectF() << f;
    // Half of each side is 500x500 pixels, a square, so cortar has to change the area to reach the
    // shape.
    QTest::newRow("square, area off the shape")
        << QSize(1000, 1000) << QRectF(0.1, 0.2, 0.5, 0.5) << f;
    // 0.8 + 0.6 and 0.7 + 0.6 both pass 1, the far edge of the picture.
    QTest::newRow("wide, area past the edge")
        << QSize(2000, 500) << QRectF(0.8, 0.7, 0.6, 0.6) << f;
    // The height limits this one: 21 pixels of width would need 9.45 rows, so the cut is about
    // 20x9.
    QTest::newRow("tiny") << QSize(21, 9) << QRectF(0, 0, 1, 1) << f;
    QTest::newRow("4:3 screen, wide picture") << QSize(3000, 800) << QRectF() << 5.0 / 3.0;
    QTest::newRow("5:4 screen, 20:9 picture") << QSize(2400, 1080) << QRectF() << 1.5625;
    QTest::newRow("5:4 screen, area past the edge")
        << QSize(2400, 1080) << QRectF(0.7, 0.1, 0.6, 0.6) << 1.5625;
}

void TestRecorteImagem::cutKeepsBannerShape() {
    QFETCH(QSize, source);
    QFETCH(QRectF, area);
    QFETCH(double, forma);
    // A null rectangle in a row stands for the initial area, which depends on the row's own size
    // and shape.
    const QRectF used = area.isNull() ? RecorteImagem::areaInicial(source, forma) : area;
    const RecorteImagem::Corte corte =
        RecorteImagem::cortar(encode(picture(source.width(), source.height()), "png"), used, forma);
    QVERIFY2(corte.erro.isEmpty(), qPrintable(corte.erro));
    QImage cut;
    QVERIFY(cut.loadFromData(corte.bytes));
    QCOMPARE(cut.size(), corte.tamanho);
    // A cut may shrink to fit the shape but never reach beyond the source.
    QVERIFY(cut.width() <= source.width() && cut.height() <= source.height());
    // Within a pixel of rounding of the shape.
    QVERIFY2(std::abs(cut.width() / forma - cut.height()) <= 1.0,
             qPrintable(QStringLiteral("%1x%2").arg(cut.width()).arg(cut.height())));
    // The initial area is the largest banner the picture holds.
    if (area.isNull())
        QVERIFY(cut.width() >= source.width() - 2 || cut.height() >= source.height() - 1);
}

void TestRecorteImagem::formatOfTheCut_data() {
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QByteArray>("sourceFormat");
    QTest::addColumn<QByteArray>("expected");
    const QImage photo = picture(800, 600);
    QTest::newRow("jpeg stays jpeg")
        << encode(photo, "jpeg") << QByteArray("jpeg") << QByteArray("jpeg");
    QTest::newRow("bmp stays bmp")
        << encode(photo, "bmp") << QByteArray("bmp") << QByteArray("bmp");
    // 256 is the largest side an ICO entry holds, hence not the 800x600 photo.
    QTest::newRow("ico stays ico")
        << encode(picture(256, 256), "ico") << QByteArray("ico") << QByteArray("ico");
    QTest::newRow("png stays png")
        << encode(photo, "png") << QByteArray("png") << QByteArray("png");
    QTest::newRow("webp becomes png")
        << encode(photo, "webp") << QByteArray("webp") << QByteArray("png");
    QTest::newRow("tiff becomes png")
        << encode(photo, "tiff") << QByteArray("tiff") << QByteArray("png");
    // Qt reads GIF but cannot write it: a one-pixel GIF made by hand.
    const QByteArray gif = QByteArray::fromHex(
        "47494638396101000100800000ffffff00000021f90401000000002c00000000010001000002024401003b");
    QTest::newRow("gif becomes png") << gif << QByteArray("gif") << QByteArray("png");
}

void TestRecorteImagem::formatOfTheCut() {
    QFETCH(QByteArray, source);
    QFETCH(QByteArray, sourceFormat);
    QFETCH(QByteArray, expected);
    // Proves the row's premise first: if the plugin for a format is missing, the source is empty
    // and the test stops here, not inside cortar.
    QCOMPARE(formatOf(source), sourceFormat);
    QImage decoded;
    QVERIFY(decoded.loadFromData(source));
    const RecorteImagem::Corte corte =
        RecorteImagem::cortar(source, RecorteImagem::areaInicial(decoded.size()));
    QVERIFY2(corte.erro.isEmpty(), qPrintable(corte.erro));
    QCOMPARE(corte.formato, expected);
    // The name in formato and the real content of the bytes are checked apart, since either could
    // change without the other.
    QCOMPARE(formatOf(corte.bytes), expected);
}

void TestRecorteImagem::unreadableBytesGiveAClearError_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("text") << QByteArray("isto não é uma imagem");
    // Sixty bytes keep the PNG signature and the size header (8 + 25 bytes) but not the pixels, so
    // the failure comes while decoding, not while recognising the format.
    QByteArray truncated = encode(picture(400, 300), "png");
    truncated.truncate(60);
    QTest::newRow("truncated png") << truncated;
}

void TestRecorteImagem::unreadableBytesGiveAClearError() {
    QFETCH(QByteArray, bytes);
    const auto previa = RecorteImagem::decodificarPrevia(bytes, 512);
    QVERIFY(!previa.erro.isEmpty());
    QVERIFY(previa.imagem.isNull());
    // Both entry points must refuse the same bytes, each with a message and an empty result.
    const auto corte = RecorteImagem::cortar(bytes, QRectF(0, 0, 1, 1));
    QVERIFY(!corte.erro.isEmpty());
    QVERIFY(corte.bytes.isEmpty());
}

void TestRecorteImagem::previewOfALargePictureIsSmallButKnowsTheFullSize() {
    const QByteArray jpeg = encode(picture(6000, 4000), "jpeg");
    const auto previa = RecorteImagem::decodificarPrevia(jpeg, 1024);
    QVERIFY2(previa.erro.isEmpty(), qPrintable(previa.erro));
    QCOMPARE(previa.tamanhoOriginal, QSize(6000, 4000));
    QVERIFY(std::max(previa.imagem.width(), previa.imagem.height()) <= 1024);
    // The rectangle chosen on the preview maps back to full-size pixels.
    const QRect full = RecorteImagem::retanguloProporcional(
        RecorteImagem::areaInicial(previa.tamanhoOriginal), previa.tamanhoOriginal);
    // 6000 / (20 / 9) = 2700 rows fit into 4000, so the width is the limiting side and stays
    // whole.
    QCOMPARE(full.width(), 6000);
    QVERIFY(std::abs(full.height() - 2700) <= 1);
}

QTEST_GUILESS_MAIN(TestRecorteImagem)
#include "tst_recorte_imagem.moc"
