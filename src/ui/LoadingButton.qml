import QtQuick
import QtQuick.Controls.Basic
import Tarvio.Ui

// A button that shows a spinner instead of its label while its action runs. A press
// emits `acionado`, only while not loading.
Button {
    id: control

    property bool loading: false
    property bool filled: true
    // The theme's primary colour unless a screen passes another.
    property color corPrimaria: Theme.primary

    signal acionado

    enabled: !control.loading
    implicitWidth: Math.max(200, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(48, implicitContentHeight + topPadding + bottomPadding)
    leftPadding: 24
    rightPadding: 24
    topPadding: 8
    bottomPadding: 8
    font: Theme.bodyMedium

    onClicked: {
        if (control.loading)
            return;
        control.acionado();
    }

    contentItem: Item {
        implicitWidth: label.implicitWidth
        implicitHeight: Math.max(label.implicitHeight, spinner.size)

        Text {
            id: label

            objectName: "label"
            anchors.centerIn: parent
            width: Math.min(implicitWidth, parent.width)
            textFormat: Text.PlainText
            text: control.text
            font: control.font
            color: control.filled ? Theme.white : control.corPrimaria
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignHCenter
            opacity: control.loading ? 0 : 1
            visible: opacity > 0

            Behavior on opacity {
                NumberAnimation {
                    duration: 150
                }
            }
        }

        CircularProgressWidget {
            id: spinner

            objectName: "spinner"
            anchors.centerIn: parent
            size: 20
            color: control.filled ? Theme.white : control.corPrimaria
            opacity: control.loading ? 1 : 0
            visible: opacity > 0

            Behavior on opacity {
                NumberAnimation {
                    duration: 150
                }
            }
        }
    }

    background: Rectangle {
        objectName: "background"
        implicitWidth: 200
        implicitHeight: 40
        radius: height / 2
        color: {
            if (!control.filled)
                return control.down ? Qt.rgba(control.corPrimaria.r, control.corPrimaria.g, control.corPrimaria.b, 0.12) : "transparent";
            return control.loading ? Qt.darker(control.corPrimaria, 1.1) : (control.down ? Qt.darker(control.corPrimaria, 1.15) : control.corPrimaria);
        }
        border.width: control.filled ? 0 : 1
        border.color: control.loading ? Theme.grey100 : control.corPrimaria
    }
}
