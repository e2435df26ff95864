import QtQuick
import QtTest
import Tarvio.App
import Tarvio.ShellTest
import Tarvio.Ui

// The whole kiosk in its window stack: the start's pairing check, the splash's way to the
// price-check screen and the settings menu's sections.
Item {
    id: root
    width: 1280
    height: 720

    AppWidget {
        id: app
        anchors.fill: parent
        kiosk: ShellTest.kiosk
        comecar: false
    }

TestCase {
    id: testCase
    name: "Telas"
    when: windowShown

    function topo() {
        return app.pilha.currentItem ? app.pilha.currentItem.path : "";
    }

    function cleanup() {
        ShellTest.desparear();
    }

    // Paired, the start opens the splash and then the price-check screen; unpaired, the
    // pairing screen, and nothing after it.
    function test_inicio_data() {
        return [{
                "tag": "pareado",
                "pareado": true,
                "primeira": "/",
                "depois": "/home/"
            }, {
                "tag": "sem vinculação",
                "pareado": false,
                "primeira": "/vinculacao/",
                "depois": "/vinculacao/"
            }];
    }
    function test_inicio(data) {
        if (data.pareado)
            ShellTest.parear(3);
        else
            ShellTest.desparear();
        ShellTest.voltarAoInicio();
        tryVerify(() => testCase.topo() === data.primeira, 5000);
        tryVerify(() => testCase.topo() === data.depois && !app.pilha.busy, 6000);
        compare(app.pilha.depth, 1);
        verify(app.pilha.currentItem.screen !== null, "the screen was built");
    }

    function findScreen(item, typeName) {
        if (!item)
            return null;
        if (String(item).startsWith(typeName))
            return item;
        for (let i = 0; i < item.children.length; ++i) {
            const found = findScreen(item.children[i], typeName);
            if (found)
                return found;
        }
        return null;
    }

    // The settings menu opens on the customisation and shows each rail entry's section in
    // its content area.
    function test_secoesDoMenu_data() {
        return [{
                "tag": "customizacao",
                "entrada": 1,
                "screen": "CustomizacaoPage"
            }, {
                "tag": "empresa vinculada",
                "entrada": 2,
                "screen": "EmpresaVinculadaPage"
            }, {
                "tag": "códigos não encontrados",
                "entrada": 4,
                "screen": "CodigosNaoEncontradosPage"
            }, {
                "tag": "diagnóstico",
                "entrada": 5,
                "screen": "DiagnosticoPage"
            }];
    }
    function test_secoesDoMenu(data) {
        ShellTest.parear(3);
        ShellTest.substituir(Navegacao.Configuracao);
        tryVerify(() => findScreen(app.pilha.currentItem, "ConfiguracaoPage") !== null, 5000);
        const menu = findScreen(app.pilha.currentItem, "ConfiguracaoPage");
        tryVerify(() => findScreen(menu, "CustomizacaoPage") !== null, 5000);
        menu.controller.selecionar(data.entrada);
        tryVerify(() => findScreen(findChild(menu, "secoes").currentItem, data.screen) !== null,
                  5000, "the content area shows " + data.screen);
    }

    // Pictures of the settings menu with its first section, for a person to look at.
    function test_renderConfiguracao_data() {
        return [{
                "tag": "1920x1080",
                "w": 1920,
                "h": 1080
            }, {
                "tag": "1366x768",
                "w": 1366,
                "h": 768
            }, {
                "tag": "1024x768",
                "w": 1024,
                "h": 768
            }, {
                "tag": "620x400",
                "w": 620,
                "h": 400
            }];
    }
    function test_renderConfiguracao(data) {
        const dir = ShellTest.renderDir();
        if (dir === "")
            skip("TARVIO_RENDER_DIR not set");
        ShellTest.parear(3);
        ShellTest.redimensionar(app, data.w, data.h);
        root.width = data.w;
        root.height = data.h;
        tryCompare(app, "width", data.w);
        ShellTest.substituir(Navegacao.Configuracao);
        tryVerify(() => findScreen(app.pilha.currentItem, "CustomizacaoPage") !== null, 5000);
        tryVerify(() => !app.pilha.busy && app.pilha.currentItem.opacity === 1, 5000);
        wait(500);
        waitForRendering(app);
        grabImage(app).save(dir + "/configuracao-" + data.tag + ".png");
    }

    // Pictures of the splash with the logo faded in, for the screen documentation.
    function test_renderSplash_data() {
        return [{
                "tag": "1920x1080",
                "w": 1920,
                "h": 1080
            }, {
                "tag": "620x400",
                "w": 620,
                "h": 400
            }];
    }
    function test_renderSplash(data) {
        const dir = ShellTest.renderDir();
        if (dir === "")
            skip("TARVIO_RENDER_DIR not set");
        ShellTest.parear(3);
        ShellTest.voltarAoInicio();
        tryVerify(() => testCase.topo() === "/" && app.pilha.currentItem.screen, 5000);
        const logo = findChild(app.pilha.currentItem.screen, "logo");
        verify(logo);
        tryCompare(app.Window.window, "visibility", Window.FullScreen);
        ShellTest.redimensionar(app, data.w, data.h);
        root.width = data.w;
        root.height = data.h;
        tryCompare(app, "width", data.w);
        tryCompare(app.Window.window, "width", data.w);
        tryVerify(() => logo.opacity === 1, 4000);
        waitForRendering(app);
        grabImage(app).save(dir + "/splash-" + data.tag + ".png");
        tryVerify(() => testCase.topo() === "/home/", 6000);
    }
}
}
