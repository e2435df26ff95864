import QtQuick
import Tarvio.Ui

// An indeterminate circular spinner on a square of `size`, stroke 2.
Item {
    id: root

    property real size: 36
    property color color: Theme.primary
    property real strokeWidth: 2

    implicitWidth: root.size
    implicitHeight: root.size
    width: root.size
    height: root.size

    Canvas {
        id: arc

        anchors.fill: parent
        onPaint: {
            const ctx = getContext("2d");
            ctx.reset();
            ctx.strokeStyle = root.color;
            ctx.lineWidth = root.strokeWidth;
            ctx.lineCap = "round";
            ctx.beginPath();
            const r = (Math.min(width, height) - root.strokeWidth) / 2;
            ctx.arc(width / 2, height / 2, r, 0, 1.5 * Math.PI);
            ctx.stroke();
        }
        onWidthChanged: requestPaint()
        onHeightChanged: requestPaint()

        RotationAnimator on rotation {
            from: 0
            to: 360
            duration: 1000
            loops: Animation.Infinite
            running: root.visible
        }
    }

    onColorChanged: arc.requestPaint()
}
