import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarvio.Ui

// An outlined text field with its label on the border and, below it, the validation
// message (`errorText`) in the error colour.
ColumnLayout {
    id: root

    property string label
    property string errorText
    property alias text: field.text
    property alias field: field

    signal textEdited

    spacing: 4

    TextField {
        id: field

        font: Theme.bodyLarge
        color: Theme.textColor
        selectByMouse: true
        topPadding: 18
        bottomPadding: 14
        leftPadding: 16
        rightPadding: 16
        Layout.fillWidth: true
        onTextEdited: root.textEdited()

        background: Rectangle {
            radius: 4
            color: Theme.white
            border.width: field.activeFocus ? 2 : 1
            border.color: root.errorText !== "" ? Theme.error : (field.activeFocus ? Theme.primary : Theme.outline)

            // The label sits on the top border, over a gap cut in it.
            Rectangle {
                x: 12
                y: -height / 2
                width: labelText.implicitWidth + 8
                height: labelText.implicitHeight
                color: Theme.white

                Text {
                    id: labelText

                    anchors.centerIn: parent
                    textFormat: Text.PlainText
                    text: root.label
                    font: Theme.bodySmall
                    color: root.errorText !== "" ? Theme.error : (field.activeFocus ? Theme.primary : Theme.onSurfaceVariant)
                }
            }
        }
    }

    Text {
        objectName: "errorText"
        textFormat: Text.PlainText
        text: root.errorText
        visible: root.errorText !== ""
        font: Theme.bodySmall
        color: Theme.error
        Layout.leftMargin: 16
    }
}
