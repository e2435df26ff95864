import QtQuick
import Tarvio.Ui

pragma ComponentBehavior: Bound

// The banners, one at a time, each covering the whole area. With two or more it slides to
// the next one every `intervalo` seconds, endlessly; with one it stands still. Every
// picture is decoded once and kept while the carousel lives.
Item {
    id: root

    required property var imagens  // list of ImagemStore
    property int intervalo: 2      // seconds
    property int atual: 0
    property int proxima: -1
    property real deslocamento: 0  // 0 .. 1 while sliding to `proxima`

    readonly property int quantidade: imagens ? imagens.length : 0

    clip: true

    Repeater {
        model: root.quantidade

        Rectangle {
            id: slot

            required property int index
            readonly property bool mostrada: index === root.atual || index === root.proxima

            width: root.width
            height: root.height
            x: index === root.atual ? -root.deslocamento * root.width
                                    : (1 - root.deslocamento) * root.width
            visible: mostrada
            color: Theme.grey200

            Image {
                anchors.fill: parent
                fillMode: Image.PreserveAspectCrop
                // Decoded at the size shown, so sliding draws the picture unscaled.
                sourceSize.width: slot.width
                sourceSize.height: slot.height
                asynchronous: true
                source: root.imagens[slot.index] ? root.imagens[slot.index].dataUrl : ""
            }
        }
    }

    Timer {
        interval: Math.max(1, root.intervalo) * 1000
        repeat: true
        running: root.quantidade >= 2 && root.visible
        onTriggered: root.avancar()
    }

    NumberAnimation {
        id: slide

        target: root
        property: "deslocamento"
        from: 0
        to: 1
        duration: 800
        easing.type: Easing.BezierSpline
        easing.bezierCurve: [0.4, 0.0, 0.2, 1.0, 1.0, 1.0]  // fast out, slow in
        onFinished: {
            root.atual = root.proxima;
            root.proxima = -1;
            root.deslocamento = 0;
        }
    }

    function avancar() {
        if (quantidade < 2 || slide.running)
            return;
        proxima = (atual + 1) % quantidade;
        slide.start();
    }

    onQuantidadeChanged: {
        slide.stop();
        atual = 0;
        proxima = -1;
        deslocamento = 0;
    }
}
