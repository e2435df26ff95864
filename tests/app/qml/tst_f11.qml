import QtQuick
import QtTest
import Tarvio.App
import Tarvio.ShellTest

TestCase {
    id: testCase
    name: "F11"
    width: 1280
    height: 720
    when: windowShown

    // Stands for whatever is above the root view: it must still see every key.
    Item {
        id: listener
        anchors.fill: parent
        property var keys: []
        Keys.onPressed: event => {
            keys.push(event.key);
            event.accepted = false;
        }

        AppWidget {
            id: app
            anchors.fill: parent
            kiosk: ShellTest.kiosk
            comecar: false
        }
    }

    SignalSpy {
        id: avisos
        target: app.shortcut
        signalName: "aviso"
    }

    // Before any key the handler assumes the full screen the splash turns on.
    function initTestCase() {
        compare(app.shortcut.telaCheia, true);
    }

    function init() {
        app.shortcut.telaCheia = true;
        avisos.clear();
    }

    function test_toggle() {
        app.forceActiveFocus();

        // Right after start the splash has turned full screen on: the first F11 leaves it.
        ShellTest.tecla(app, Qt.Key_F11, true, false);
        compare(app.shortcut.telaCheia, false);
        compare(avisos.count, 0);

        // Holding the key down and letting it go change nothing.
        ShellTest.tecla(app, Qt.Key_F11, true, true);
        ShellTest.tecla(app, Qt.Key_F11, true, true);
        ShellTest.tecla(app, Qt.Key_F11, false, false);
        compare(app.shortcut.telaCheia, false);
        compare(avisos.count, 0);

        // The second press enters full screen again and shows the notice.
        ShellTest.tecla(app, Qt.Key_F11, true, false);
        compare(app.shortcut.telaCheia, true);
        compare(avisos.count, 1);
        compare(avisos.signalArguments[0][0], "Pressione F11 para sair do modo tela cheia");
        tryCompare(app.Window.window, "visibility", Window.FullScreen);

        ShellTest.tecla(app, Qt.Key_F11, false, false);
        ShellTest.tecla(app, Qt.Key_A, true, false);
        compare(app.shortcut.telaCheia, true);
        compare(avisos.count, 1);

        ShellTest.tecla(app, Qt.Key_F11, true, false);
        compare(app.shortcut.telaCheia, false);
        tryVerify(() => app.Window.window.visibility !== Window.FullScreen);
    }

    // F11 is never consumed: an item that listens for keys still gets it.
    function test_eventPassesOn() {
        listener.keys = [];
        app.forceActiveFocus();
        ShellTest.tecla(app, Qt.Key_F11, true, false);
        ShellTest.tecla(app, Qt.Key_F11, true, false);
        compare(listener.keys, [Qt.Key_F11, Qt.Key_F11]);
    }
}
