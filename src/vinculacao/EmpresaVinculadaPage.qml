import QtQuick
import QtQuick.Controls.Basic
import Tarvio.Core
import Tarvio.Ui
import Tarvio.Vinculacao

// Settings page of the pairing: company, management system, the store server's address
// (only for a store server), the version, and unpairing.
Item {
    id: root

    required property EmpresaVinculadaController controller
    readonly property VinculacaoStore vinculacao: root.controller ? root.controller.vinculacao : null
    readonly property color corPrimaria: AppController.customizacao.corPrimaria
    readonly property color verdeClaro: "#E8F5E9"
    readonly property color verdeEscuro: "#1B5E20"

    // After the first frame: read the pairing, then fill the two fields from it.
    // qmllint disable type
    // (the QML tooling of this Qt describes Qt.callLater as a value, not a method)
    Component.onCompleted: Qt.callLater(() => {
        if (root.controller)
            root.controller.carregar();
    })
    // qmllint enable type

    Connections {
        target: root.controller

        function onCarregado() {
            campoServidor.text = root.vinculacao ? root.vinculacao.host : "";
            campoPorta.text = root.vinculacao ? root.vinculacao.porta : "";
        }
    }

    // Outlined button that shows a spinner instead of its label while the test runs.
    // Tarvio.Ui's LoadingButton fails to load on Qt 6.4 (its `action` property clashes
    // with Button's FINAL one); this is the same look until it is fixed there.
    component BotaoCarregando: Button {
        id: botao

        property bool loading: false
        readonly property color corPrimaria: AppController.customizacao.corPrimaria

        enabled: !botao.loading
        implicitWidth: 200
        implicitHeight: 48
        font: Theme.bodyMedium

        contentItem: Item {
            Text {
                anchors.centerIn: parent
                textFormat: Text.PlainText
                text: botao.text
                font: botao.font
                color: botao.corPrimaria
                opacity: botao.loading ? 0 : 1

                Behavior on opacity {
                    NumberAnimation {
                        duration: 150
                    }
                }
            }

            CircularProgressWidget {
                anchors.centerIn: parent
                size: 20
                color: botao.corPrimaria
                opacity: botao.loading ? 1 : 0
                visible: opacity > 0

                Behavior on opacity {
                    NumberAnimation {
                        duration: 150
                    }
                }
            }
        }

        background: Rectangle {
            radius: height / 2
            color: botao.down ? Qt.rgba(botao.corPrimaria.r, botao.corPrimaria.g, botao.corPrimaria.b, 0.12) : "transparent"
            border.width: 1
            border.color: botao.loading ? Theme.grey100 : botao.corPrimaria
        }
    }

    component CampoServidor: Column {
        id: campoRoot

        property string rotulo
        property alias text: entrada.text
        property alias entrada: entrada
        readonly property color corPrimaria: AppController.customizacao.corPrimaria

        spacing: 6

        Text {
            textFormat: Text.PlainText
            text: campoRoot.rotulo
            font.family: Theme.titleMedium.family
            font.pixelSize: Theme.titleMedium.pixelSize
            font.weight: Font.Medium
            color: Theme.textColor
        }

        TextField {
            id: entrada

            width: campoRoot.width
            font: Theme.bodyLarge
            color: Theme.textColor
            selectByMouse: true
            implicitHeight: 48
            leftPadding: 14
            rightPadding: 14
            topPadding: 12
            bottomPadding: 12

            background: Rectangle {
                radius: 10
                color: Theme.grey200
                border.width: entrada.activeFocus ? 2 : 0
                border.color: campoRoot.corPrimaria
            }
        }

        Text {
            objectName: "obrigatorio"
            leftPadding: 14
            text: "* Campo obrigatório"
            visible: entrada.text.trim() === ""
            font: Theme.bodySmall
            color: Theme.error
        }
    }

    CenterBox {
        anchors.fill: parent
        padding: 16

        Flickable {
            id: rolagem

            implicitHeight: coluna.implicitHeight
            height: parent ? parent.height : implicitHeight
            contentWidth: width
            contentHeight: coluna.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds

            Column {
                id: coluna

                width: rolagem.width
                spacing: 16

                Text {
                    objectName: "nomeEmpresa"
                    width: parent.width
                    textFormat: Text.PlainText
                    text: root.vinculacao ? root.vinculacao.nomeEmpresa : ""
                    font: Theme.titleLarge
                    color: Theme.textColor
                    wrapMode: Text.WordWrap
                }

                Rectangle {
                    width: parent.width
                    height: 56
                    radius: 10
                    color: root.verdeClaro

                    // Cloud with a check mark.
                    Canvas {
                        id: iconeNuvem

                        x: 16
                        anchors.verticalCenter: parent.verticalCenter
                        width: 28
                        height: 28
                        onPaint: {
                            const ctx = getContext("2d");
                            ctx.reset();
                            ctx.fillStyle = root.verdeEscuro;
                            ctx.beginPath();
                            ctx.arc(9, 16, 6, Math.PI * 0.5, Math.PI * 1.5);
                            ctx.arc(14, 10, 7, Math.PI, Math.PI * 2);
                            ctx.arc(20, 16, 6, Math.PI * 1.5, Math.PI * 0.5);
                            ctx.closePath();
                            ctx.fill();
                            ctx.strokeStyle = root.verdeClaro;
                            ctx.lineWidth = 2;
                            ctx.lineCap = "round";
                            ctx.beginPath();
                            ctx.moveTo(10, 15);
                            ctx.lineTo(13, 18);
                            ctx.lineTo(19, 12);
                            ctx.stroke();
                        }
                    }

                    Text {
                        objectName: "vinculadoAo"
                        anchors.left: iconeNuvem.right
                        anchors.leftMargin: 12
                        anchors.right: botaoDesvincular.left
                        anchors.rightMargin: 8
                        anchors.verticalCenter: parent.verticalCenter
                        textFormat: Text.PlainText
                        text: "Vinculado ao " + (root.vinculacao ? root.vinculacao.nomeAplicativo : "")
                        font.family: Theme.fontFamily
                        font.pixelSize: 16
                        font.weight: Font.Medium
                        color: root.verdeEscuro
                        elide: Text.ElideRight
                    }

                    // Unpair: a broken link, and its name.
                    AbstractButton {
                        id: botaoDesvincular

                        objectName: "botaoDesvincular"
                        anchors.right: parent.right
                        anchors.rightMargin: 8
                        anchors.verticalCenter: parent.verticalCenter
                        width: 44 + rotuloDesvincular.implicitWidth + 16
                        height: 48
                        onClicked: root.controller.confirmarDesvincular()

                        background: Rectangle {
                            radius: 24
                            color: root.verdeEscuro
                            opacity: botaoDesvincular.down ? 0.16 : (botaoDesvincular.hovered ? 0.08 : 0)
                        }

                        contentItem: Item {
                            Canvas {
                                x: 4
                                y: 4
                                width: 40
                                height: 40
                                onPaint: {
                                    const ctx = getContext("2d");
                                    ctx.reset();
                                    ctx.strokeStyle = root.verdeEscuro;
                                    ctx.lineWidth = 2;
                                    ctx.lineCap = "round";
                                    ctx.beginPath();
                                    ctx.moveTo(18, 14);
                                    ctx.lineTo(13, 14);
                                    ctx.arc(13, 20, 6, Math.PI * 1.5, Math.PI * 0.5, true);
                                    ctx.lineTo(18, 26);
                                    ctx.moveTo(22, 14);
                                    ctx.lineTo(27, 14);
                                    ctx.arc(27, 20, 6, Math.PI * 1.5, Math.PI * 0.5, false);
                                    ctx.lineTo(22, 26);
                                    ctx.moveTo(12, 10);
                                    ctx.lineTo(28, 30);
                                    ctx.stroke();
                                }
                            }
                            Text {
                                id: rotuloDesvincular

                                x: 44
                                anchors.verticalCenter: parent.verticalCenter
                                textFormat: Text.PlainText
                                text: "Desvincular"
                                font.family: Theme.fontFamily
                                font.pixelSize: 16
                                font.weight: Font.Medium
                                color: root.verdeEscuro
                            }
                        }
                    }
                }

                // The store server's address, only for a store server.
                Column {
                    objectName: "secaoServidor"
                    width: parent.width
                    spacing: 12
                    visible: root.vinculacao !== null && root.vinculacao.servidorLocal

                    CampoServidor {
                        id: campoServidor

                        objectName: "campoServidor"
                        width: parent.width
                        rotulo: "* Servidor"
                        onTextChanged: {
                            if (root.vinculacao)
                                root.vinculacao.host = campoServidor.text;
                        }
                    }

                    CampoServidor {
                        id: campoPorta

                        objectName: "campoPorta"
                        width: parent.width
                        rotulo: "* Porta"
                        onTextChanged: {
                            if (root.vinculacao)
                                root.vinculacao.porta = campoPorta.text;
                        }
                    }

                    Flow {
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: Math.min(parent.width, botaoTestar.width + botaoSalvar.width + spacing)
                        spacing: 16

                        BotaoCarregando {
                            id: botaoTestar

                            objectName: "botaoTestar"
                            text: "Testar conexão"
                            loading: root.controller ? root.controller.testandoConexao : false
                            onClicked: root.controller.testar()
                        }

                        // As tall as the test button beside it: a finger's size.
                        Item {
                            width: 200
                            height: botaoTestar.height

                            Button {
                                id: botaoSalvar

                                objectName: "botaoSalvar"
                                text: "Salvar"
                                width: 200
                                height: 48
                                anchors.centerIn: parent
                                onClicked: root.controller.salvar()

                                contentItem: Text {
                                    textFormat: Text.PlainText
                                    text: botaoSalvar.text
                                    font: Theme.bodyMedium
                                    color: "white"
                                    horizontalAlignment: Text.AlignHCenter
                                    verticalAlignment: Text.AlignVCenter
                                }

                                background: Rectangle {
                                    radius: height / 2
                                    color: botaoSalvar.down ? Qt.darker(root.corPrimaria, 1.15) : root.corPrimaria
                                }
                            }
                        }
                    }
                }

                Rectangle {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: versao.implicitWidth + 24
                    height: versao.implicitHeight + 12
                    radius: 8
                    color: Theme.grey200

                    Text {
                        id: versao

                        objectName: "versao"
                        anchors.centerIn: parent
                        textFormat: Text.PlainText
                        text: "Versão: " + (root.controller ? root.controller.version : "")
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.bodySmall.pixelSize
                        font.weight: Font.Medium
                        color: Theme.textColor
                    }
                }
            }
        }
    }
}
