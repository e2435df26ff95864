pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tarvio.Ui
import Tarvio.Configuracao

// How long each banner stays on the price-check screen, in steps of two seconds.
ColumnLayout {
    id: painel

    required property CustomizacaoController controller

    objectName: "secaoTempo"
    spacing: 8

    Text {
        text: "Tempo de exibição das imagens"
        font: Theme.titleLarge
        color: Theme.textColor
    }
    Text {
        Layout.fillWidth: true
        wrapMode: Text.Wrap
        text: "Personalize o tempo das imagens ou banners para serem mostrados como propagandas na tela de consulta de preços."
        font: Theme.titleSmall
        color: Theme.helperText
    }
    RowLayout {
        Layout.fillWidth: false
        Layout.preferredWidth: Math.min(550, painel.width)
        Layout.maximumWidth: 550
        spacing: 8

        Slider {
            id: slider
            objectName: "sliderTempo"
            Layout.fillWidth: true
            from: 2
            to: 30
            stepSize: 2
            snapMode: Slider.SnapAlways
            value: painel.controller.customizacao.tempoImagem
            focusPolicy: Qt.StrongFocus
            // A finger needs the whole row's height to catch the handle.
            implicitHeight: 48
            onMoved: {
                const segundos = Math.round(value);
                if (segundos !== painel.controller.customizacao.tempoImagem)
                    painel.controller.alterarTempoImagem(segundos);
            }

            background: Rectangle {
                x: slider.leftPadding
                y: slider.topPadding + slider.availableHeight / 2 - height / 2
                implicitWidth: 200
                implicitHeight: 4
                width: slider.availableWidth
                height: 4
                radius: 2
                color: Theme.grey300
                Rectangle {
                    width: slider.visualPosition * parent.width
                    height: parent.height
                    radius: 2
                    color: AppController.customizacao.corPrimaria
                }
            }
            handle: Rectangle {
                x: slider.leftPadding + slider.visualPosition * (slider.availableWidth - width)
                y: slider.topPadding + slider.availableHeight / 2 - height / 2
                implicitWidth: 28
                implicitHeight: 28
                radius: 14
                color: AppController.customizacao.corPrimaria

                ToolTip {
                    parent: slider.handle
                    visible: slider.pressed
                    text: Math.round(slider.value)
                }
            }
        }
        Text {
            objectName: "textoTempo"
            textFormat: Text.PlainText
            text: painel.controller.customizacao.tempoImagem + " segundos"
            font: Theme.bodyLarge
            color: Theme.textColor
        }
    }
}
