import QtQuick
import QtTest
import Tarvio
import Tarvio.Home
import Tarvio.HomeTest
import Tarvio.Modular

// The price-check screen in the real module tree with the demonstration pairing.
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
        initialPath: ""
    }

    property var page: null

    function abrir() {
        Modular.navigate("/home/");
        // The screen this navigation opened, not the one it replaces (which stays a moment
        // under it while the new one fades in).
        const topo = () => app.routeHost.currentPage;
        tryVerify(() => topo() && topo().path === "/home/" && findChild(topo(), "scanner") !== null
                  && app.routeHost.pages.length === 1, 5000);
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

    // The demonstration field looks its text up directly.
    function test_demoField() {
        const field = findChild(app, "codigoBarras");
        verify(field !== null);
        verify(findChild(app, "configuracoes") !== null);
        field.forceActiveFocus();
        keyClick("1");
        compare(field.text, "1");
        compare(page.codigoLido, "");
        keyClick(Qt.Key_Return);
        tryVerify(() => page.mostrandoProduto, 3000);
        compare(page.controller.produto.descricao, "Arroz Branco Tipo 1");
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
        page.teclaPressionada(tecla("\u0007"));
        compare(page.codigoLido, "01\u001d\u001d");
        keyClick(Qt.Key_Return);
        tryCompare(page, "codigoLido", "");
        tryCompare(testCase, "textoAtual", "PRODUTO NÃO ENCONTRADO", 3000);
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

    // A long press opens the settings password screen on top.
    function test_longPress() {
        const area = findChild(app, "longPress");
        verify(area.enabled);
        compare(Modular.currentPath, "/home/");
        mousePress(area, area.width / 2, area.height / 4);
        // Held down: the settings open without a release.
        tryVerify(() => Modular.currentPath.indexOf("/home/autenticacao") === 0, 5000);
        mouseRelease(app, app.width / 2, app.height / 4);
    }
}
