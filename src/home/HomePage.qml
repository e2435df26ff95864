import QtQuick
import Tarvio.Home
import Tarvio.Ui

// The price-check screen: collects what the barcode scanner types, looks each code up and
// shows the loading, idle or product view. A long press opens the settings.
FocusScope {
    id: page

    required property HomeController controller
    // Characters typed by the scanner since its last Enter.
    readonly property string codigoLido: controller ? controller.codigoLido : ""
    readonly property bool mostrandoProduto: controller !== null && controller.produto !== null
                                             && controller.mostrarProduto

    focus: true

    // Keys reach here whenever the scanner holds the focus: also under this screen's error
    // dialog, which leaves the keyboard to it. A dialog that takes keys (the server check
    // and address) has them until it starts to close; from then on they are the scanner's.
    // The controller reads the scanner's keys; F11 and other keys without a character go on
    // to the root.
    function teclaPressionada(event) {
        event.accepted = controller !== null
                && controller.tecla(event.key, event.modifiers, event.text);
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

    // The views reach the page by id: Qt 6.4's Loader refuses to build the components of a
    // "Bound" file, which is what would let the QML tooling see these ids.
    // qmllint disable unqualified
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
    // qmllint enable unqualified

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
