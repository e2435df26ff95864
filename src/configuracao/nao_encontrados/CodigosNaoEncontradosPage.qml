pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tarvio.Ui
import Tarvio.Configuracao

// The codes the price source did not know, most frequent first, for the staff to add to
// their catalogue; "Limpar lista" empties it after a confirmation.
FocusScope {
    id: page

    required property CodigosNaoEncontradosController controller
    // Narrow content areas put the dates under the code instead of beside it.
    readonly property bool estreita: width < 900

    Component.onCompleted: {
        if (controller)
            controller.iniciar();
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
            anchors.margins: 16
            spacing: 8

            Text {
                Layout.fillWidth: true
                text: "Códigos não encontrados"
                font: Theme.titleLarge
                color: Theme.textColor
                elide: Text.ElideRight
            }
            Text {
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                text: "Códigos lidos que a consulta de preços não encontrou, do mais lido ao menos lido. Cadastre-os no sistema da loja."
                font: Theme.titleSmall
                color: Theme.helperText
            }
            // Weighed goods read as not found until the scale's labels are described.
            Text {
                objectName: "dicaEtiqueta"
                Layout.fillWidth: true
                visible: page.controller !== null && page.controller.etiquetasDeBalanca > 0
                wrapMode: Text.Wrap
                text: "Códigos de 13 dígitos que começam com 2 parecem etiquetas de balança: em Customização, ligue \u201cLer etiquetas de balança\u201d e descreva a sua balança."
                font: Theme.titleSmall
                color: Theme.textColor
            }

            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: 8
                spacing: 8

                Text {
                    objectName: "totalNaoEncontrados"
                    Layout.fillWidth: true
                    textFormat: Text.PlainText
                    text: page.controller ? page.controller.total : ""
                    font: Theme.bodyLarge
                    color: Theme.textColor
                    elide: Text.ElideRight
                }
                Button {
                    id: botaoLimpar
                    objectName: "botaoLimparLista"
                    enabled: page.controller && page.controller.totalCodigos > 0
                    flat: true
                    implicitHeight: 48
                    leftPadding: 16
                    rightPadding: 16
                    onClicked: page.controller.limpar()
                    background: Rectangle {
                        radius: height / 2
                        color: botaoLimpar.hovered ? "#F5F5F5" : "transparent"
                    }
                    contentItem: Row {
                        spacing: 4
                        opacity: botaoLimpar.enabled ? 1 : 0.4
                        IconeConfiguracao {
                            anchors.verticalCenter: parent.verticalCenter
                            nome: "excluirTodas"
                            tamanho: 20
                            cor: "black"
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: "Limpar lista"
                            font: Theme.bodyMedium
                            color: "black"
                        }
                    }
                }
            }

            Rectangle {
                Layout.fillWidth: true
                height: 1
                color: "#EEEEEE"
            }

            Text {
                objectName: "avisoNaoEncontrados"
                Layout.fillWidth: true
                Layout.topMargin: 16
                visible: text !== ""
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                textFormat: Text.PlainText
                text: !page.controller || page.controller.carregando ? ""
                      : page.controller.erro !== "" ? page.controller.erro
                      : page.controller.totalCodigos === 0
                      ? "Nenhum código por enquanto: os que a consulta de preços não encontrar aparecerão aqui."
                      : ""
                font: Theme.bodyLarge
                color: page.controller && page.controller.erro !== "" ? "#B71C1C" : Theme.helperText
            }

            ListView {
                id: lista
                objectName: "listaNaoEncontrados"
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                model: page.controller ? page.controller.codigos : []
                ScrollBar.vertical: ScrollBar {}

                delegate: Item {
                    id: linha
                    required property var modelData
                    required property int index
                    width: lista.width
                    height: (page.estreita ? 68 : 56) + (linha.modelData.nota !== "" ? 20 : 0)

                    Rectangle {
                        anchors.fill: parent
                        color: linha.index % 2 === 0 ? "white" : "#FAFAFA"
                    }

                    RowLayout {
                        anchors.fill: parent
                        anchors.leftMargin: 8
                        anchors.rightMargin: 16
                        spacing: 16

                        Column {
                            Layout.fillWidth: true
                            Layout.alignment: Qt.AlignVCenter
                            spacing: 2
                            Text {
                                objectName: "codigo" + linha.index
                                width: parent.width
                                textFormat: Text.PlainText
                                text: linha.modelData.codigo
                                font: Theme.titleMedium
                                color: Theme.textColor
                                elide: Text.ElideMiddle
                            }
                            Text {
                                objectName: "nota" + linha.index
                                width: parent.width
                                visible: linha.modelData.nota !== ""
                                textFormat: Text.PlainText
                                text: linha.modelData.nota
                                font: Theme.bodyMedium
                                color: Theme.helperText
                            }
                            Text {
                                width: parent.width
                                visible: page.estreita
                                textFormat: Text.PlainText
                                text: "Primeira vez " + linha.modelData.primeiraVez
                                      + " · última " + linha.modelData.ultimaVez
                                font: Theme.bodyMedium
                                color: Theme.helperText
                                elide: Text.ElideRight
                            }
                        }
                        Text {
                            visible: !page.estreita
                            Layout.preferredWidth: 200
                            textFormat: Text.PlainText
                            text: "Primeira vez\n" + linha.modelData.primeiraVez
                            font: Theme.bodyMedium
                            color: Theme.helperText
                        }
                        Text {
                            visible: !page.estreita
                            Layout.preferredWidth: 200
                            textFormat: Text.PlainText
                            text: "Última vez\n" + linha.modelData.ultimaVez
                            font: Theme.bodyMedium
                            color: Theme.helperText
                        }
                        Text {
                            objectName: "vezes" + linha.index
                            Layout.preferredWidth: 90
                            horizontalAlignment: Text.AlignRight
                            textFormat: Text.PlainText
                            text: linha.modelData.vezes
                            font: Theme.titleMedium
                            color: Theme.textColor
                        }
                    }
                }
            }
        }
    }
}
