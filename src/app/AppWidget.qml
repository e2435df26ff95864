pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Tarvio.App
import Tarvio.Ui

// The root view: the stack of screens the navigator drives, the dialogs and toasts above
// it, and the F11 full-screen toggle, which sees every key after the focused screen has.
FocusScope {
    id: root

    required property Kiosk kiosk
    // Opens the first screen (after the pairing check) as it appears; tests of one screen
    // open theirs themselves.
    property bool comecar: true
    property alias shortcut: shortcut
    readonly property alias pilha: pilha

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

    Component {
        id: pagina
        PaginaDaPilha {
            kiosk: root.kiosk
        }
    }

    StackView {
        id: pilha

        // The entry of the screen that opens now: a fade for the password, settings, crop
        // and pairing screens, a short growth with the fade for the others.
        property bool fade: false
        readonly property int duracao: 300

        anchors.fill: parent
        focus: true

        function entrar(aberta, substitui) {
            fade = aberta.fadeIn;
            const propriedades = {
                "aberta": aberta
            };
            if (substitui && depth > 0)
                replace(null, pagina, propriedades);
            else
                push(pagina, propriedades);
            root.focarTopoDepois();
        }

        pushEnter: entrada
        replaceEnter: entrada
        // The screen left below stays on view until the new one is in.
        pushExit: Transition {
            PauseAnimation {
                duration: pilha.duracao + 50
            }
        }
        replaceExit: Transition {
            PauseAnimation {
                duration: pilha.duracao + 50
            }
        }
        popEnter: Transition {}
        popExit: Transition {
            NumberAnimation {
                property: "opacity"
                to: 0
                duration: 150
            }
        }

        Transition {
            id: entrada
            NumberAnimation {
                property: "opacity"
                from: 0
                to: 1
                duration: pilha.duracao
                easing.type: pilha.fade ? Easing.Linear : Easing.OutCubic
            }
            NumberAnimation {
                property: "scale"
                from: pilha.fade ? 1 : 0.92
                to: 1
                duration: pilha.duracao
                easing.type: Easing.OutCubic
            }
        }
    }

    function contem(ancestral, item) {
        for (let p = item; p; p = p.parent) {
            if (p === ancestral)
                return true;
        }
        return false;
    }

    // The screen on top owns the keyboard (scanner listener, password entry, document
    // field). Whenever the focus lands anywhere else outside a dialog (a dialog that
    // closed hands it to the window, a screen that went away took it along, one below
    // grabbed it), it goes back to the top: a kiosk that stays deaf cannot be used.
    function focarTopo() {
        const topo = pilha.currentItem;
        const w = root.Window.window;
        if (!topo || !w)
            return;
        const item = w.activeFocusItem;
        if (item && (contem(topo, item) || contem(T.Overlay.overlay, item)))
            return;
        topo.forceActiveFocus();
    }

    // Once the change under way has settled, and once for any number of calls meanwhile.
    function focarTopoDepois() {
        // qmllint disable type
        // (the QML tooling of this Qt describes Qt.callLater as a value, not a method)
        Qt.callLater(root.focarTopo);
        // qmllint enable type
    }

    Connections {
        target: root.Window.window
        function onActiveFocusItemChanged() {
            root.focarTopoDepois();
        }
        function onActiveChanged() {
            root.focarTopoDepois();
        }
    }

    Connections {
        target: root.kiosk.navegador
        function onEmpilhada(aberta) {
            pilha.entrar(aberta, false);
        }
        function onSubstituida(aberta) {
            pilha.entrar(aberta, true);
        }
        function onDesempilhada(aberta) {
            pilha.pop();
            root.focarTopoDepois();
        }
    }

    DialogHost {
        anchors.fill: parent
        z: 100
    }

    Component.onCompleted: {
        AppController.carregar();
        if (comecar)
            root.kiosk.iniciar();
    }
}
