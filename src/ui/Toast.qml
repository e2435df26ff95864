import QtQuick
import Tarvio.Ui

// A short notice at the bottom centre of the window, 50 units from its edges (higher when
// a screen keeps its own things at the bottom): fades in, stays 4 seconds, fades out. A new
// notice replaces the one showing.
Rectangle {
    id: root

    property alias text: label.text
    property int duracao: 4000

    function show(message) {
        label.text = message;
        fade.stop();
        fade.to = 1;
        fade.start();
        timer.restart();
    }

    // Gone at once, without fading: something that must not be covered has appeared.
    function hide() {
        fade.stop();
        timer.stop();
        root.opacity = 0;
    }

    anchors.bottom: parent ? parent.bottom : undefined
    anchors.bottomMargin: Dialogs.toastBottomMargin
    anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
    width: Math.min(label.implicitWidth + 48, (parent ? parent.width : 0) - 100)
    height: label.implicitHeight + 24
    radius: 100
    color: Theme.grey800
    opacity: 0
    visible: opacity > 0
    z: 1000000

    Text {
        id: label

        anchors.fill: parent
        anchors.leftMargin: 24
        anchors.rightMargin: 24
        color: Theme.white
        font.family: Theme.fontFamily
        font.pixelSize: 15
        font.weight: Font.Normal
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }

    NumberAnimation {
        id: fade

        target: root
        property: "opacity"
        duration: 250
        easing.type: Easing.InQuad
    }

    Timer {
        id: timer

        interval: root.duracao
        onTriggered: {
            fade.stop();
            fade.to = 0;
            fade.start();
        }
    }
}
