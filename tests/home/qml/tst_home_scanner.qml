import QtQuick
import QtQuick.Templates as T
import QtTest
import Tarvio.App
import Tarvio.Home
import Tarvio.HomeTest

// The scanner on the price-check screen, paired with the cloud ERP on a store server that
// the test makes slow or failing.
TestCase {
    id: testCase
    name: "HomeScanner"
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
    property var scanner: null

    function initTestCase() {
        HomeTest.parearNuvem();
    }

    function cleanupTestCase() {
        HomeTest.configurarApi(0, false);
        HomeTest.parear(3);
    }

    function init() {
        HomeTest.configurarApi(0, false);
        HomeTest.abrirHome();
        const topo = () => app.pilha.currentItem;
        tryVerify(() => topo() && topo().path === "/home/" && findChild(topo(), "scanner") !== null
                  && app.pilha.depth === 1 && !app.pilha.busy, 5000);
        scanner = findChild(topo(), "scanner");
        page = scanner.parent;
        tryVerify(() => page.controller && !page.controller.loading, 5000);
        scanner.forceActiveFocus();
        HomeTest.limparConsultas();
    }

    function digitar(texto) {
        for (let i = 0; i < texto.length; ++i)
            keyClick(texto[i]);
    }

    function okDoErro() {
        return findChild(T.Overlay.overlay, "ok");
    }

    function abrirErro(codigo) {
        HomeTest.configurarApi(0, true);
        digitar(codigo);
        keyClick(Qt.Key_Return);
        tryVerify(() => okDoErro() !== null && okDoErro().visible, 5000);
        tryVerify(() => page.controller.erroAberto);
        HomeTest.configurarApi(0, false);
    }

    // One scan, one code: the buffer is empty from the Enter on, and what is typed while
    // the first code is still being looked up is the second code, asked for on its own.
    function test_codigoTomadoNoEnter() {
        HomeTest.configurarApi(600, false);
        digitar("7891000100103");
        keyClick(Qt.Key_Return);
        compare(page.codigoLido, "");
        digitar("789");
        compare(page.codigoLido, "789");
        keyClick(Qt.Key_Return);
        compare(page.codigoLido, "");
        tryVerify(() => HomeTest.consultas().length === 2, 5000);
        compare(HomeTest.consultas(), ["7891000100103", "789"]);
        // Both answers in turn; the last one (not found) stays.
        tryVerify(() => page.controller.mensagem === "PRODUTO NÃO ENCONTRADO", 5000);
        verify(!page.mostrandoProduto);
        compare(HomeTest.consultas().length, 2);
    }

    // The error dialog leaves the keyboard to the scanner: a scan made under it closes it
    // and is looked up, once.
    function test_leituraSobOErro() {
        abrirErro("111");
        verify(scanner.activeFocus);
        digitar("7891000100103");
        compare(page.codigoLido, "7891000100103");
        keyClick(Qt.Key_Return);
        tryVerify(() => okDoErro() === null, 3000);
        tryVerify(() => page.mostrandoProduto, 5000);
        compare(page.controller.produto.descricao, "Café Torrado 500 g");
        compare(HomeTest.consultas(), ["111", "7891000100103"]);
        verify(!page.controller.erroAberto);
    }

    // "OK" by touch still closes it, and a scan right after it is the next code.
    function test_okELeituraLogoDepois() {
        abrirErro("222");
        mouseClick(okDoErro());
        digitar("333");
        keyClick(Qt.Key_Return);
        compare(page.codigoLido, "");
        tryVerify(() => HomeTest.consultas().length === 2, 5000);
        compare(HomeTest.consultas(), ["222", "333"]);
        tryVerify(() => okDoErro() === null, 3000);
        tryVerify(() => page.controller.mensagem === "PRODUTO NÃO ENCONTRADO", 5000);
    }

    // Three failed lookups in a row: the idle screen says the server is not answering; the
    // kiosk asks again by itself and the prompt returns with nobody scanning.
    function test_semServidorEVolta() {
        HomeTest.tentativaDaFonte(200);
        HomeTest.configurarApi(0, true);
        for (const codigo of ["1", "2", "3"]) {
            const antes = HomeTest.consultas().length;
            digitar(codigo);
            keyClick(Qt.Key_Return);
            tryVerify(() => HomeTest.consultas().length === antes + 1, 5000);
            tryVerify(() => page.controller.erroAberto, 5000);
        }
        keyClick(Qt.Key_Escape);
        tryVerify(() => findChild(page, "mensagem").text === "SEM CONEXÃO COM O SERVIDOR", 5000,
                  findChild(page, "mensagem").text + " " + page.controller.mensagem);
        HomeTest.configurarApi(0, false);
        tryVerify(() => findChild(page, "mensagem").text === "PASSE O PRODUTO", 5000);
        // The retry asked for the last code scanned.
        compare(HomeTest.consultas()[HomeTest.consultas().length - 1], "3");
        HomeTest.tentativaDaFonte(15000);
        // And the next scan works as ever.
        digitar("7891000100103");
        keyClick(Qt.Key_Return);
        tryVerify(() => page.mostrandoProduto, 5000);
    }

    // Escape closes it too; the buffer keeps what was typed.
    function test_escapeFechaOErro() {
        abrirErro("444");
        digitar("55");
        keyClick(Qt.Key_Escape);
        tryVerify(() => okDoErro() === null, 3000);
        verify(!page.controller.erroAberto);
        compare(page.codigoLido, "55");
        keyClick(Qt.Key_Return);
        tryVerify(() => HomeTest.consultas().length === 2, 5000);
        compare(HomeTest.consultas(), ["444", "55"]);
    }
}
