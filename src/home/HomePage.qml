import QtQuick
import Tarvio.Home
import Tarvio.Ui

// The price-check screen: collects what the barcode scanner types, looks each code up and
// shows the loading, idle or product view. A long press opens the settings.
FocusScope {
    id: page

    required property HomeController controller
    // Characters typed by the scanner since its last Enter.
    property string codigoLido: ""
    readonly property bool mostrandoProduto: controller !== null && controller.produto !== null
                                             && controller.mostrarProduto

    focus: true

    // Keys reach here whenever the scanner holds the focus: also under this screen's error
    // dialog, which leaves the keyboard to it. A dialog that takes keys (the server check
    // and address) has them until it starts to close; from then on they are the scanner's.
    function teclaPressionada(event) {
        // The scanner types key downs only; a held key does not repeat into the code.
        if (event.isAutoRepeat || !controller) {
            event.accepted = false;
            return;
        }
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            event.accepted = true;
            buscarProduto();
            return;
        }
        if (event.key === Qt.Key_Escape && controller.erroAberto) {
            event.accepted = true;
            controller.fecharErro();
            return;
        }
        const t = event.text;
        // The group separator (ASCII 29) between the fields of a GS1 2D code: a scanner in
        // keyboard mode sends it as Ctrl+], which may arrive with or without its text. With
        // the PC set to the Brazilian ABNT2 layout the same key is "[", so it arrives as
        // Ctrl+[ (ESC as text); the Escape key itself is not it.
        const ctrl = (event.modifiers & Qt.ControlModifier) !== 0;
        if (t === "\u001d" || (ctrl && (event.key === Qt.Key_BracketRight
                                         || event.key === Qt.Key_BracketLeft))
                || (t === "\u001b" && event.key !== Qt.Key_Escape)) {
            codigoLido += "\u001d";
            event.accepted = true;
            return;
        }
        // Any other character, control characters included: a code with one inside is a
        // garbled read, refused as a whole rather than looked up without it (which could
        // find another product).
        if (t.length > 0) {
            codigoLido += t;
            event.accepted = true;
            return;
        }
        // F11 and other keys without a character go on to the root.
        event.accepted = false;
    }

    // One scan, one code: the code is taken at its Enter and the buffer is empty before
    // the lookup starts, so keys typed while it runs begin the next code.
    function buscarProduto() {
        const codigo = codigoLido;
        codigoLido = "";
        controller.buscarCodigoLido(codigo);
    }

    MouseArea {
        objectName: "longPress"
        anchors.fill: parent
        enabled: page.controller !== null && !page.controller.loading
        pressAndHoldInterval: 500
        onPressAndHold: page.controller.abrirConfiguracoes()
    }

    Item {
        id: scanner

        objectName: "scanner"
        anchors.fill: parent
        focus: true
        Keys.onPressed: event => page.teclaPressionada(event)

        Loader {
            id: view

            anchors.fill: parent
            sourceComponent: !page.controller || page.controller.loading ? loadingView
                             : page.mostrandoProduto ? produtoView : idleView
        }
    }

    Component {
        id: loadingView

        LoadingWidget {
            mensagem: ""
        }
    }

    Component {
        id: idleView

        HomeWidget {
            controller: page.controller
        }
    }

    Component {
        id: produtoView

        HomeProdutoWidget {
            controller: page.controller
            produto: page.controller.produto
        }
    }

    // The demonstration field may have held the focus in a view that is gone.
    onMostrandoProdutoChanged: scanner.forceActiveFocus()

    Component.onCompleted: {
        scanner.forceActiveFocus();
        if (controller)
            controller.carregar();
    }
    Component.onDestruction: {
        if (controller)
            controller.dispose();
    }
}
