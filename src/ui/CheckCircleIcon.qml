import QtQuick
import Tarvio.Ui

// The success mark: a filled circle with a check, drawn on a square of `size`.
Item {
    id: root

    property real size: 24
    property color color: Theme.green

    implicitWidth: root.size
    implicitHeight: root.size

    Canvas {
        anchors.fill: parent
        onPaint: {
            const ctx = getContext("2d");
            const s = root.size / 24;
            ctx.reset();
            ctx.fillStyle = root.color;
            ctx.beginPath();
            ctx.arc(12 * s, 12 * s, 10 * s, 0, 2 * Math.PI);
            ctx.fill();
            ctx.strokeStyle = Theme.white;
            ctx.lineWidth = 2 * s;
            ctx.lineCap = "square";
            ctx.lineJoin = "miter";
            ctx.beginPath();
            ctx.moveTo(7 * s, 12.2 * s);
            ctx.lineTo(10 * s, 15.2 * s);
            ctx.lineTo(17 * s, 8.2 * s);
            ctx.stroke();
        }
        onWidthChanged: requestPaint()
    }
}
