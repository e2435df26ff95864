import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarvio.Ui

// "Reconfigurar servidor": new IP and port of the store's local server. It can be left
// without saving only when opened with "CANCELAR".
AlertDialogFrame {
    id: root

    readonly property ServidorConfigController controller: root.request.controller as ServidorConfigController

    result: false
    closePolicy: (root.controller && root.controller.podeFechar ? Popup.CloseOnEscape : Popup.NoAutoClose) | (root.controller && root.controller.mostrarBotaoCancelar ? Popup.CloseOnPressOutside : Popup.NoAutoClose)

    Connections {
        target: root.controller
        function onFechar(resultado) {
            root.concluir(resultado);
        }
    }

    contentItem: ColumnLayout {
        spacing: 16

        Text {
            text: "Reconfigurar servidor"
            font: Theme.headlineSmall
            color: Theme.textColor
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }

        Flickable {
            id: form

            clip: true
            contentHeight: fields.implicitHeight
            boundsBehavior: Flickable.StopAtBounds
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredHeight: fields.implicitHeight
            Layout.minimumHeight: Math.min(fields.implicitHeight, 80)

            ColumnLayout {
                id: fields

                width: form.width
                spacing: 0

                Text {
                    text: "Devido a problemas na comunicação com o servidor, é necessário reconfigurar o IP e Porta do servidor local."
                    font: Theme.bodyMedium
                    color: Theme.onSurfaceVariant
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }

                Text {
                    objectName: "mensagem"
                    text: root.controller ? root.controller.mensagem : ""
                    visible: text.length > 0
                    textFormat: Text.PlainText
                    font: Theme.bodyMedium
                    color: Theme.error
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                    Layout.topMargin: 8
                }

                FormTextField {
                    objectName: "ip"
                    label: "IP"
                    text: root.controller ? root.controller.ip : ""
                    errorText: root.controller ? root.controller.ipErro : ""
                    Layout.fillWidth: true
                    Layout.topMargin: 12 + 8
                    onTextEdited: root.controller.ip = text
                }

                FormTextField {
                    objectName: "porta"
                    label: "Porta"
                    text: root.controller ? root.controller.porta : ""
                    errorText: root.controller ? root.controller.portaErro : ""
                    Layout.fillWidth: true
                    Layout.topMargin: 12 + 8
                    onTextEdited: root.controller.porta = text
                }
            }
        }

        RowLayout {
            spacing: 8
            Layout.fillWidth: true

            Item {
                Layout.fillWidth: true
            }
            TextButton {
                objectName: "cancelar"
                text: "CANCELAR"
                visible: root.controller ? root.controller.mostrarBotaoCancelar : false
                onClicked: root.concluir(false)
            }
            TextButton {
                objectName: "salvar"
                text: "SALVAR"
                enabled: root.controller ? !root.controller.salvando : false
                onClicked: root.controller.salvar()
            }
        }
    }
}
