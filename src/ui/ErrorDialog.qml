import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarvio.Ui

// "Ops!" with the failure's text; "OK" or a tap outside
// closes it. A request that leaves the keyboard to the screen under it gets no focus.
AlertDialogFrame {
    id: root

    focus: root.request.takesKeyboard
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    onAboutToShow: iconAnimation.restart()

    contentItem: ColumnLayout {
        spacing: 16

        ErrorIcon {
            id: icon

            objectName: "errorIcon"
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

        Text {
            text: "Ops!"
            font.family: Theme.titleMedium.family
            font.weight: Theme.titleMedium.weight
            font.pixelSize: Math.max(Theme.titleMedium.pixelSize,
                                     Math.round((root.parent ? root.parent.height : 0) / 36))
            color: Theme.textColor
            Layout.alignment: Qt.AlignHCenter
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
                // Texts come from servers too: never markup, and never long enough to
                // keep the window busy laying them out.
                text: root.request.message.length > 500 ? root.request.message.substring(0, 500) + "…"
                                                        : root.request.message
                textFormat: Text.PlainText
                font.family: Theme.bodyMedium.family
                font.weight: Theme.bodyMedium.weight
                font.letterSpacing: Theme.bodyMedium.letterSpacing
                // Read from a step away: it grows with the screen (24 px at 1080 lines),
                // never below the body size.
                font.pixelSize: Math.max(Theme.bodyMedium.pixelSize,
                                         Math.round((root.parent ? root.parent.height : 0) / 45))
                color: Theme.onSurfaceVariant
                wrapMode: Text.Wrap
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
