import QtQuick
import Tarvio.Ui

// The error mark: a filled circle with an exclamation point, drawn on a square of `size`.
Item {
    id: root

    property real size: 24
    property color color: Theme.red

    implicitWidth: root.size
    implicitHeight: root.size

    Rectangle {
        anchors.centerIn: parent
        width: root.size * 20 / 24
        height: width
        radius: width / 2
        color: root.color

        Rectangle {
            x: (parent.width - width) / 2
            y: parent.height * 5 / 20
            width: root.size * 2 / 24
            height: root.size * 6 / 24
            radius: width / 2
            color: Theme.white
        }
        Rectangle {
            x: (parent.width - width) / 2
            y: parent.height * 13 / 20
            width: root.size * 2 / 24
            height: width
            radius: width / 2
            color: Theme.white
        }
    }
}
