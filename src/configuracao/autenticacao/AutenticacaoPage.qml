pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tarvio.Ui
import Tarvio.Configuracao

// Settings password: four digits typed on the keypad (or the keyboard), checked by the
// management system; the screen gives up after 15 seconds.
FocusScope {
    id: page

    required property AutenticacaoController controller
    property int tempoLimiteMs: 15000
    readonly property color corPrimaria: AppController.customizacao.corPrimaria
    // Exposed for tests: how far the time-out bar has run (0 to 1).
    readonly property alias progressoTempo: barraTempo.progresso
    readonly property alias tremendo: tremor.running

    focus: true

    Component.onCompleted: {
        if (controller)
            controller.iniciar();
        forceActiveFocus();
        tempoAnimacao.start();
    }

    Connections {
        target: page.controller
        function onSenhaRecusada() {
            if (linhaCirculos.visible)
                tremor.restart();
        }
    }

    // Physical keyboard: digits on key-down, Backspace on release or auto-repeat.
    Keys.onPressed: event => {
        if (event.isAutoRepeat) {
            if (event.key === Qt.Key_Backspace) {
                page.controller.apagarDigito();
                event.accepted = true;
            }
            return;
        }
        if (event.text.length === 1 && event.text >= "0" && event.text <= "9") {
            page.controller.digitarSenha(event.text);
            event.accepted = true;
        }
    }
    Keys.onReleased: event => {
        if (event.key === Qt.Key_Backspace && !event.isAutoRepeat) {
            page.controller.apagarDigito();
            event.accepted = true;
        }
    }

    Rectangle {
        anchors.fill: parent
        color: page.corPrimaria
    }

    // Left half: logo, prompt, circles and the time-out bar.
    Item {
        id: metadeEsquerda
        width: parent.width / 2
        height: parent.height

        Rectangle {
            id: cartao
            objectName: "cartao"
            anchors.fill: parent
            anchors.margins: 8
            radius: 12
            color: "white"
            clip: true

            ToolButton {
                id: botaoVoltar
                objectName: "botaoVoltar"
                x: 8
                y: 8
                // The arrow is 6% of the card; the touch area around it a finger's size.
                width: Math.max(48, cartao.width * 0.06 + 16)
                height: width
                onClicked: page.controller.voltar()
                contentItem: Item {
                    IconeConfiguracao {
                        anchors.centerIn: parent
                        nome: "voltar"
                        tamanho: Math.max(18, cartao.width * 0.06)
                        cor: Theme.textColor
                    }
                }
            }

            Image {
                id: logo
                objectName: "logo"
                anchors.horizontalCenter: parent.horizontalCenter
                y: 40
                // The picture is sized by its height; the card's whole width leaves the
                // wide logo room to reach it.
                height: cartao.width * 0.25
                width: cartao.width
                fillMode: Image.PreserveAspectFit
                source: "qrc:/assets/images/icons/logo_app.png"
            }

            ColumnLayout {
                id: coluna
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.leftMargin: 24
                anchors.rightMargin: 24
                // Centred, but never over the logo on short windows.
                y: Math.max(logo.y + logo.height + 8, (cartao.height - implicitHeight) / 2)
                spacing: 0

                Item {
                    Layout.preferredHeight: 20
                }
                Text {
                    objectName: "linhaErro"
                    Layout.fillWidth: true
                    visible: page.controller.mensagemErro !== ""
                    textFormat: Text.PlainText
                    text: page.controller.mensagemErro
                    horizontalAlignment: Text.AlignHCenter
                    font: Theme.titleLarge
                    color: Theme.error
                }
                Text {
                    objectName: "linhaPrompt"
                    Layout.fillWidth: true
                    visible: page.controller.mensagemErro === ""
                    text: "Digite a senha de acesso"
                    horizontalAlignment: Text.AlignHCenter
                    font: Theme.titleLarge
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: 10
                    color: Theme.textColor
                }
                Item {
                    Layout.preferredHeight: 8
                }
                Text {
                    objectName: "linhaAplicativo"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    textFormat: Text.StyledText
                    font: Theme.bodyMedium
                    color: Theme.textColor
                    text: "Senha configurada no <span style=\"font-weight:600\">"
                          + page.controller.vinculacao.nomeAplicativo
                          .replace(/&/g, "&amp;").replace(/</g, "&lt;") + "</span>"
                }
                Item {
                    Layout.preferredHeight: 20
                }
                Item {
                    Layout.fillWidth: true
                    Layout.preferredHeight: linhaCirculos.height

                    Row {
                        id: linhaCirculos
                        objectName: "linhaCirculos"
                        // The four circles share the row's whole width.
                        width: parent.width
                        x: (parent.width - width) / 2 + tremor.deslocamento
                        spacing: 8

                        Repeater {
                            model: 4
                            CirculoSenhaWidget {
                                required property int index
                                objectName: "circulo" + index
                                width: (linhaCirculos.width - 3 * 8) / 4
                                controller: page.controller
                                preenchido: page.controller.senha.length > index
                            }
                        }
                    }
                }
                Item {
                    Layout.preferredHeight: 20
                }
                Rectangle {
                    id: barraTempo
                    objectName: "barraTempo"
                    property real progresso: 0
                    Layout.alignment: Qt.AlignHCenter
                    Layout.preferredWidth: cartao.width / 2
                    Layout.preferredHeight: 7
                    radius: 10
                    color: "#E0E0E0"
                    clip: true

                    Rectangle {
                        width: parent.width * barraTempo.progresso
                        height: parent.height
                        radius: 10
                        color: page.corPrimaria
                    }
                }
            }
        }
    }

    NumberAnimation {
        id: tempoAnimacao
        target: barraTempo
        property: "progresso"
        from: 0
        to: 1
        duration: page.tempoLimiteMs
        onFinished: page.controller.voltar()
    }

    // Three swings of 6 units in half a second.
    NumberAnimation {
        id: tremor
        property real t: 0
        readonly property real deslocamento: running ? 6 * Math.sin(2 * Math.PI * 3 * t) : 0
        target: tremor
        property: "t"
        from: 0
        to: 1
        duration: 500
        easing.type: Easing.Linear
        onFinished: t = 0
    }

    // Right half: the keypad, 3 x 4 square keys as wide as 70% of the height.
    Item {
        id: metadeDireita
        x: parent.width / 2
        width: parent.width / 2
        height: parent.height

        Grid {
            id: teclado
            objectName: "teclado"
            readonly property real lado: Math.min(metadeDireita.height * 0.7, metadeDireita.width) / 3
            anchors.centerIn: parent
            columns: 3
            spacing: 0

            Repeater {
                model: ["1", "2", "3", "4", "5", "6", "7", "8", "9", "", "0", "apagar"]

                Item {
                    id: celula
                    required property string modelData
                    width: teclado.lado
                    height: teclado.lado

                    AbstractButton {
                        id: tecla
                        objectName: celula.modelData === "apagar" ? "teclaApagar"
                                                                  : "tecla" + celula.modelData
                        anchors.fill: parent
                        visible: celula.modelData !== ""
                        focusPolicy: Qt.NoFocus
                        onClicked: {
                            if (celula.modelData === "apagar")
                                page.controller.apagarDigito();
                            else
                                page.controller.digitarSenha(celula.modelData);
                        }
                        background: Rectangle {
                            radius: width / 2
                            color: "white"
                            opacity: tecla.pressed ? 0.25 : (tecla.hovered ? 0.1 : 0)
                            Behavior on opacity {
                                NumberAnimation {
                                    duration: 150
                                }
                            }
                        }
                        contentItem: Item {
                            Text {
                                objectName: "textoTecla"
                                anchors.fill: parent
                                visible: celula.modelData !== "apagar"
                                textFormat: Text.PlainText
                                text: celula.modelData
                                color: "white"
                                font.family: Theme.fontFamily
                                // Smaller only on keys too small to hold the digit.
                                font.pixelSize: Math.min(70, teclado.lado * 0.75)
                                horizontalAlignment: Text.AlignHCenter
                                verticalAlignment: Text.AlignVCenter
                            }
                            IconeConfiguracao {
                                anchors.centerIn: parent
                                visible: celula.modelData === "apagar"
                                nome: "chevron"
                                tamanho: Math.min(60, teclado.lado * 0.65)
                                cor: "white"
                            }
                        }
                    }
                }
            }
        }
    }
}
