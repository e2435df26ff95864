pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Tarvio.Ui

// The two colours of the price-check screen, each a swatch that opens the colour picker.
// A Column, not a layout: the swatches wrap to the width, and a layout nested in the
// page's one keeps the height they had before wrapping.
Column {
    id: painel

    // The page owns the picker; the panel only says which colour was tapped.
    signal escolher(bool primaria)

    spacing: 8

    // Side by side whenever each entry keeps room for its lines (wrapped if need be): on a
    // short monitor a second row of swatches pushes the sections below past the fold. No
    // wider than its lines need, so that wide screens keep the two entries together.
    readonly property real metade: (width - 32) / 2
    readonly property real larguraEntrada: metade >= 260 ? Math.min(metade, 380) : width

    Text {
        text: "Cores"
        font: Theme.titleLarge
        color: Theme.textColor
    }
    Text {
        width: painel.width
        wrapMode: Text.Wrap
        text: "Personalize as cores da tela de consulta. Clique nas cores para editá-las."
        font: Theme.titleSmall
        color: Theme.helperText
    }

    Flow {
        width: painel.width
        topPadding: 8
        spacing: 32

        Repeater {
            model: [{
                    "primaria": true,
                    "titulo": "Cor destaque",
                    "linha": "Cor de fundo da tela de consulta."
                }, {
                    "primaria": false,
                    "titulo": "Cor do texto",
                    "linha": "Cor do texto sobre a cor de destaque."
                }]

            Row {
                id: entradaCor
                required property var modelData
                width: painel.larguraEntrada
                spacing: 16

                AbstractButton {
                    objectName: entradaCor.modelData.primaria ? "corDestaque" : "corTexto"
                    width: 92
                    height: 92
                    onClicked: painel.escolher(entradaCor.modelData.primaria)
                    background: Rectangle {
                        radius: width / 2
                        border.color: Theme.grey300
                        border.width: 1
                        color: entradaCor.modelData.primaria
                               ? AppController.customizacao.corPrimaria
                               : AppController.customizacao.corSecundaria
                    }
                }
                Column {
                    width: entradaCor.width - 92 - entradaCor.spacing
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 4
                    Text {
                        width: parent.width
                        wrapMode: Text.Wrap
                        textFormat: Text.PlainText
                        text: entradaCor.modelData.titulo
                        font: Theme.titleMedium
                        color: Theme.textColor
                    }
                    Text {
                        width: parent.width
                        wrapMode: Text.Wrap
                        textFormat: Text.PlainText
                        text: entradaCor.modelData.linha
                        font: Theme.bodyMedium
                        color: Theme.helperText
                    }
                }
            }
        }
    }
}
