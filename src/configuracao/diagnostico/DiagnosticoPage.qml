pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tarvio.Ui
import Tarvio.Configuracao

// What the kiosk knows about itself, and the scanner test: whatever the scanner types here
// is shown key by key (control characters by name, the code of each, the time since the
// previous key) and summed up on Enter, for a technician setting a scanner up.
FocusScope {
    id: page

    required property DiagnosticoController controller
    readonly property bool estreita: width < 900

    focus: true
    Component.onCompleted: forceActiveFocus()
    Keys.onPressed: event => {
        if (page.controller)
            page.controller.tecla(event.text, event.key, event.modifiers);
        event.accepted = true;
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.pageBackground
    }

    GridLayout {
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.topMargin: 10
        anchors.bottomMargin: 10
        columns: page.estreita ? 1 : 2
        columnSpacing: 16
        rowSpacing: 10

        Rectangle {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredWidth: 1
            radius: 18
            color: "white"
            clip: true

            ColumnLayout {
                anchors.fill: parent
                anchors.margins: 16
                spacing: 4

                Text {
                    Layout.fillWidth: true
                    text: "Diagnóstico"
                    font: Theme.titleLarge
                    color: Theme.textColor
                    elide: Text.ElideRight
                }
                ListView {
                    id: estado
                    objectName: "estadoDiagnostico"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds
                    model: page.controller ? page.controller.estado : []
                    ScrollBar.vertical: ScrollBar {}
                    delegate: RowLayout {
                        id: item
                        required property var modelData
                        width: estado.width
                        height: Math.max(30, valor.implicitHeight + 8)
                        spacing: 8
                        Text {
                            Layout.alignment: Qt.AlignTop
                            Layout.topMargin: 4
                            Layout.preferredWidth: Math.min(220, estado.width * 0.4)
                            text: item.modelData.rotulo
                            font: Theme.bodyMedium
                            color: Theme.helperText
                            elide: Text.ElideRight
                        }
                        Text {
                            id: valor
                            Layout.fillWidth: true
                            Layout.alignment: Qt.AlignTop
                            Layout.topMargin: 2
                            textFormat: Text.PlainText
                            text: item.modelData.valor !== "" ? item.modelData.valor : "—"
                            font: Theme.bodyLarge
                            color: item.modelData.alerta ? "#B71C1C" : Theme.textColor
                            wrapMode: Text.Wrap
                        }
                    }
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredWidth: 1
            radius: 18
            color: "white"
            border.width: page.activeFocus ? 2 : 0
            border.color: Theme.textColor
            clip: true

            ColumnLayout {
                anchors.fill: parent
                anchors.margins: 16
                spacing: 8

                RowLayout {
                    Layout.fillWidth: true
                    Text {
                        Layout.fillWidth: true
                        text: "Teste do leitor"
                        font: Theme.titleLarge
                        color: Theme.textColor
                        elide: Text.ElideRight
                    }
                    Button {
                        objectName: "botaoLimparLeitura"
                        flat: true
                        text: "Limpar"
                        font: Theme.bodyMedium
                        focusPolicy: Qt.NoFocus
                        onClicked: page.controller.limpar()
                    }
                }
                Text {
                    Layout.fillWidth: true
                    wrapMode: Text.Wrap
                    text: "Passe qualquer código no leitor: cada caractere recebido aparece abaixo, com seu código e o tempo desde o anterior."
                    font: Theme.titleSmall
                    color: Theme.helperText
                }
                Text {
                    objectName: "resumoLeitura"
                    Layout.fillWidth: true
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                    text: page.controller ? page.controller.resumo : ""
                    visible: text !== ""
                    font: Theme.bodyLarge
                    color: Theme.textColor
                }
                Flickable {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    clip: true
                    contentHeight: teclas.height
                    boundsBehavior: Flickable.StopAtBounds
                    Flow {
                        id: teclas
                        objectName: "teclasLidas"
                        width: parent.width
                        spacing: 4
                        Repeater {
                            model: page.controller ? page.controller.teclas : []
                            delegate: Rectangle {
                                id: chave
                                required property var modelData
                                required property int index
                                objectName: "tecla" + index
                                readonly property string caractere: modelData.caractere
                                width: Math.max(44, coluna.implicitWidth + 10)
                                height: coluna.implicitHeight + 8
                                radius: 6
                                color: modelData.controle ? "#FFE0B2" : "#F5F5F5"
                                Column {
                                    id: coluna
                                    anchors.centerIn: parent
                                    Text {
                                        anchors.horizontalCenter: parent.horizontalCenter
                                        textFormat: Text.PlainText
                                        text: chave.modelData.caractere
                                        font: Theme.titleMedium
                                        color: Theme.textColor
                                    }
                                    Text {
                                        anchors.horizontalCenter: parent.horizontalCenter
                                        text: chave.modelData.codigo
                                              + (chave.modelData.intervaloMs >= 0
                                                 ? " · " + chave.modelData.intervaloMs + " ms" : "")
                                        font: Theme.bodySmall
                                        color: Theme.helperText
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
