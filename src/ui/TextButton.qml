import QtQuick
import QtQuick.Controls.Basic
import Tarvio.Ui

// A flat text button in the dialogs' style: upper-case label in the primary colour over a
// light press highlight. Sized for a finger (at least 48 by 88), whatever its label.
Button {
    id: control

    property color color: Theme.primary
    // Filled in the colour, label in white: the one answer of a dialog.
    property bool filled: false

    flat: true
    implicitHeight: 48
    implicitWidth: Math.max(88, implicitContentWidth + leftPadding + rightPadding)
    leftPadding: 16
    rightPadding: 16
    font: Theme.labelLarge

    contentItem: Text {
        textFormat: Text.PlainText
        text: control.text
        font: control.font
        color: !control.enabled ? Theme.grey500 : control.filled ? Theme.white : control.color
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    background: Rectangle {
        radius: height / 2
        color: control.filled && control.down ? Qt.darker(control.color, 1.2) : control.color
        opacity: control.filled ? 1 : control.down ? 0.12 : (control.hovered ? 0.08 : 0)
    }
}
