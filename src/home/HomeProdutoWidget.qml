import QtQuick
import Tarvio.Core
import Tarvio.Home
import Tarvio.Produto
import Tarvio.Ui

// The product view: its picture (when it has one) above a panel with description, barcode
// and price. The price is what the shopper came for: its box never gets less than half the
// panel's height, however long the description. A description that fits keeps the
// panel's classic look (everything scaled as one block); a longer one wraps onto up to
// three lines in the room above the price, shrinking its letters, and is cut with an
// ellipsis only at its smallest size.
Item {
    id: root

    required property ProdutoStore produto
    required property HomeController controller

    readonly property CustomizacaoStore customizacao: AppController.customizacao
    readonly property bool temImagem: produto.imagem.temImagem
    // Weighed goods: what the shopper pays (the label's total, or the weight times the price
    // per kilo) is the big figure, the price per kilo and the weight beneath it.
    readonly property bool pesado: produto.totalEtiqueta !== ""
    readonly property string textoPreco: pesado ? produto.totalEtiqueta
                                                : controller.money(produto.preco)
    readonly property string textoUnidade: pesado ? "Total" : produto.unidade
    readonly property string textoMedida: !pesado ? ""
        : controller.money(produto.preco) + " / " + produto.unidade
          + (produto.pesoEtiqueta !== "" ? "    Peso: " + produto.pesoEtiqueta : "")
    // A weight without a total (an item not sold by the kilo) stays on the small line.
    readonly property string textoEtiqueta: !pesado && produto.pesoEtiqueta !== ""
                                            ? "Peso: " + produto.pesoEtiqueta : ""
    readonly property bool temLote: produto.lote !== "" || produto.validade !== ""
                                    || produto.consumirAte !== "" || textoEtiqueta !== ""

    // The texts of those of `itens` on view, joined with `separador`.
    function textosVisiveis(itens, separador) {
        let textos = [];
        for (let i = 0; i < itens.length; ++i) {
            if (itens[i].visible)
                textos.push(itens[i].text);
        }
        return textos.join(separador);
    }

    // A product on screen is never covered by a notice (the F11 one shows as the screen
    // opens, just when the first scan may come).
    Component.onCompleted: Dialogs.pauseToasts()
    Component.onDestruction: Dialogs.resumeToasts()

    Column {
        anchors.fill: parent

        Item {
            id: areaImagem

            visible: root.temImagem
            width: parent.width
            height: parent.height / 2

            // The bytes when there are any, otherwise the address, fetched and decoded in
            // C++ within the picture bounds.
            FotoProduto {
                id: foto

                objectName: "foto"
                anchors.centerIn: parent
                // Shrunk to fit, never enlarged.
                width: Math.min(implicitWidth, areaImagem.width)
                height: Math.min(implicitHeight, areaImagem.height)
                limite: Qt.size(areaImagem.width, areaImagem.height)
                imagem: root.produto.imagem
            }

            CircularProgressWidget {
                anchors.centerIn: parent
                size: 40
                visible: foto.status === FotoProduto.Carregando
            }

            Text {
                anchors.centerIn: parent
                visible: foto.status === FotoProduto.Indisponivel
                text: "Imagem indisponível"
                font: Theme.titleLarge
                color: Theme.grey700
            }
        }

        Rectangle {
            id: painel

            // The layout in use (see disporTextos()).
            property real escala: 1            // barcode line and gap, relative to their design size
            property real escalaPreco: 1       // price and unit, relative to 600 and 200
            property real fonteDescricao: 200
            property int linhasDescricao: 3
            property real larguraDescricao: 1
            property real alturaPreco: 1
            property real larguraBloco: 1

            // Everything below at its design size (description 200, barcode 64, gap 64,
            // price 600 with the unit's baseline 450 below the row's top; for weighed goods
            // "Total" before the amount and, 40 below, the price per kilo and weight at 120).
            readonly property real vaoTotal: root.pesado ? 40 : 0
            readonly property real linhaPrecoAltura: Math.max(medidaPreco.implicitHeight,
                                                              450 + medidaUnidade.implicitHeight
                                                              - medidaUnidade.baselineOffset)
            readonly property real precoLargura: Math.max(medidaPreco.implicitWidth + vaoTotal
                                                          + medidaUnidade.implicitWidth,
                                                          root.pesado ? medidaMedida.implicitWidth : 0)
            readonly property real precoAltura: linhaPrecoAltura
                                                + (root.pesado ? 40 + medidaMedida.implicitHeight : 0)
            readonly property real codigoLargura: Math.max(medidaCodigo.implicitWidth,
                                                           root.temLote ? medidaLote.implicitWidth : 0)
            readonly property real codigoAltura: medidaCodigo.implicitHeight
                                                 * (root.temLote ? 2 : 1)

            // Font sizes never go below what a person reads from a step away.
            readonly property real fonteMinima: 14

            // The description's height at this font size and width, as it will be drawn
            // (small sizes round differently from large ones, so it is measured, not
            // scaled); -1 when it takes more than `linhas` lines.
            function alturaDescricao(px, largura, linhas) {
                medidaDescricao.font.pixelSize = Math.max(1, px);
                medidaDescricao.width = Math.max(1, largura);
                return medidaDescricao.lineCount <= linhas ? medidaDescricao.implicitHeight : -1;
            }

            function disporTextos() {
                if (width <= 0 || height <= 0)
                    return;
                // From the size itself: called from onHeightChanged, a binding on the height
                // may not have caught up yet.
                const W = Math.max(1, width - 32);
                const H = Math.max(1, height - 32);
                const metade = height / 2;
                const linhaCodigo = codigoAltura / 64;  // per unit of scale

                // The classic look: one block, the description wrapped within the price's
                // width on at most three lines, all scaled together to fit the panel.
                const bloco = Math.max(precoLargura, codigoLargura, 1);
                let s = Math.min(W / bloco, H / (alturaDescricao(200, bloco, 99) + codigoAltura + 64
                                                 + precoAltura));
                for (let i = 0; i < 6; ++i) {
                    const hd = alturaDescricao(Math.floor(200 * s), bloco * s, 3);
                    if (hd < 0)
                        break;
                    const total = hd + (linhaCodigo * 64 + 64 + precoAltura) * s;
                    if (total <= H + 0.5) {
                        // Nor may the barcode line shrink below a readable size (a picture
                        // and a long name leave it little room).
                        if (precoAltura * s < metade || 64 * s < fonteMinima)
                            break;
                        linhasDescricao = 3;
                        escala = s;
                        escalaPreco = s;
                        fonteDescricao = Math.floor(200 * s);
                        larguraDescricao = bloco * s;
                        larguraBloco = bloco * s;
                        alturaPreco = precoAltura * s;
                        return;
                    }
                    s *= H / total * 0.995;
                }

                // The price keeps half the panel (more when the classic look gave it more);
                // the room above it is the description's.
                const altura = Math.min(H, Math.max(metade, precoAltura * s));
                const sp = Math.min(altura / precoAltura, W / precoLargura);
                const sc = Math.max(sp, fonteMinima / 64);
                const livre = H - altura - (linhaCodigo + 1) * 64 * sc;
                const teto = Math.max(fonteMinima, 200 * sp);
                // Line height per pixel of font size, measured on one line at the design size.
                alturaDescricao(200, 1e6, 99);
                const linhaPorPx = medidaDescricao.implicitHeight / Math.max(1, medidaDescricao.lineCount) / 200;
                // The largest size at which it fits the room, on one, two or three lines
                // (a long name reads better on three lines than squeezed onto one).
                let fonte = -1;
                let maxLinhas = 3;
                for (let n = 1; n <= 3; ++n) {
                    let p = Math.floor(Math.min(teto, livre / (n * linhaPorPx)));
                    // Shrinks towards the size whose n lines fill the room; a few steps do it.
                    for (let passo = 0; passo < 8 && p >= fonteMinima && p > fonte; ++passo) {
                        const hd = alturaDescricao(p, W, n);
                        if (hd >= 0 && hd <= livre) {
                            fonte = p;
                            maxLinhas = n;
                            break;
                        }
                        // Letters narrow with the size: fewer lines, or a lower block.
                        const proximo = hd > 0 ? Math.floor(p * livre / hd)
                                               : Math.floor(p * Math.min(0.95, n / medidaDescricao.lineCount));
                        p = Math.min(p - 1, proximo);
                    }
                }
                if (fonte < 0) {
                    // Not whole even at the smallest size: the lines the room holds, the last
                    // one cut.
                    fonte = fonteMinima;
                    const umaLinha = alturaDescricao(fonteMinima, W, 99) / medidaDescricao.lineCount;
                    maxLinhas = Math.max(1, Math.min(3, Math.floor(livre / umaLinha)));
                }
                alturaDescricao(fonte, W, 99);
                linhasDescricao = maxLinhas;
                escala = sc;
                escalaPreco = sp;
                fonteDescricao = fonte;
                alturaPreco = altura;
                larguraBloco = Math.min(W, Math.max(precoLargura * sp, codigoLargura * sc,
                                                    medidaDescricao.contentWidth + 1));
                // Its longest line fits this width, so the lines break where measured.
                larguraDescricao = larguraBloco;
            }

            objectName: "painel"
            width: parent.width
            height: root.temImagem ? parent.height / 2 : parent.height
            color: root.customizacao.corPrimaria
            clip: true

            onWidthChanged: disporTextos()
            onHeightChanged: disporTextos()
            onPrecoLarguraChanged: disporTextos()
            onPrecoAlturaChanged: disporTextos()
            onCodigoLarguraChanged: disporTextos()
            onCodigoAlturaChanged: disporTextos()
            Component.onCompleted: disporTextos()

            // Measures at the design sizes; never shown.
            Text {
                id: medidaDescricao

                visible: false
                textFormat: Text.PlainText
                text: root.produto.descricao
                // A new product in the same view (a scan while one is shown) brings a new
                // description: its own text change is the one sure sign.
                onTextChanged: painel.disporTextos()
                font.family: Theme.displayLarge.family
                font.weight: Theme.displayLarge.weight
                font.letterSpacing: Theme.displayLarge.letterSpacing
                wrapMode: Text.Wrap
            }
            Text {
                id: medidaCodigo

                visible: false
                textFormat: Text.PlainText
                text: codigo.text
                font: Theme.displayMedium
            }
            Text {
                id: medidaLote

                visible: false
                textFormat: Text.PlainText
                text: root.textosVisiveis([lote, validade, consumirAte, etiqueta], "MMMM")
                font: Theme.displayMedium
            }
            Text {
                id: medidaPreco

                visible: false
                textFormat: Text.PlainText
                text: root.textoPreco
                font.family: Theme.displayLarge.family
                font.weight: Theme.displayLarge.weight
                font.pixelSize: 600
            }
            Text {
                id: medidaUnidade

                visible: false
                textFormat: Text.PlainText
                text: root.textoUnidade
                font: Theme.displayLarge
            }
            Text {
                id: medidaMedida

                visible: false
                textFormat: Text.PlainText
                text: root.textoMedida
                font.family: Theme.displayLarge.family
                font.weight: Theme.displayLarge.weight
                font.pixelSize: 120
            }

            // The block: centred in the panel, its lines aligned on the left.
            Item {
                id: bloco

                objectName: "blocoProduto"
                width: painel.larguraBloco
                height: descricao.height + linhaCodigo.height + 64 * painel.escala
                        + caixaPreco.height
                x: (painel.width - width) / 2
                y: (painel.height - height) / 2

                Text {
                    id: descricao

                    objectName: "descricao"
                    width: painel.larguraDescricao
                    textFormat: Text.PlainText
                    text: root.produto.descricao
                    font.family: Theme.displayLarge.family
                    font.weight: Theme.displayLarge.weight
                    font.letterSpacing: Theme.displayLarge.letterSpacing
                    font.pixelSize: Math.max(1, Math.floor(painel.fonteDescricao))
                    color: root.customizacao.corSecundaria
                    wrapMode: Text.Wrap
                    maximumLineCount: painel.linhasDescricao
                    elide: Text.ElideRight
                }

                // Positioned by hand, not by a Column: the block's height must follow a new
                // font size at once, not at the next frame's layout pass.
                Item {
                    id: linhaCodigo

                    y: descricao.height
                    width: Math.max(codigo.implicitWidth, etiqueta.fim)
                    height: codigo.height * (root.temLote ? 2 : 1)

                    Text {
                        id: codigo

                        objectName: "codigo"
                        textFormat: Text.PlainText
                        text: "Cód. " + root.produto.codigoBarra
                        font.family: Theme.displayMedium.family
                        font.pixelSize: Math.max(1, Math.floor(64 * painel.escala))
                        color: root.customizacao.corSecundaria
                    }

                    // Batch and expiry of the pack, when its GS1 2D code was scanned.
                    Text {
                        id: lote

                        objectName: "lote"
                        y: codigo.height
                        visible: root.produto.lote !== ""
                        textFormat: Text.PlainText
                        text: "Lote: " + root.produto.lote
                        font: codigo.font
                        color: root.customizacao.corSecundaria
                    }

                    Text {
                        id: validade

                        objectName: "validade"
                        // Where the next text of the line starts.
                        readonly property real fim: visible ? x + implicitWidth : x

                        x: lote.visible ? lote.implicitWidth + 64 * painel.escala : 0
                        y: codigo.height
                        visible: root.produto.validade !== ""
                        textFormat: Text.PlainText
                        text: "Validade: " + root.produto.validade
                        font: codigo.font
                        color: root.customizacao.corSecundaria
                    }

                    // Best-before, the usual date on food.
                    Text {
                        id: consumirAte

                        readonly property real fim: visible ? x + implicitWidth : x

                        objectName: "consumirAte"
                        x: validade.visible ? validade.fim + 64 * painel.escala : validade.x
                        y: codigo.height
                        visible: root.produto.consumirAte !== ""
                        text: "Consumir até: " + root.produto.consumirAte
                        textFormat: Text.PlainText
                        font: codigo.font
                        color: root.customizacao.corSecundaria
                    }

                    // What the scale's label says: its total or the weight.
                    Text {
                        id: etiqueta

                        readonly property real fim: visible ? x + implicitWidth
                                                            : consumirAte.visible ? consumirAte.fim
                                                            : validade.visible ? validade.fim
                                                            : lote.visible ? lote.implicitWidth : 0

                        objectName: "etiqueta"
                        x: consumirAte.visible ? consumirAte.fim + 64 * painel.escala : consumirAte.x
                        y: codigo.height
                        visible: root.textoEtiqueta !== ""
                        text: root.textoEtiqueta
                        textFormat: Text.PlainText
                        font: codigo.font
                        color: root.customizacao.corSecundaria
                    }
                }

                // The price and its unit, the unit's baseline 450/600 of the way down.
                Item {
                    id: caixaPreco

                    objectName: "caixaPreco"
                    y: linhaCodigo.y + linhaCodigo.height + 64 * painel.escala
                    width: bloco.width
                    height: painel.alturaPreco

                    Text {
                        id: preco

                        objectName: "preco"
                        // Weighed goods: after "Total".
                        x: root.pesado ? unidade.implicitWidth + painel.vaoTotal * painel.escalaPreco : 0
                        y: (caixaPreco.height - painel.precoAltura * painel.escalaPreco) / 2
                        textFormat: Text.PlainText
                        text: root.textoPreco
                        font.family: Theme.displayLarge.family
                        font.weight: Theme.displayLarge.weight
                        font.pixelSize: Math.max(1, Math.floor(600 * painel.escalaPreco))
                        color: root.customizacao.corSecundaria
                    }

                    Text {
                        id: unidade

                        objectName: "unidade"
                        x: root.pesado ? 0 : preco.implicitWidth
                        y: preco.y + 450 * painel.escalaPreco - baselineOffset
                        textFormat: Text.PlainText
                        text: root.textoUnidade
                        font.family: Theme.displayLarge.family
                        font.weight: Theme.displayLarge.weight
                        font.letterSpacing: Theme.displayLarge.letterSpacing
                        font.pixelSize: Math.max(1, Math.floor(200 * painel.escalaPreco))
                        color: root.customizacao.corSecundaria
                    }

                    // The price per kilo the total was worked out from, and the weight.
                    Text {
                        id: medida

                        objectName: "medida"
                        y: preco.y + (painel.linhaPrecoAltura + 40) * painel.escalaPreco
                        visible: root.pesado
                        textFormat: Text.PlainText
                        text: root.textoMedida
                        font.family: Theme.displayLarge.family
                        font.weight: Theme.displayLarge.weight
                        font.pixelSize: Math.max(1, Math.floor(120 * painel.escalaPreco))
                        color: root.customizacao.corSecundaria
                    }
                }
            }
        }
    }
}
