pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tarvio.Ui
import Tarvio.Configuracao

// Reading the price aloud. Off by default; without a Portuguese voice the switch stays off
// and the line below it says why.
RowLayout {
    id: painel

    required property CustomizacaoController controller

    spacing: 16

    Switch {
        id: interruptorVoz
        objectName: "interruptorVoz"
        enabled: painel.controller.vozDisponivel
        checked: painel.controller.lerPrecoEmVoz
        focusPolicy: Qt.StrongFocus
        implicitHeight: 48
        onToggled: painel.controller.alterarLerPrecoEmVoz(checked)
        indicator: Rectangle {
            x: interruptorVoz.leftPadding
            y: interruptorVoz.topPadding + (interruptorVoz.availableHeight - height) / 2
            implicitWidth: 52
            implicitHeight: 28
            radius: 14
            opacity: interruptorVoz.enabled ? 1 : 0.5
            color: interruptorVoz.checked ? AppController.customizacao.corPrimaria : Theme.grey300
            Rectangle {
                x: interruptorVoz.checked ? parent.width - width - 3 : 3
                y: 3
                width: 22
                height: 22
                radius: 11
                color: Theme.white
                border.color: Theme.grey400
                Behavior on x {
                    NumberAnimation { duration: 120 }
                }
            }
        }
        // A refused change leaves the switch where the controller says.
        Connections {
            target: painel.controller
            function onLerPrecoEmVozChanged() {
                interruptorVoz.checked = Qt.binding(() => painel.controller.lerPrecoEmVoz);
            }
        }
    }
    Column {
        Layout.fillWidth: true
        spacing: 4
        Text {
            width: parent.width
            text: "Ler preço em voz alta"
            font: Theme.titleMedium
            color: interruptorVoz.enabled ? Theme.textColor : Theme.helperText
            elide: Text.ElideRight
        }
        Text {
            objectName: "avisoVoz"
            width: parent.width
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: painel.controller.avisoVoz
            font: Theme.bodyMedium
            color: Theme.helperText
        }
    }
}
