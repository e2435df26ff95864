pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import Tarvio.Core
import Tarvio.Ui
import Tarvio.Vinculacao

// The screen of an unpaired kiosk: the customer's document (stage 1), then the pairing
// code with its QR code and countdown (stage 2) until the service reports the pairing.
FocusScope {
    id: root

    property string titulo: "Tarvio"
    property url logo: "qrc:/assets/images/svg/logo_app.svg"
    property url fundo: "qrc:/assets/images/svg/background.svg"
    required property VinculacaoController controller
    readonly property color corPrimaria: AppController.customizacao.corPrimaria
    // Short windows (down to 620x400) get a smaller logo and tighter spacing, so both
    // stages fit without scrolling.
    readonly property bool compacta: height < 600

    // Runs the submission: the form is checked only now.
    function submeter() {
        if (!root.controller || root.controller.etapa !== 1 || root.controller.erroAberto)
            return;
        campo.erro = root.controller.validar(campo.text);
        if (campo.erro === "")
            root.controller.vincular(campo.text);
    }

    focus: true
    Keys.onReturnPressed: root.submeter()

    Rectangle {
        anchors.fill: parent
        color: root.corPrimaria
    }

    // The background picture as square tiles, four per row.
    Grid {
        id: ladrilhos

        readonly property real lado: Math.ceil(root.width / 4)

        anchors.fill: parent
        columns: 4
        clip: true

        Repeater {
            model: 4 * Math.max(1, Math.ceil(root.height / Math.max(1, ladrilhos.lado)))

            Image {
                width: ladrilhos.lado
                height: ladrilhos.lado
                source: root.fundo
                sourceSize.width: ladrilhos.lado
                sourceSize.height: ladrilhos.lado
                opacity: 0.2
                asynchronous: false
            }
        }
    }

    Rectangle {
        id: faixa

        anchors.verticalCenter: parent.verticalCenter
        width: parent.width
        height: Math.min(parent.height, conteudo.implicitHeight + 2 * conteudo.y)
        color: Qt.rgba(1, 1, 1, 0.8)

        Flickable {
            anchors.fill: parent
            contentWidth: width
            contentHeight: conteudo.implicitHeight + 2 * conteudo.y
            clip: true
            boundsBehavior: Flickable.StopAtBounds

            Column {
                id: conteudo

                y: root.compacta ? 12 : 24
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: root.compacta ? 8 : 16

                Image {
                    objectName: "logo"
                    anchors.horizontalCenter: parent.horizontalCenter
                    height: root.compacta ? 64 : 120
                    fillMode: Image.PreserveAspectFit
                    source: root.logo
                    sourceSize.height: 240
                }

                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    textFormat: Text.PlainText
                    text: root.titulo
                    font.family: Theme.titleLarge.family
                    font.weight: Theme.titleLarge.weight
                    font.pixelSize: 30
                    color: "black"
                    horizontalAlignment: Text.AlignHCenter
                }

                // Stage 1: the document.
                Column {
                    id: etapa1

                    objectName: "etapa1"
                    visible: root.controller && root.controller.etapa === 1
                    width: 350
                    spacing: 12

                    Text {
                        width: parent.width
                        text: "Insira os dados para vincular o aplicativo."
                        font.family: Theme.fontFamily
                        font.pixelSize: 16
                        color: "black"
                        wrapMode: Text.WordWrap
                    }

                    Column {
                        width: parent.width
                        spacing: 4

                        TextField {
                            id: campo

                            property string erro: ""
                            property string anterior: ""

                            objectName: "campoDocumento"
                            width: parent.width
                            focus: true
                            enabled: !(root.controller && root.controller.carregando)
                            placeholderText: "Digite o CPF ou CNPJ"
                            placeholderTextColor: Theme.grey600
                            // Numbers first, but an alphanumeric CNPJ has letters too.
                            inputMethodHints: Qt.ImhPreferNumbers | Qt.ImhPreferUppercase | Qt.ImhNoPredictiveText
                            font.family: Theme.fontFamily
                            font.pixelSize: 16
                            color: "black"
                            leftPadding: 14
                            rightPadding: 14
                            topPadding: 14
                            bottomPadding: 14
                            selectByMouse: true
                            onTextEdited: {
                                const formatado = mascara.format(campo.anterior, campo.text);
                                if (formatado !== campo.text)
                                    campo.text = formatado;
                                campo.anterior = campo.text;
                            }
                            Keys.onReturnPressed: root.submeter()

                            background: Rectangle {
                                radius: 4
                                color: "white"
                                border.width: campo.activeFocus ? 2 : 1
                                border.color: campo.erro !== "" ? Theme.error : (campo.activeFocus ? root.corPrimaria : Theme.outline)
                            }

                            CpfCnpjMask {
                                id: mascara
                            }
                        }

                        Text {
                            objectName: "erroDocumento"
                            leftPadding: 14
                            textFormat: Text.PlainText
                            text: campo.erro
                            visible: campo.erro !== ""
                            font.family: Theme.fontFamily
                            font.pixelSize: 12
                            color: Theme.error
                        }
                    }

                    Button {
                        id: botaoVincular

                        objectName: "botaoVincular"
                        anchors.right: parent.right
                        text: "Vincular"
                        implicitHeight: 48
                        leftPadding: 24
                        rightPadding: 24
                        onClicked: root.submeter()

                        contentItem: Row {
                            spacing: 8

                            Item {
                                width: 18
                                height: 18
                                anchors.verticalCenter: parent.verticalCenter

                                CircularProgressWidget {
                                    anchors.centerIn: parent
                                    size: 16
                                    color: "white"
                                    visible: root.controller && root.controller.carregando
                                }

                                // Double right arrow.
                                Canvas {
                                    anchors.fill: parent
                                    visible: !(root.controller && root.controller.carregando)
                                    onPaint: {
                                        const ctx = getContext("2d");
                                        ctx.reset();
                                        ctx.strokeStyle = "white";
                                        ctx.lineWidth = 2;
                                        ctx.lineCap = "round";
                                        ctx.lineJoin = "round";
                                        ctx.beginPath();
                                        ctx.moveTo(3, 4);
                                        ctx.lineTo(8, 9);
                                        ctx.lineTo(3, 14);
                                        ctx.moveTo(10, 4);
                                        ctx.lineTo(15, 9);
                                        ctx.lineTo(10, 14);
                                        ctx.stroke();
                                    }
                                }
                            }

                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                textFormat: Text.PlainText
                                text: botaoVincular.text
                                font: Theme.labelLarge
                                color: "white"
                            }
                        }

                        background: Rectangle {
                            radius: height / 2
                            color: botaoVincular.down ? Qt.darker(root.corPrimaria, 1.15) : root.corPrimaria
                        }
                    }
                }

                // Stage 2: the code, its QR code and the countdown, and what to do with it.
                Column {
                    id: etapa2

                    objectName: "etapa2"
                    visible: root.controller && root.controller.etapa === 2
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: root.compacta ? 8 : 16

                    Row {
                        anchors.horizontalCenter: parent.horizontalCenter
                        spacing: 24

                        QrCode {
                            objectName: "qrCode"
                            width: 120
                            height: 120
                            anchors.verticalCenter: parent.verticalCenter
                            text: root.controller ? root.controller.codigo : ""
                        }

                        Column {
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 4

                            Text {
                                text: "Código de vinculação"
                                font.family: Theme.fontFamily
                                font.weight: Font.Medium
                                font.pixelSize: 18
                                color: "black"
                            }

                            Text {
                                objectName: "codigo"
                                // Faded while a code that ran out waits for its successor.
                                opacity: barra.renovando ? 0.3 : 1
                                textFormat: Text.PlainText
                                text: root.controller ? root.controller.codigo : ""
                                font.family: Theme.fontFamily
                                font.bold: true
                                font.pixelSize: 60
                                color: "black"
                            }

                            Rectangle {
                                id: barra

                                property real fracao: 1
                                // The code ran out and a new one has been asked for.
                                property bool renovando: false

                                // Restarted for each new code with the time left until it expires;
                                // when it runs out a new code is asked for. A code that arrives
                                // already expired is renewed at once.
                                function reiniciar() {
                                    contagem.stop();
                                    barra.renovando = false;
                                    barra.fracao = 1;
                                    // No code yet (or the demonstration pairing, which has
                                    // none): nothing runs out.
                                    if (root.controller.codigo === "")
                                        return;
                                    const ms = root.controller.msAteExpirar();
                                    if (ms <= 0) {
                                        barra.expirou();
                                        return;
                                    }
                                    contagem.duration = ms;
                                    barra.fracao = 1;
                                    contagem.start();
                                }

                                function expirou() {
                                    barra.fracao = 0;
                                    barra.renovando = true;
                                    root.controller.renovar();
                                }

                                objectName: "barraContagem"
                                width: 180
                                height: 10
                                radius: 5
                                color: Qt.rgba(root.corPrimaria.r, root.corPrimaria.g, root.corPrimaria.b, 0.3)

                                Rectangle {
                                    width: parent.width * barra.fracao
                                    height: parent.height
                                    radius: parent.radius
                                    color: root.corPrimaria
                                }

                                NumberAnimation {
                                    id: contagem

                                    objectName: "contagem"
                                    target: barra
                                    property: "fracao"
                                    from: 1
                                    to: 0
                                    onFinished: barra.expirou()
                                }
                            }
                        }
                    }

                    Text {
                        objectName: "instrucaoCodigo"
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: Math.min(420, root.width - 48)
                        text: "Informe este código no sistema de gestão da loja para concluir a vinculação."
                        font.family: Theme.fontFamily
                        font.pixelSize: 16
                        color: "black"
                        wrapMode: Text.WordWrap
                        horizontalAlignment: Text.AlignHCenter
                    }
                }
            }
        }
    }

    Connections {
        target: root.controller

        function onEtapaChanged() {
            if (root.controller.etapa === 2) {
                barra.reiniciar();
                root.forceActiveFocus();
            } else {
                contagem.stop();
                campo.text = root.controller.documento;
                campo.anterior = campo.text;
                campo.forceActiveFocus();
            }
        }

        function onCodigoChanged() {
            if (root.controller.etapa === 2)
                barra.reiniciar();
        }

        // The same code again, with a new expiry, is valid again (the bar is not restarted).
        function onDataExpiracaoChanged() {
            barra.renovando = false;
        }
    }
}
