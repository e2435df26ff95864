import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarvio.Ui

// A check mark above the message as given; "OK" or a tap outside closes it.
AlertDialogFrame {
    id: root

    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    onAboutToShow: iconAnimation.restart()

    contentItem: ColumnLayout {
        spacing: 16

        CheckCircleIcon {
            id: icon

            size: 70
            scale: 0
            Layout.alignment: Qt.AlignHCenter

            NumberAnimation {
                id: iconAnimation

                target: icon
                property: "scale"
                from: 0
                to: 1
                duration: 1000
                easing.type: Easing.OutElastic
            }
        }

        Flickable {
            clip: true
            contentHeight: message.implicitHeight
            boundsBehavior: Flickable.StopAtBounds
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredHeight: message.implicitHeight
            Layout.minimumHeight: Math.min(message.implicitHeight, 40)

            Text {
                id: message

                objectName: "message"
                width: parent.width
                textFormat: Text.PlainText
                text: root.request.message
                font: Theme.bodyMedium
                color: Theme.onSurfaceVariant
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
            }
        }

        TextButton {
            objectName: "ok"
            text: "OK"
            filled: true
            Layout.preferredWidth: 120
            Layout.alignment: Qt.AlignRight
            onClicked: root.concluir(undefined)
        }
    }
}
