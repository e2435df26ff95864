import QtQuick

// Shown for a screen that could not be built, instead of leaving the window empty.
Rectangle {
    id: root

    property string message: ""

    color: "#F5F5F5"

    Text {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 900)
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        font.pixelSize: 28
        font.weight: Font.Medium
        color: "#1C1B1F"
        textFormat: Text.PlainText
        text: root.message
    }
}
