pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tarvio.Ui
import Tarvio.Configuracao

// Cuts the chosen picture to the banner shape and stores it.
FocusScope {
    id: page

    // The picture's bytes, given by the one who opened the screen.
    property var args
    required property RecortarImagemController controller
    readonly property alias cropView: cropView

    Component.onCompleted: {
        if (controller)
            controller.carregar(args);
    }

    // Banners are cut to the shape the idle screen shows them at on this window.
    Binding {
        target: page.controller
        property: "tela"
        value: Qt.size(page.Window.width, page.Window.height)
        when: page.controller !== null && page.Window.width > 0
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.pageBackground
    }

    Rectangle {
        id: cartao
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.topMargin: 10
        anchors.bottomMargin: 10
        radius: 18
        color: "white"
        clip: true

        ColumnLayout {
            anchors.fill: parent
            spacing: 0

            Text {
                Layout.margins: 16
                Layout.alignment: Qt.AlignLeft | Qt.AlignBottom
                text: "Cortar imagem"
                font: Theme.titleLarge
                color: Theme.textColor
            }

            CropView {
                id: cropView
                objectName: "cropView"
                Layout.fillWidth: true
                Layout.fillHeight: true
                controller: page.controller
                corAlca: AppController.customizacao.corPrimaria
            }

            Row {
                Layout.alignment: Qt.AlignHCenter
                Layout.margins: 16
                spacing: 30

                LoadingButton {
                    objectName: "botaoCancelar"
                    filled: false
                    text: "Cancelar"
                    corPrimaria: AppController.customizacao.corPrimaria
                    onAcionado: page.controller.cancelar()
                }

                // Busy for good after the first press: one banner per opening. Pressed
                // while the picture is still being read there would be nothing to cut yet.
                LoadingButton {
                    objectName: "botaoCortar"
                    enabled: !page.controller.preparando && !page.controller.isLoading
                    width: 200
                    height: 48
                    filled: true
                    text: "Cortar e Salvar"
                    loading: page.controller.isLoading
                    corPrimaria: AppController.customizacao.corPrimaria
                    onAcionado: page.controller.cortarESalvar(cropView.area)
                }
            }
        }
    }
}
