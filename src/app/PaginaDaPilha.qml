pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Tarvio.App

// One screen of the window's stack: builds the screen the navigator opened inside it and
// tells the state dump which one it is while it shows.
FocusScope {
    id: pagina

    required property Kiosk kiosk
    required property TelaAberta aberta
    // Kept as a copy: the screen still shows under its name while it fades out.
    readonly property string path: pagina.caminho
    property string caminho: ""
    readonly property bool telaAberta: true
    property bool closing: false
    property Item screen: null

    StackView.onActivating: closing = false
    StackView.onDeactivating: closing = true
    StackView.onRemoved: closing = true

    Component.onCompleted: {
        caminho = pagina.aberta.caminho;
        screen = pagina.kiosk.criarTela(pagina.aberta, pagina);
        if (screen) {
            screen.width = Qt.binding(() => pagina.width);
            screen.height = Qt.binding(() => pagina.height);
            screen.focus = true;
        } else {
            erro.createObject(pagina, {
                "message": "Não foi possível abrir a tela " + pagina.caminho
            });
        }
    }

    Component {
        id: erro
        TelaIndisponivel {
            width: pagina.width
            height: pagina.height
        }
    }
}
