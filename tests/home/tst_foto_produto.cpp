/*
 * Runs the picture item through a table of picture references and checks the state and implicit
 * size it settles on. Each row gets its own loopback server, fetcher and item, and the item
 * receives bytes, an address, both or neither. Rows with a server address go on to a resize that
 * must not cause a second request.
 */
#include "fake_http_server.h"
#include "home/foto_produto.h"
#include "produto/buscador_de_imagem.h"

#include <QBuffer>
#include <QtTest>

namespace {
QByteArray png(int largura, int altura, QImage::Format formato = QImage::Format_RGB32) {
    QImage imagem(largura, altura, formato);
    // A new QImage holds uninitialised memory, so it is filled to give defined pixels.
    imagem.fill(0);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    imagem.save(&buffer, "PNG");
    return bytes;
}
}  // namespace

// The product's picture item: what the screen shows for each kind of picture reference.
class TstFotoProduto : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void estados_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("endereco");  // "{base}": the loopback server
        QTest::addColumn<int>("status");
        QTest::addColumn<QSize>("tamanho");  // implicit size once settled

        const QByteArray svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="90" )"
                               R"(height="90"><image href="file:///etc/hostname"/></svg>)";
        QTest::newRow("bytes") << png(300, 200) << QString() << int(FotoProduto::Pronta)
                               << QSize(300, 200);
        // Scaled to fit the 400x300 room: 400/1200 and 300/900 are both 1/3, giving 400x300.
        QTest::newRow("bytes larger than the room")
            << png(1200, 900) << QString() << int(FotoProduto::Pronta) << QSize(400, 300);
        // This address ends as Indisponivel when given alone, so Pronta here has to come from the
        // bytes.
        QTest::newRow("bytes win over the address") << png(300, 200) << "file:///etc/hostname"
                                                    << int(FotoProduto::Pronta) << QSize(300, 200);
        QTest::newRow("SVG bytes")
            << svg << QString() << int(FotoProduto::Indisponivel) << QSize(0, 0);
        // 31.5 million pixels; one bit per pixel keeps the test's own bitmap near 4 MB, against
        // 126 MB in RGB32.
        QTest::newRow("7000x4500 bytes") << png(7000, 4500, QImage::Format_Mono) << QString()
                                         << int(FotoProduto::Indisponivel) << QSize(0, 0);
        QTest::newRow("address fetched")
            << QByteArray() << "{base}/foto.png" << int(FotoProduto::Pronta) << QSize(300, 200);
        QTest::newRow("file: address") << QByteArray() << "file:///etc/hostname"
                                       << int(FotoProduto::Indisponivel) << QSize(0, 0);
        QTest::newRow("qrc: address") << QByteArray() << "qrc:/assets/logo.png"
                                      << int(FotoProduto::Indisponivel) << QSize(0, 0);
        QTest::newRow("address answers 404")
            << QByteArray() << "{base}/nada.png" << int(FotoProduto::Indisponivel) << QSize(0, 0);
        // No reference at all is Vazia, kept apart from a reference that was given but could not
        // be shown.
        QTest::newRow("nothing") << QByteArray() << QString() << int(FotoProduto::Vazia)
                                 << QSize(0, 0);
    }
    void estados() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, endereco);
        QFETCH(int, status);
        QFETCH(QSize, tamanho);
        FakeHttpServer servidor;
        const QByteArray foto = png(300, 200);
        servidor.respond = [foto](const HttpRequest& p) {
            HttpResponse r;
            if (p.target == "/foto.png") {
                r.body = foto;
            } else {
                r.status = 404;
                r.reason = "Not Found";
            }
            return r;
        };
        PoliticaDeBusca politica;
        politica.hostsPermitidos << QStringLiteral("127.0.0.1");
        BuscadorDeImagem buscador(politica);

        ProdutoImagemModel imagem;
        if (!bytes.isEmpty())
            imagem.bytesImagemPrincipal = bytes;
        // replace edits endereco in place, so the check further down finds the server's URL in
        // just the rows written with {base}.
        if (!endereco.isEmpty())
            imagem.urlImagemPrincipal = endereco.replace(QStringLiteral("{base}"), servidor.url());
        // Declared after buscador and so destroyed before it, which keeps the pointer handed to
        // the item valid for the item's whole life.
        FotoProduto item;
        item.setBuscador(&buscador);
        item.setLimite(QSizeF(400, 300));
        item.setImagem(imagem);
        QTRY_COMPARE(int(item.status()), status);
        QTest::qWait(50);  // settled: no late change
        QCOMPARE(int(item.status()), status);
        QCOMPARE(QSizeF(item.implicitWidth(), item.implicitHeight()).toSize(), tamanho);
        // The fetched bytes are kept for a new size: the server is not asked again.
        if (endereco.contains(servidor.url())) {
            // A 300x200 picture halves to exactly 150x100. The 404 row is resized too but has no
            // new size to wait for.
            item.setLimite(QSizeF(150, 100));
            if (status == FotoProduto::Pronta)
                QTRY_COMPARE(QSizeF(item.implicitWidth(), item.implicitHeight()).toSize(),
                             QSize(150, 100));
            QTest::qWait(50);
            // Exactly one request for the 404 row as well: a failed fetch is not repeated on
            // resize.
            QCOMPARE(servidor.requests().size(), 1);
        }
    }
};

QTEST_MAIN(TstFotoProduto)
#include "tst_foto_produto.moc"
