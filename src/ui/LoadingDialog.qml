import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarvio.Ui

// A spinner above the task's current message. The user cannot close it: it closes when
// its task ends (the request's close()).
AlertDialogFrame {
    id: root

    readonly property LoadingDialogController controller: root.request.controller as LoadingDialogController

    radius: 20
    closePolicy: Popup.NoAutoClose
    width: parent ? Math.min(400, parent.width - 48) : 400

    contentItem: ColumnLayout {
        spacing: 20

        CircularProgressWidget {
            size: 40
            Layout.alignment: Qt.AlignHCenter
        }

        Text {
            objectName: "message"
            textFormat: Text.PlainText
            text: root.controller ? root.controller.message : root.request.message
            font: Theme.bodyMedium
            color: Theme.textColor
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            Layout.fillWidth: true
        }

        TextButton {
            objectName: "cancelar"
            text: "Cancelar"
            visible: root.request.cancelavel
            enabled: root.controller !== null && !root.controller.cancelado
            Layout.alignment: Qt.AlignHCenter
            onClicked: root.controller.cancelar()
        }
    }
}
