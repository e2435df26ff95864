import QtQuick
import QtTest
import Tarvio.App
import Tarvio.Home
import Tarvio.HomeTest
import Tarvio.Ui

// The price-check screen in the kiosk's own window stack with the demonstration pairing.
TestCase {
    id: testCase
    name: "HomePage"
    width: 1280
    height: 720
    visible: true
    when: windowShown

    AppWidget {
        id: app
        anchors.fill: parent
        kiosk: HomeTest.kiosk
        comecar: false
    }

    property var page: null

    function abrir() {
        HomeTest.abrirHome();
        // The screen this navigation opened, not the one it replaces (which stays a moment
        // under it while the new one fades in).
        const topo = () => app.pilha.currentItem;
        tryVerify(() => topo() && topo().path === "/home/" && findChild(topo(), "scanner") !== null
                  && app.pilha.depth === 1 && !app.pilha.busy, 5000);
        const scanner = findChild(topo(), "scanner");
        page = scanner.parent;
        tryVerify(() => page.controller && !page.controller.loading, 5000);
        tryVerify(() => findChild(app, "barra") !== null, 5000);
        scanner.forceActiveFocus();
    }

    function texto() {
        const m = findChild(app, "mensagem");
        return m ? m.text : "";
    }

    function init() {
        abrir();
    }

    function cleanup() {
        HomeTest.banners(0);
    }

    // Typed characters and Enter make one lookup of exactly what was typed; the buffer
    // starts empty for the next code. Keypad Enter works the same.
    function test_scannerLooksUpOnce_data() {
        return [
            { tag: "Enter", key: Qt.Key_Return },
            { tag: "keypad Enter", key: Qt.Key_Enter },
        ];
    }
    function test_scannerLooksUpOnce(data) {
        keyClick("2");
        compare(page.codigoLido, "2");
        keyClick(data.key);
        tryVerify(() => page.mostrandoProduto, 3000);
        compare(page.controller.produto.descricao, "Café Tradicional 500g");
        tryCompare(page, "codigoLido", "");
        verify(findChild(app, "preco") !== null);
        compare(findChild(app, "preco").text, "R$\u00a04,50");
        compare(findChild(app, "codigo").text, "Cód. 2");

        keyClick("9");
        keyClick(Qt.Key_F11);  // no character: nothing appended
        compare(page.codigoLido, "9");
        keyClick(Qt.Key_Return);
        tryCompare(page, "codigoLido", "");
        tryVerify(() => !page.mostrandoProduto, 3000);
        tryCompare(testCase, "textoAtual", "PRODUTO NÃO ENCONTRADO", 3000);
    }

    property string textoAtual: texto()
    Timer {
        interval: 20
        running: true
        repeat: true
        onTriggered: testCase.textoAtual = testCase.texto()
    }

    // Enter alone looks up the empty code: not found with the demonstration source.
    function test_emptyCode() {
        compare(page.codigoLido, "");
        keyClick(Qt.Key_Return);
        tryCompare(testCase, "textoAtual", "PRODUTO NÃO ENCONTRADO", 3000);
        verify(!page.mostrandoProduto);
    }

    // The demonstration field looks its text up directly. It and "Configurações" are a
    // finger's size and leave the prompt's bar alone. (Looked up in this test's screen:
    // the one a previous test opened may still be fading out.)
    function test_demoField() {
        const field = findChild(page, "codigoBarras");
        verify(field !== null);
        const configuracoes = findChild(page, "configuracoes");
        verify(configuracoes !== null);
        const barra = findChild(page, "barra");
        waitForRendering(page);
        for (const controle of [field, configuracoes]) {
            verify(controle.height >= 48);
            const r = controle.mapToItem(barra, 0, 0);
            verify(r.y >= barra.height || r.y + controle.height <= 0,
                   controle.objectName + " over the bar");
        }
        field.forceActiveFocus();
        keyClick("1");
        compare(field.text, "1");
        compare(page.codigoLido, "");
        keyClick(Qt.Key_Return);
        tryVerify(() => page.mostrandoProduto, 3000);
        compare(page.controller.produto.descricao, "Arroz Branco Tipo 1");
    }

    // Under banners the prompt's bar lies at the bottom edge, where the demonstration
    // controls are: they get a strip of their own below it, over neither bar nor banner.
    function test_controlesDeDemonstracaoComBanners() {
        HomeTest.banners(2);
        abrir();
        tryVerify(() => page.controller.quantidadeImagens === 2);
        waitForRendering(page);
        const barra = findChild(page, "barra");
        const carrossel = findChild(page, "carousel");
        for (const nome of ["codigoBarras", "configuracoes"]) {
            const controle = findChild(page, nome);
            const r = controle.mapToItem(barra, 0, 0);
            verify(r.y >= barra.height, nome + " at " + r.y + " over a bar of " + barra.height);
            verify(controle.mapToItem(carrossel, 0, 0).y >= carrossel.height);
            verify(controle.height >= 48);
        }
        // The notice of the opening goes above the bar, not over the prompt.
        const toast = findChild(app, "toast");
        Dialogs.toast("Pressione F11 para sair do modo tela cheia");
        tryVerify(() => toast.opacity > 0.5);
        const t = toast.mapToItem(barra, 0, 0);
        verify(t.y + toast.height <= 0, "notice at " + t.y + " over the bar");
    }

    // The group separator between the fields of a GS1 2D code reaches the buffer, from a
    // scanner's Ctrl+] and from a bare character 29 alike; other control characters do
    // not. A code holding it is not asked for as it is (here: not found).
    function test_separadorDeGrupo() {
        keyClick("0");
        keyClick("1");
        keyClick(Qt.Key_BracketRight, Qt.ControlModifier);
        // Test key clicks cannot carry a bare control character: the handler gets the
        // event as the window would hand it.
        const tecla = texto => ({ key: Qt.Key_unknown, text: texto, modifiers: Qt.NoModifier,
                                  isAutoRepeat: false, accepted: false });
        page.teclaPressionada(tecla("\u001d"));
        compare(page.codigoLido, "01\u001d\u001d");
        keyClick(Qt.Key_Return);
        tryCompare(page, "codigoLido", "");
        tryCompare(testCase, "textoAtual", "PRODUTO NÃO ENCONTRADO", 3000);
    }

    // A control character inside a code stays in it, so that the whole read is refused
    // instead of the rest being looked up as another code.
    function test_controleNoCodigo_data() {
        return [
            { tag: "line feed", texto: "\n" },
            { tag: "BEL", texto: "\u0007" },
            { tag: "NUL", texto: "\u0000" },
        ];
    }
    function test_controleNoCodigo(data) {
        const tecla = texto => ({ key: Qt.Key_unknown, text: texto, modifiers: Qt.NoModifier,
                                  isAutoRepeat: false, accepted: false });
        keyClick("2");
        page.teclaPressionada(tecla(data.texto));
        compare(page.codigoLido, "2" + data.texto);
        keyClick(Qt.Key_Return);
        tryCompare(page, "codigoLido", "");
        // "2" alone is a product of the demonstration source.
        tryCompare(testCase, "textoAtual", "PRODUTO NÃO ENCONTRADO", 3000);
        verify(!page.mostrandoProduto);
    }

    Component {
        id: vistaProduto

        HomeProdutoWidget {
            width: testCase.width
            height: testCase.height
        }
    }

    // Batch and expiry of a GS1 2D code show under the barcode line, each only when the
    // code carried it.
    function test_loteEValidade_data() {
        return [
            { tag: "both", lote: "L23", validade: "2027-12-31", textoLote: "Lote: L23",
              textoValidade: "Validade: 31/12/2027" },
            { tag: "batch only", lote: "L23", validade: "", textoLote: "Lote: L23",
              textoValidade: "" },
            { tag: "expiry only", lote: "", validade: "2028-02-29", textoLote: "",
              textoValidade: "Validade: 29/02/2028" },
            { tag: "neither", lote: "", validade: "", textoLote: "", textoValidade: "" },
        ];
    }
    function test_loteEValidade(data) {
        const vista = createTemporaryObject(vistaProduto, testCase, {
            produto: HomeTest.produtoGs1(data.lote, data.validade),
            controller: page.controller
        });
        verify(vista !== null);
        const lote = findChild(vista, "lote");
        const validade = findChild(vista, "validade");
        compare(lote.visible, data.textoLote !== "");
        compare(validade.visible, data.textoValidade !== "");
        if (data.textoLote !== "")
            compare(lote.text, data.textoLote);
        if (data.textoValidade !== "")
            compare(validade.text, data.textoValidade);
        compare(findChild(vista, "codigo").text, "Cód. 7891000100103");
    }

    // Weighed goods: the total is the big figure after "Total", the price per kilo and the
    // weight beneath it, much smaller; a weight without a total and a best-before date show
    // on the line under the barcode. Everything stays inside the panel, at every size.
    function test_etiquetaEConsumirAte_data() {
        const casos = [
            { tag: "total and weight", total: 18.9, peso: 0.742, consumir: "",
              preco: "R$\u00a018,90", medida: "R$\u00a025,47 / KG    Peso: 0,742 kg",
              etiqueta: "", textoConsumir: "" },
            { tag: "weight only", total: 0, peso: 1.5, consumir: "", preco: "R$\u00a025,47",
              medida: "", etiqueta: "Peso: 1,500 kg", textoConsumir: "" },
            { tag: "best before", total: 0, peso: 0, consumir: "2027-03-31", preco: "R$\u00a025,47",
              medida: "", etiqueta: "", textoConsumir: "Consumir até: 31/03/2027" },
            { tag: "best before and total", total: 7.25, peso: 0, consumir: "2027-03-31",
              preco: "R$\u00a07,25", medida: "R$\u00a025,47 / KG", etiqueta: "",
              textoConsumir: "Consumir até: 31/03/2027" },
        ];
        const linhas = [];
        for (const tela of [[1920, 1080], [1280, 1024], [800, 600], [620, 400]])
            for (const c of casos)
                linhas.push(Object.assign({}, c, { tag: tela[0] + "x" + tela[1] + " " + c.tag,
                                                   largura: tela[0], altura: tela[1] }));
        return linhas;
    }
    function test_etiquetaEConsumirAte(data) {
        const vista = createTemporaryObject(vistaProduto, testCase, {
            produto: HomeTest.produtoEtiqueta(data.total, data.peso, data.consumir, "KG"),
            controller: page.controller, width: data.largura, height: data.altura
        });
        verify(vista !== null);
        const painel = findChild(vista, "painel");
        const preco = findChild(vista, "preco");
        const unidade = findChild(vista, "unidade");
        const medida = findChild(vista, "medida");
        const etiqueta = findChild(vista, "etiqueta");
        const consumir = findChild(vista, "consumirAte");
        compare(preco.text, data.preco);
        compare(unidade.text, data.medida !== "" ? "Total" : "KG");
        compare(medida.visible, data.medida !== "");
        compare(etiqueta.visible, data.etiqueta !== "");
        compare(consumir.visible, data.textoConsumir !== "");
        if (data.medida !== "") {
            compare(medida.text, data.medida);
            // "Total" before the amount, the per-kilo line below both and far smaller.
            verify(unidade.x + unidade.implicitWidth <= preco.x, "Total before the amount");
            verify(medida.y >= preco.y + preco.height * 0.6, "per kilo beneath the total");
            verify(preco.font.pixelSize >= 4 * medida.font.pixelSize, "the total dominates");
        }
        if (data.etiqueta !== "")
            compare(etiqueta.text, data.etiqueta);
        if (data.textoConsumir !== "")
            compare(consumir.text, data.textoConsumir);
        for (const t of [etiqueta, consumir, preco, medida]) {
            if (!t.visible)
                continue;
            const r = t.mapToItem(painel, 0, 0, t.implicitWidth, t.implicitHeight);
            verify(r.x >= 0 && r.x + r.width <= painel.width + 1, t.objectName + " inside");
            verify(r.y >= 0 && r.y + r.height <= painel.height + 1, t.objectName + " inside");
            if (t === etiqueta && consumir.visible)
                verify(t.x >= consumir.x + consumir.implicitWidth, "after the date");
        }
    }

    // The price is what the shopper came for: whatever the description (10 to 120
    // characters) and the screen, its box keeps at least half the panel, the description
    // wraps onto at most three lines above it, and nothing runs out of the panel.
    function test_precoGuardaMetadeDoPainel_data() {
        const descricoes = [
            "Açúcar 1kg",
            "Biscoito Recheado Chocolate Tradicional 140 g",
            "Sabão Líquido para Roupas Concentrado Lavagem Perfeita Flores Brancas Refil 5 LT",
            "Kit Escolar Caderno Universitário Capa Dura 10 Matérias 200 Folhas Pautadas com "
            + "Espiral Reforçado e Divisórias Coloridas"
        ];
        const linhas = [];
        for (const tela of [[1920, 1080], [1366, 768], [1280, 1024], [1024, 768], [620, 400]]) {
            for (const descricao of descricoes) {
                for (const foto of [false, true]) {
                    linhas.push({
                        tag: tela[0] + "x" + tela[1] + " " + descricao.length
                             + (foto ? " picture" : ""),
                        largura: tela[0], altura: tela[1], descricao: descricao, foto: foto
                    });
                }
            }
        }
        return linhas;
    }
    function test_precoGuardaMetadeDoPainel(data) {
        const vista = createTemporaryObject(vistaProdutoSolta, testCase, {
            produto: HomeTest.produto(data.descricao, 1234.56, "UN", data.foto),
            controller: page.controller,
            width: data.largura,
            height: data.altura
        });
        verify(vista !== null);
        const painel = findChild(vista, "painel");
        const caixa = findChild(vista, "caixaPreco");
        const descricao = findChild(vista, "descricao");
        const preco = findChild(vista, "preco");
        const unidade = findChild(vista, "unidade");
        compare(painel.height, data.foto ? data.altura / 2 : data.altura);
        verify(caixa.height >= painel.height / 2 - 0.5,
               "price box " + caixa.height + " of " + painel.height);
        // As large as its box allows: as tall as the box, or as wide as the panel.
        const linhaPreco = preco.implicitWidth + unidade.implicitWidth;
        verify(preco.font.pixelSize >= 0.4 * painel.height || linhaPreco >= painel.width - 40,
               "price " + preco.font.pixelSize + " px, " + linhaPreco + " wide, in a panel of "
               + painel.width + "x" + painel.height);
        verify(descricao.lineCount <= 3, descricao.lineCount + " lines");
        verify(descricao.font.pixelSize >= 14);
        const d = descricao.mapToItem(painel, 0, 0);
        const c = caixa.mapToItem(painel, 0, 0);
        const p = preco.mapToItem(painel, 0, 0);
        verify(d.y >= 15.5 && d.y + descricao.height <= c.y + 0.5,
               "description at " + d.y + "+" + descricao.height + ", price box at " + c.y);
        verify(d.x >= 15.5 && d.x + descricao.contentWidth <= painel.width - 15.5,
               "description from " + d.x + " over " + descricao.contentWidth);
        verify(c.y + caixa.height <= painel.height - 15.5);
        verify(p.x + preco.implicitWidth + unidade.implicitWidth <= painel.width - 15.5,
               "price row ends at " + (p.x + preco.implicitWidth + unidade.implicitWidth));
        // Up to 80 characters are shown whole at every size.
        if (data.descricao.length <= 80)
            verify(!descricao.truncated, "cut at " + data.largura + "x" + data.altura);
    }

    // A scan while a product is shown puts the next one in the same view: the layout
    // follows the new description and picture at once.
    function test_produtoSeguinteNaMesmaVista() {
        const vista = createTemporaryObject(vistaProduto, testCase, {
            produto: HomeTest.produto("Kit Escolar Caderno Universitário Capa Dura 10 Matérias 200 "
                                      + "Folhas Pautadas com Espiral Reforçado e Divisórias Coloridas",
                                      1234.56, "UN", false),
            controller: page.controller
        });
        const painel = findChild(vista, "painel");
        const caixa = findChild(vista, "caixaPreco");
        const descricao = findChild(vista, "descricao");
        const longa = descricao.font.pixelSize;
        vista.produto = HomeTest.produto("Açúcar 1kg", 24.75, "KG", true);
        compare(painel.height, testCase.height / 2);
        verify(caixa.height >= painel.height / 2 - 0.5);
        verify(caixa.mapToItem(painel, 0, 0).y + caixa.height <= painel.height - 15.5);
        verify(!descricao.truncated);
        vista.produto = HomeTest.produto("Açúcar 1kg", 24.75, "KG", false);
        verify(descricao.font.pixelSize > longa, "a short name gets larger letters");
        verify(caixa.mapToItem(painel, 0, 0).y + caixa.height <= painel.height - 15.5);
    }

    // The F11 notice never covers a product: it ends when a product shows, and none starts
    // while one is on screen.
    function test_avisoNaoCobreProduto() {
        const toast = findChild(app, "toast");
        Dialogs.toast("Pressione F11 para sair do modo tela cheia");
        tryVerify(() => toast.opacity > 0.5);
        keyClick("1");
        keyClick(Qt.Key_Return);
        tryVerify(() => page.mostrandoProduto, 3000);
        compare(toast.opacity, 0);
        Dialogs.toast("Pressione F11 para sair do modo tela cheia");
        compare(toast.opacity, 0);
        keyClick("9");
        keyClick(Qt.Key_Return);
        tryVerify(() => !page.mostrandoProduto, 3000);
        Dialogs.toast("Pressione F11 para sair do modo tela cheia");
        tryVerify(() => toast.opacity > 0.5);
    }

    Component {
        id: vistaProdutoSolta

        HomeProdutoWidget {}
    }

    // A long press opens the settings password screen on top.
    function test_longPress() {
        const area = findChild(app, "longPress");
        verify(area.enabled);
        compare(app.pilha.currentItem.path, "/home/");
        mousePress(area, area.width / 2, area.height / 4);
        // Held down: the settings open without a release.
        tryVerify(() => app.pilha.currentItem.path === "/home/autenticacao/", 5000);
        mouseRelease(app, app.width / 2, app.height / 4);
    }
}
