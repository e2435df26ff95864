import QtQuick
import QtQuick.Controls
import Tarvio.Core
import Tarvio.Ui
import Tarvio.Configuracao

// One banner as the idle price-check screen would show it: the picture over a strip in
// the highlight colour with "PASSE O PRODUTO" in the text colour.
Rectangle {
    id: tile

    objectName: "imagemTile"
    required property ImagemStore imagem
    // The picture is on the tile; or it cannot be shown.
    readonly property bool pronta: foto.status === Image.Ready
    readonly property bool falhou: foto.status === Image.Error
                                   || (imagem !== null && imagem.arquivo === "")
    signal tocado
    signal excluir

    radius: 16
    color: "#EEEEEE"
    // The colour around the tile: a frame in it rounds the picture's corners off without
    // a shader (the software renderer has none).
    property color corFundo: "white"
    clip: true

    Item {
        id: areaFoto
        width: parent.width
        height: parent.height * 0.8

        // Shimmer until the picture has been decoded.
        Rectangle {
            id: placeholder
            anchors.fill: parent
            visible: foto.status !== Image.Ready && !tile.falhou
            color: "#F5F5F5"
            clip: true

            Rectangle {
                id: brilho
                width: parent.width / 2
                height: parent.height
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop {
                        position: 0
                        color: "#F5F5F5"
                    }
                    GradientStop {
                        position: 0.5
                        color: "#E0E0E0"
                    }
                    GradientStop {
                        position: 1
                        color: "#F5F5F5"
                    }
                }
                NumberAnimation on x {
                    running: placeholder.visible
                    loops: Animation.Infinite
                    from: -brilho.width
                    to: placeholder.width
                    duration: 1200
                }
            }
        }

        // A file that is not a picture (or is gone): said on the tile, which can still be
        // deleted.
        Column {
            objectName: "falhaImagem"
            anchors.centerIn: parent
            width: parent.width - 16
            visible: tile.falhou
            spacing: 4

            ErrorIcon {
                anchors.horizontalCenter: parent.horizontalCenter
                size: Math.min(40, areaFoto.height * 0.3)
                color: Theme.grey600
            }
            Text {
                width: parent.width
                text: "Não foi possível abrir a imagem"
                color: Theme.grey600
                font: Theme.bodyMedium
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 8
                horizontalAlignment: Text.AlignHCenter
            }
        }

        // Read and decoded on Qt Quick's loader thread, never on the screen's.
        Image {
            id: foto
            anchors.centerIn: parent
            // Scaled down to fit, never up.
            width: Math.min(parent.width, implicitWidth)
            height: Math.min(parent.height, implicitHeight)
            fillMode: Image.PreserveAspectFit
            asynchronous: true
            cache: false
            sourceSize.width: 1280
            source: tile.imagem ? tile.imagem.urlArquivo : ""
            opacity: status === Image.Ready ? 1 : 0
            Behavior on opacity {
                NumberAnimation {
                    duration: 300
                    easing.type: Easing.Linear
                }
            }
        }
    }

    Rectangle {
        y: areaFoto.height
        width: parent.width
        height: parent.height - areaFoto.height
        color: AppController.customizacao.corPrimaria

        Text {
            anchors.fill: parent
            anchors.margins: 4
            text: "PASSE O PRODUTO"
            color: AppController.customizacao.corSecundaria
            font: Theme.displayLarge
            fontSizeMode: Text.Fit
            minimumPixelSize: 6
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }

    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        onEntered: tile.imagem.setMostrarOpcaoDeletar(true)
        onExited: tile.imagem.setMostrarOpcaoDeletar(false)
        onClicked: tile.tocado()
    }

    Rectangle {
        anchors.fill: parent
        anchors.margins: -8
        radius: tile.radius + 8
        color: "transparent"
        border.width: 8
        border.color: tile.corFundo
    }

    Rectangle {
        objectName: "opcaoDeletar"
        anchors.fill: parent
        visible: tile.imagem && tile.imagem.mostrarOpcaoDeletar
        color: Qt.rgba(0, 0, 0, 0.5)
        radius: tile.radius

        RoundButton {
            objectName: "botaoDeletar"
            anchors.centerIn: parent
            width: Math.min(90, parent.height * 0.6)
            height: width
            onClicked: tile.excluir()
            background: Rectangle {
                radius: width / 2
                color: "#B71C1C"
            }
            contentItem: Item {
                IconeConfiguracao {
                    anchors.centerIn: parent
                    nome: "lixeira"
                    tamanho: Math.min(50, parent.width * 0.6)
                    cor: "white"
                }
            }
        }
    }
}
