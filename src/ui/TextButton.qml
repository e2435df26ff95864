import QtQuick
import QtQuick.Controls.Basic
import Tarvio.Ui

// A flat text button in the dialogs' style: upper-case label in the primary colour over a
// light press highlight.
Button {
    id: control

    property color color: Theme.primary

    flat: true
    implicitHeight: 40
    implicitWidth: Math.max(64, implicitContentWidth + leftPadding + rightPadding)
    leftPadding: 12
    rightPadding: 12
    font: Theme.labelLarge

    contentItem: Text {
        text: control.text
        font: control.font
        color: control.enabled ? control.color : Theme.grey500
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    background: Rectangle {
        radius: 20
        color: control.color
        opacity: control.down ? 0.12 : (control.hovered ? 0.08 : 0)
    }
}
