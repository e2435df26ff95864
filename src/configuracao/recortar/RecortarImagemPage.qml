pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tarvio.Modular
import Tarvio.Ui
import Tarvio.Configuracao

// Cuts the chosen picture to the banner shape and stores it.
FocusScope {
    id: page

    // The picture's bytes, given by the route.
    property var args
    property RecortarImagemController controller: Modular.get("RecortarImagemController", page)
    readonly property alias cropView: cropView

    Component.onCompleted: {
        if (controller)
            controller.carregar(args);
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

                Button {
                    id: botaoCancelar
                    objectName: "botaoCancelar"
                    width: Math.max(200, implicitWidth)
                    height: 40
                    onClicked: page.controller.cancelar()
                    background: Rectangle {
                        radius: 20
                        color: botaoCancelar.down ? "#F5F5F5" : "white"
                        border.color: AppController.customizacao.corPrimaria
                    }
                    contentItem: Text {
                        text: "Cancelar"
                        font: Theme.bodyMedium
                        color: AppController.customizacao.corPrimaria
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                }

                // Busy for good after the first press: one banner per opening.
                Button {
                    id: botaoCortar
                    objectName: "botaoCortar"
                    width: 200
                    height: 40
                    enabled: !page.controller.isLoading
                    onClicked: page.controller.cortarESalvar(cropView.area)
                    background: Rectangle {
                        radius: 20
                        color: botaoCortar.down ? Qt.darker(AppController.customizacao.corPrimaria, 1.15)
                                                : AppController.customizacao.corPrimaria
                    }
                    contentItem: Item {
                        Text {
                            anchors.fill: parent
                            opacity: page.controller.isLoading ? 0 : 1
                            text: "Cortar e Salvar"
                            font: Theme.bodyMedium
                            color: "white"
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            Behavior on opacity {
                                NumberAnimation {
                                    duration: 150
                                }
                            }
                        }
                        CircularProgressWidget {
                            anchors.centerIn: parent
                            size: 20
                            color: "white"
                            opacity: page.controller.isLoading ? 1 : 0
                            visible: opacity > 0
                            Behavior on opacity {
                                NumberAnimation {
                                    duration: 150
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
