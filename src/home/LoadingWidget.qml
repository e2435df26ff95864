import QtQuick
import Tarvio.Ui

// Spinner and one line of text in the middle of the screen, while the screen loads.
Item {
    id: root

    property string mensagem: ""

    Column {
        anchors.centerIn: parent
        spacing: 16

        CircularProgressWidget {
            anchors.horizontalCenter: parent.horizontalCenter
            size: 40
        }

        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            textFormat: Text.PlainText
            text: root.mensagem
            font: Theme.bodyMedium
            color: Theme.textColor
        }
    }
}
