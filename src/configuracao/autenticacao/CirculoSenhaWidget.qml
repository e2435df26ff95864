import QtQuick
import Tarvio.Ui
import Tarvio.Configuracao

// One circle of the password row: filled while its position holds a digit, red-rimmed
// while the refused-password line is shown.
Rectangle {
    id: circulo

    required property bool preenchido
    required property AutenticacaoController controller

    readonly property bool comErro: controller.mensagemErro !== ""

    radius: width / 2
    height: width
    color: preenchido ? AppController.customizacao.corPrimaria : "white"
    border.width: 2
    border.color: comErro ? Theme.error : "#E0E0E0"

    Behavior on color {
        ColorAnimation {
            duration: 700
            easing.type: Easing.InOutQuad
        }
    }
    Behavior on border.color {
        ColorAnimation {
            duration: 700
            easing.type: Easing.InOutQuad
        }
    }
}
