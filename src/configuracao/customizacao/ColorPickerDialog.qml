pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tarvio.Ui

// Colour picker: saturation/value square, hue and opacity sliders, and the hexadecimal
// code as label and entry. show() yields the chosen colour, or null when cancelled.
Dialog {
    id: dialogo

    property color corInicial: "white"
    property color corSelecionada: corInicial
    property string titulo: ""

    // Hue, saturation, value and alpha being edited (0 to 1).
    property real h: 0
    property real s: 0
    property real v: 1
    property real a: 1

    property var _resolver: null

    function show(cor, tituloDialogo) {
        corInicial = cor;
        titulo = tituloDialogo;
        definirCor(cor);
        open();
        return new Promise(resolve => {
            _resolver = resolve;
        });
    }

    function definirCor(cor) {
        const hsv = Qt.color(cor);
        h = hsv.hsvHue < 0 ? h : hsv.hsvHue;
        s = hsv.hsvSaturation;
        v = hsv.hsvValue;
        a = hsv.a;
        corSelecionada = cor;
    }

    function atualizar() {
        corSelecionada = Qt.hsva(h, s, v, a);
    }

    function hex(cor) {
        const c = Qt.color(cor);
        const dois = x => ("0" + Math.round(x * 255).toString(16)).slice(-2);
        return ("#" + dois(c.a) + dois(c.r) + dois(c.g) + dois(c.b)).toUpperCase();
    }

    function terminar(valor) {
        const r = _resolver;
        _resolver = null;
        if (r)
            r(valor);
    }

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    padding: 20
    width: Math.min(parent ? parent.width - 32 : 420, 420)
    height: Math.min(parent ? parent.height - 32 : 700, implicitHeight)

    onRejected: terminar(null)
    onClosed: terminar(null)

    header: Label {
        textFormat: Text.PlainText
        text: dialogo.titulo
        font: Theme.titleLarge
        padding: 20
        bottomPadding: 0
    }

    contentItem: Flickable {
        id: rolagem
        clip: true
        contentHeight: coluna.implicitHeight
        implicitHeight: coluna.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: coluna
            width: rolagem.width
            spacing: 12

            Item {
                id: areaSv
                objectName: "areaSv"
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: 300
                Layout.preferredHeight: 300

                Rectangle {
                    anchors.fill: parent
                    color: Qt.hsva(dialogo.h, 1, 1, 1)
                }
                Rectangle {
                    anchors.fill: parent
                    gradient: Gradient {
                        orientation: Gradient.Horizontal
                        GradientStop {
                            position: 0
                            color: "white"
                        }
                        GradientStop {
                            position: 1
                            color: "transparent"
                        }
                    }
                }
                Rectangle {
                    anchors.fill: parent
                    gradient: Gradient {
                        GradientStop {
                            position: 0
                            color: "transparent"
                        }
                        GradientStop {
                            position: 1
                            color: "black"
                        }
                    }
                }
                Rectangle {
                    width: 16
                    height: 16
                    radius: 8
                    x: dialogo.s * areaSv.width - 8
                    y: (1 - dialogo.v) * areaSv.height - 8
                    color: "transparent"
                    border.color: dialogo.v > 0.5 ? "black" : "white"
                    border.width: 2
                }
                MouseArea {
                    anchors.fill: parent
                    function mover(mouse) {
                        dialogo.s = Math.max(0, Math.min(1, mouse.x / width));
                        dialogo.v = 1 - Math.max(0, Math.min(1, mouse.y / height));
                        dialogo.atualizar();
                    }
                    onPressed: mouse => mover(mouse)
                    onPositionChanged: mouse => mover(mouse)
                }
            }

            Slider {
                id: matiz
                objectName: "matiz"
                Layout.fillWidth: true
                implicitHeight: 48
                from: 0
                to: 1
                value: dialogo.h
                onMoved: {
                    dialogo.h = value;
                    dialogo.atualizar();
                }
                background: Rectangle {
                    x: matiz.leftPadding
                    y: matiz.topPadding + matiz.availableHeight / 2 - height / 2
                    implicitWidth: 200
                    implicitHeight: 12
                    width: matiz.availableWidth
                    height: 12
                    radius: 6
                    gradient: Gradient {
                        orientation: Gradient.Horizontal
                        GradientStop { position: 0.0; color: "#FF0000" }
                        GradientStop { position: 0.17; color: "#FFFF00" }
                        GradientStop { position: 0.33; color: "#00FF00" }
                        GradientStop { position: 0.5; color: "#00FFFF" }
                        GradientStop { position: 0.67; color: "#0000FF" }
                        GradientStop { position: 0.83; color: "#FF00FF" }
                        GradientStop { position: 1.0; color: "#FF0000" }
                    }
                }
            }

            Slider {
                id: opacidade
                objectName: "opacidade"
                Layout.fillWidth: true
                implicitHeight: 48
                from: 0
                to: 1
                value: dialogo.a
                onMoved: {
                    dialogo.a = value;
                    dialogo.atualizar();
                }
                background: Rectangle {
                    x: opacidade.leftPadding
                    y: opacidade.topPadding + opacidade.availableHeight / 2 - height / 2
                    implicitWidth: 200
                    implicitHeight: 12
                    width: opacidade.availableWidth
                    height: 12
                    radius: 6
                    border.color: "#E0E0E0"
                    gradient: Gradient {
                        orientation: Gradient.Horizontal
                        GradientStop {
                            position: 0
                            color: "transparent"
                        }
                        GradientStop {
                            position: 1
                            color: Qt.hsva(dialogo.h, dialogo.s, dialogo.v, 1)
                        }
                    }
                }
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 12

                Rectangle {
                    Layout.preferredWidth: 40
                    Layout.preferredHeight: 40
                    radius: 20
                    color: dialogo.corSelecionada
                    border.color: "#E0E0E0"
                }
                Label {
                    objectName: "codigoHex"
                    textFormat: Text.PlainText
                    text: dialogo.hex(dialogo.corSelecionada)
                    font: Theme.bodyLarge
                }
                TextField {
                    id: campoHex
                    objectName: "campoHex"
                    Layout.fillWidth: true
                    implicitHeight: 48
                    placeholderText: "#AARRGGBB"
                    inputMethodHints: Qt.ImhNoPredictiveText
                    validator: RegularExpressionValidator {
                        regularExpression: /#?([0-9A-Fa-f]{6}|[0-9A-Fa-f]{8})/
                    }
                    onTextEdited: {
                        if (acceptableInput)
                            dialogo.definirCor(text.startsWith("#") ? text : "#" + text);
                    }
                }
            }
        }
    }

    footer: DialogButtonBox {
        alignment: Qt.AlignRight
        TextButton {
            objectName: "botaoCancelar"
            text: "CANCELAR"
            onClicked: dialogo.reject()
        }
        TextButton {
            objectName: "botaoConfirmar"
            text: "CONFIRMAR"
            onClicked: {
                const cor = dialogo.corSelecionada;
                dialogo.terminar(cor);
                dialogo.close();
            }
        }
    }
}
