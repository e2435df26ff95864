pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Tarvio.Ui
import Tarvio.Configuracao

// Shows the prepared preview with a movable, resizable rectangle of the shape the idle
// screen shows banners at on this window. `area` is the rectangle in fractions of the
// picture, which is what the cut needs.
Item {
    id: view

    required property RecortarImagemController controller
    property color corAlca: "blue"
    readonly property real proporcao: controller.proporcao
    // The rectangle in fractions of the picture.
    property rect area: Qt.rect(0, 0, 1, 1)

    readonly property size origem: Qt.size(controller.tamanhoOriginal.width,
                                           controller.tamanhoOriginal.height)
    readonly property bool pronta: !controller.preparando && controller.erroImagem === ""
                                   && origem.width > 0
    // Where the picture is drawn, fitted into the view.
    readonly property real escala: pronta ? Math.min((width - 16) / origem.width,
                                                     (height - 16) / origem.height) : 1
    readonly property real fotoX: (width - origem.width * escala) / 2
    readonly property real fotoY: (height - origem.height * escala) / 2
    readonly property real fotoW: origem.width * escala
    readonly property real fotoH: origem.height * escala

    // The rectangle in view units.
    readonly property real rx: fotoX + area.x * fotoW
    readonly property real ry: fotoY + area.y * fotoH
    readonly property real rw: area.width * fotoW
    readonly property real rh: area.height * fotoH

    Connections {
        target: view.controller
        function onPreviaChanged() {
            if (view.pronta)
                view.area = view.controller.areaInicial;
        }
        function onProporcaoChanged() {
            if (view.pronta)
                view.area = view.controller.areaInicial;
        }
    }

    // Keeps the rectangle's shape in picture pixels and inside the picture.
    function definir(x, y, w) {
        const minimo = Math.max(24, 0);
        w = Math.max(minimo, Math.min(w, fotoW, fotoH * proporcao));
        const h = w / proporcao;
        x = Math.max(fotoX, Math.min(x, fotoX + fotoW - w));
        y = Math.max(fotoY, Math.min(y, fotoY + fotoH - h));
        area = Qt.rect((x - fotoX) / fotoW, (y - fotoY) / fotoH, w / fotoW, h / fotoH);
    }

    CircularProgressWidget {
        anchors.centerIn: parent
        size: 32
        visible: view.controller.preparando
    }

    Text {
        objectName: "erroImagem"
        anchors.centerIn: parent
        width: parent.width - 32
        visible: view.controller.erroImagem !== ""
        textFormat: Text.PlainText
        text: view.controller.erroImagem
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        color: "#BA1A1A"
        font.pixelSize: 16
    }

    ImagemPreviaItem {
        x: view.fotoX
        y: view.fotoY
        width: view.fotoW
        height: view.fotoH
        visible: view.pronta
        // qmllint disable type
        // (QImage is a C++ value type the QML tooling of this Qt does not describe)
        imagem: view.controller.previa
        // qmllint enable type
    }

    // Darkens what stays out of the banner.
    Item {
        anchors.fill: parent
        visible: view.pronta
        Rectangle {
            x: view.fotoX
            y: view.fotoY
            width: view.fotoW
            height: view.ry - view.fotoY
            color: "#80000000"
        }
        Rectangle {
            x: view.fotoX
            y: view.ry + view.rh
            width: view.fotoW
            height: view.fotoY + view.fotoH - y
            color: "#80000000"
        }
        Rectangle {
            x: view.fotoX
            y: view.ry
            width: view.rx - view.fotoX
            height: view.rh
            color: "#80000000"
        }
        Rectangle {
            x: view.rx + view.rw
            y: view.ry
            width: view.fotoX + view.fotoW - x
            height: view.rh
            color: "#80000000"
        }
    }

    Rectangle {
        id: retangulo
        objectName: "retanguloCorte"
        visible: view.pronta
        x: view.rx
        y: view.ry
        width: view.rw
        height: view.rh
        color: "transparent"
        border.color: "white"
        border.width: 2

        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.SizeAllCursor
            property point inicio
            property point origemRet
            onPressed: mouse => {
                inicio = mapToItem(view, mouse.x, mouse.y);
                origemRet = Qt.point(view.rx, view.ry);
            }
            onPositionChanged: mouse => {
                const p = mapToItem(view, mouse.x, mouse.y);
                view.definir(origemRet.x + p.x - inicio.x, origemRet.y + p.y - inicio.y, view.rw);
            }
        }
    }

    // Corner handles: dragging one resizes the rectangle around the opposite corner.
    Repeater {
        model: [Qt.point(0, 0), Qt.point(1, 0), Qt.point(0, 1), Qt.point(1, 1)]

        Item {
            id: alca
            required property point modelData
            visible: view.pronta
            // A finger's size to grab, and a dot big enough to see where.
            width: 48
            height: 48
            x: view.rx + modelData.x * view.rw - width / 2
            y: view.ry + modelData.y * view.rh - height / 2

            Rectangle {
                anchors.centerIn: parent
                width: 28
                height: 28
                radius: 14
                color: view.corAlca
                border.color: "white"
                border.width: 3
            }

            MouseArea {
                anchors.fill: parent
                cursorShape: alca.modelData.x === alca.modelData.y ? Qt.SizeFDiagCursor
                                                                    : Qt.SizeBDiagCursor
                property point fixo
                onPressed: {
                    fixo = Qt.point(view.rx + (1 - alca.modelData.x) * view.rw,
                                    view.ry + (1 - alca.modelData.y) * view.rh);
                }
                onPositionChanged: mouse => {
                    const p = mapToItem(view, mouse.x, mouse.y);
                    let w = Math.max(Math.abs(p.x - fixo.x), Math.abs(p.y - fixo.y) * view.proporcao);
                    // Never past the picture's edge on the moving side.
                    const limiteX = alca.modelData.x === 1 ? view.fotoX + view.fotoW - fixo.x
                                                           : fixo.x - view.fotoX;
                    const limiteY = alca.modelData.y === 1 ? view.fotoY + view.fotoH - fixo.y
                                                           : fixo.y - view.fotoY;
                    w = Math.max(24, Math.min(w, limiteX, limiteY * view.proporcao));
                    const h = w / view.proporcao;
                    const x = alca.modelData.x === 1 ? fixo.x : fixo.x - w;
                    const y = alca.modelData.y === 1 ? fixo.y : fixo.y - h;
                    view.definir(x, y, w);
                }
            }
        }
    }
}
