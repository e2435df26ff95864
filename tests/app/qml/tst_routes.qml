import QtQuick
import QtTest
import Tarvio
import Tarvio.Modular
import Tarvio.ShellTest

// The whole kiosk under the real module tree: the guard of "/" and the splash's way to
// the price-check screen.
TestCase {
    id: testCase
    name: "Routes"
    width: 1280
    height: 720
    when: windowShown

    AppWidget {
        id: app
        anchors.fill: parent
        initialPath: ""
    }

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
}
