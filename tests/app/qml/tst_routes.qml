import QtQuick
import QtTest
import Tarvio
import Tarvio.Modular
import Tarvio.ShellTest

// The whole kiosk under the real module tree: the guard of "/" and the splash's way to
// the price-check screen.
Item {
    id: root
    width: 1280
    height: 720

    AppWidget {
        id: app
        anchors.fill: parent
        initialPath: ""
    }

TestCase {
    id: testCase
    name: "Routes"
    property var pushed: null
    when: windowShown

    function cleanup() {
        ShellTest.desparear();
    }

    function test_guard_data() {
        return [{
                "tag": "/",
                "path": "/"
            }, {
                "tag": "/home/",
                "path": "/home/"
            }, {
                "tag": "settings",
                "path": "/home/autenticacao/configuracao/customizacao"
            }];
    }
    function test_guard(data) {
        ShellTest.desparear();
        Modular.navigate("/vinculacao/");
        tryCompare(Modular, "currentPath", "/vinculacao/");
        Modular.navigate("/nada");
        tryCompare(Modular, "currentPath", "/nada");
        Modular.navigate(data.path);
        tryCompare(Modular, "currentPath", "/vinculacao/");
        tryVerify(() => app.routeHost.currentPage && app.routeHost.currentPage.screen !== null);
        compare(app.routeHost.currentPage.path, "/vinculacao/");
    }

    // A route opened on top hands its result to the caller's then() when it is popped.
    function test_pushResult() {
        ShellTest.desparear();
        Modular.navigate("/nada");
        tryCompare(Modular, "currentPath", "/nada");
        testCase.pushed = null;
        Modular.push("/vinculacao/", "argumento").then(r => testCase.pushed = r);
        tryCompare(Modular, "currentPath", "/vinculacao/");
        compare(app.routeHost.pages.length, 2);
        Modular.pop("feito");
        tryCompare(testCase, "pushed", "feito");
        compare(Modular.currentPath, "/nada");
        tryCompare(app.routeHost.pages, "length", 1);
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

    // The settings menu shows its child route's screen inside its own outlet.
    function test_settingsOutlet_data() {
        return [{
                "tag": "customizacao",
                "path": "/home/autenticacao/configuracao/customizacao",
                "screen": "CustomizacaoPage"
            }, {
                "tag": "vinculacaoConfig",
                "path": "/home/autenticacao/configuracao/vinculacaoConfig",
                "screen": "EmpresaVinculadaPage"
            }];
    }
    function test_settingsOutlet(data) {
        ShellTest.parear(3);
        Modular.navigate(data.path);
        tryVerify(() => app.routeHost.currentPage && findScreen(app.routeHost.currentPage, "ConfiguracaoPage"), 5000);
        const menu = findScreen(app.routeHost.currentPage, "ConfiguracaoPage");
        tryVerify(() => findScreen(menu, data.screen) !== null, 5000, "the outlet shows " + data.screen);
    }

    // With the demonstration pairing the splash opens, stays about 2.3 s and hands over
    // to the price-check screen.
    function test_splashToHome() {
        ShellTest.parear(3);
        const started = Date.now();
        Modular.navigate("/");
        tryCompare(Modular, "currentPath", "/");
        tryCompare(Modular, "currentPath", "/home/", 6000);
        console.log("splash shown for", Date.now() - started, "ms");
        tryVerify(() => app.routeHost.currentPage && app.routeHost.currentPage.path === "/home/");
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
        Modular.navigate("/vinculacao/");
        tryCompare(Modular, "currentPath", "/vinculacao/");
        Modular.navigate("/");
        tryCompare(Modular, "currentPath", "/");
        tryVerify(() => app.routeHost.currentPage && app.routeHost.currentPage.screen);
        const logo = findChild(app.routeHost.currentPage.screen, "logo");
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
        tryCompare(Modular, "currentPath", "/home/", 6000);
    }
}
}
