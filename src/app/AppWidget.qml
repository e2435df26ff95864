import QtQuick
import Tarvio
import Tarvio.Modular
import Tarvio.Ui

// The root view: the route host of the module tree, the dialogs and toasts above it, and
// the F11 full-screen toggle, which sees every key after the focused screen has.
FocusScope {
    id: root

    property alias initialPath: host.initialPath
    property alias shortcut: shortcut
    readonly property alias routeHost: host

    Keys.onPressed: event => {
        shortcut.handleKeypress(event.key, true, event.isAutoRepeat);
        event.accepted = false;
    }
    Keys.onReleased: event => {
        shortcut.handleKeypress(event.key, false, event.isAutoRepeat);
        event.accepted = false;
    }

    ShortcutCustom {
        id: shortcut
        // Starts as the splash leaves the window: full screen, unless started --windowed.
        window: root.Window.window
        onAviso: mensagem => Dialogs.toast(mensagem)
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.pageBackground
    }

    RouteHost {
        id: host
        anchors.fill: parent
        focus: true
    }

    DialogHost {
        anchors.fill: parent
        z: 100
    }

    Component.onCompleted: AppController.carregar()
}
