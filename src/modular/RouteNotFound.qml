import QtQuick

// Shown for a route that does not exist or whose screen could not be built, instead of
// leaving the window empty.
Rectangle {
    id: root

    property string message: "Rota não encontrada"
    property string details: ""
    property var args

    color: "#F5F5F5"

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 900)
        spacing: 12

        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.pixelSize: 28
            font.weight: Font.Medium
            color: "#1C1B1F"
            textFormat: Text.PlainText
            text: root.message
        }
        Text {
            width: parent.width
            visible: root.details !== ""
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.pixelSize: 14
            color: "#49454F"
            textFormat: Text.PlainText
            text: root.details
        }
    }
}
