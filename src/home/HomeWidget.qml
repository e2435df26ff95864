import QtQuick
import QtQuick.Controls.Basic
import Tarvio.Core
import Tarvio.Home
import Tarvio.Ui

// The idle view: the banners above a bar with the prompt, the not-found notice or the
// missing-internet warning; with a demonstration pairing also a way into the settings and
// a field for typing a code.
Item {
    id: root

    required property HomeController controller

    readonly property CustomizacaoStore customizacao: AppController.customizacao
    readonly property bool temBanner: controller.quantidadeImagens > 0
    // The price source failed several lookups in a row: the kiosk retries by itself and the
    // prompt returns when it answers.
    readonly property bool semServidor: Saude.fonteIndisponivel
    readonly property bool alerta: controller.mostrarMensagem || !controller.isConnected
                                   || semServidor
    readonly property color fundo: alerta ? Theme.error : customizacao.corPrimaria
    readonly property string texto: controller.mostrarMensagem ? controller.mensagem
                                    : !controller.isConnected ? "SEM CONEXÃO COM A INTERNET"
                                    : semServidor ? "SEM CONEXÃO COM O SERVIDOR"
                                    : "PASSE O PRODUTO"
    readonly property bool demonstracao: controller.vinculacao !== null
                                         && controller.vinculacao.isMock
    // The demonstration controls sit at the bottom edge. Under banners the bar is there
    // too: the controls then get a strip of their own below it, taken from the banners'
    // height, so they cover neither the prompt nor a banner. Without banners the bar is in
    // the middle and the bottom edge is free.
    readonly property real faixaDemonstracao: demonstracao && temBanner ? 64 : 0
    // Notices (the F11 one as the screen opens) go above the prompt's bar when it lies at
    // the bottom, and above the demonstration controls.
    readonly property real margemAviso: temBanner ? barra.height + faixaDemonstracao + 16
                                                  : demonstracao ? 72 : 50

    onMargemAvisoChanged: Dialogs.reserveToastBottomMargin(root, margemAviso)
    Component.onCompleted: Dialogs.reserveToastBottomMargin(root, margemAviso)
    Component.onDestruction: Dialogs.releaseToastBottomMargin(root)

    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(root.fundo.r, root.fundo.g, root.fundo.b, 0.92)
    }

    Column {
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width

        BannerCarousel {
            objectName: "carousel"
            visible: root.temBanner
            width: parent.width
            height: root.height - barra.height - root.faixaDemonstracao
            imagens: root.controller.imagens
            intervalo: root.customizacao.tempoImagem
        }

        Rectangle {
            id: barra

            objectName: "barra"
            width: parent.width
            height: root.height * (root.temBanner ? 0.20 : 0.35)
            color: root.alerta ? Theme.error : root.customizacao.corPrimaria

            FitBox {
                anchors.fill: parent

                Item {
                    width: mensagem.implicitWidth + 128
                    height: mensagem.implicitHeight

                    Text {
                        id: mensagem

                        objectName: "mensagem"
                        x: 64
                        textFormat: Text.PlainText
                        text: root.texto
                        font: Theme.displayLarge
                        color: root.alerta ? Theme.white : root.customizacao.corSecundaria
                    }
                }
            }
        }

        Item {
            width: parent.width
            height: root.faixaDemonstracao
        }
    }

    Loader {
        active: root.demonstracao
        anchors.fill: parent

        // The field and button reach the widget by id: Qt 6.4's Loader refuses to build the
        // components of a "Bound" file, which is what would let the QML tooling see these ids.
        // qmllint disable unqualified
        sourceComponent: Item {
            Button {
                id: configuracoes

                objectName: "configuracoes"
                anchors.left: parent.left
                anchors.bottom: parent.bottom
                anchors.leftMargin: 8
                anchors.bottomMargin: 8
                text: "Configurações"
                font: Theme.bodyLarge
                implicitHeight: 48
                leftPadding: 24
                rightPadding: 24
                contentItem: Text {
                    textFormat: Text.PlainText
                    text: configuracoes.text
                    font: configuracoes.font
                    color: root.customizacao.corSecundaria
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                background: Rectangle {
                    radius: height / 2
                    color: configuracoes.down ? Qt.darker(Theme.primary, 1.2) : Theme.primary
                }
                onClicked: root.controller.irParaConfiguracoes()
            }

            TextField {
                id: codigo

                objectName: "codigoBarras"
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 8
                width: 200
                implicitHeight: 48
                placeholderText: "Código de barras"
                placeholderTextColor: Theme.onSurfaceVariant
                inputMethodHints: Qt.ImhDigitsOnly
                font: Theme.bodyLarge
                color: Theme.textColor
                background: Rectangle {
                    radius: 4
                    color: root.customizacao.corSecundaria
                    border.width: codigo.activeFocus ? 2 : 1
                    border.color: codigo.activeFocus ? Theme.primary : Theme.outline
                }
                onAccepted: root.controller.buscarProdutoDigitado(codigo.text)
            }
        }
        // qmllint enable unqualified
    }
}
