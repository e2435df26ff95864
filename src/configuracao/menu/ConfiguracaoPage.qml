pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tarvio.Ui
import Tarvio.Vinculacao
import Tarvio.Configuracao

// Settings frame: a rail of entries and the content area with the selected entry's section.
FocusScope {
    id: page

    required property ConfiguracaoController controller
    // Makes the sections' controllers; tests that put a screen of their own in the content
    // area need none.
    property SecoesDeConfiguracao secoes: null
    // Above this width the rail shows its labels beside the icons; down to an 800-pixel
    // screen, under them (a narrower rail); below that, as the icons' tooltips.
    readonly property bool estendido: width > 1200
    readonly property bool rotulado: !estendido && width >= 760
    // What the content area shows in place of the sections; tests put a plain item there.
    property Component outlet: null

    Rectangle {
        anchors.fill: parent
        color: Theme.pageBackground
    }

    Rectangle {
        id: trilho
        objectName: "trilho"
        width: page.estendido ? 280 : page.rotulado ? 112 : 80
        height: parent.height
        color: "white"

        Column {
            y: 8
            width: parent.width
            spacing: 4

            Repeater {
                model: [{
                        "rotulo": "Voltar",
                        "icone": "voltar",
                        "tamanho": 24,
                        "cor": Theme.textColor,
                        "indice": 0
                    }, {
                        "rotulo": "Customização",
                        "icone": "lapis",
                        "tamanho": 30,
                        "cor": Theme.textColor,
                        "indice": 1
                    }, {
                        "rotulo": "Empresa vinculada",
                        "icone": "loja",
                        "tamanho": 30,
                        "cor": Theme.textColor,
                        "indice": 2
                    }, {
                        "rotulo": "Códigos não encontrados",
                        "icone": "codigoBarras",
                        "tamanho": 30,
                        "cor": Theme.textColor,
                        "indice": 4
                    }, {
                        "rotulo": "Diagnóstico",
                        "icone": "diagnostico",
                        "tamanho": 30,
                        "cor": Theme.textColor,
                        "indice": 5
                    }, {
                        "rotulo": "Sair do aplicativo",
                        "icone": "sair",
                        "tamanho": 30,
                        "cor": "#F44336",
                        "indice": 3
                    }]

                Item {
                    id: entrada
                    required property var modelData
                    required property int index
                    // The entry's number for the controller; not its place on the rail.
                    readonly property int indice: modelData.indice
                    readonly property bool selecionada: page.controller
                                                        && page.controller.indiceSelecionado === indice

                    width: trilho.width
                    // "Voltar" stands apart from the three others.
                    height: botao.height + (index === 0 ? 50 : 0)

                    ItemDelegate {
                        id: botao
                        objectName: "entrada" + entrada.indice
                        x: 12
                        width: parent.width - 24
                        height: page.rotulado ? 76 : 56
                        // The label under the icon takes the lower part of the entry.
                        topPadding: page.rotulado ? 6 : undefined
                        bottomPadding: page.rotulado ? 38 : undefined
                        focusPolicy: Qt.NoFocus
                        hoverEnabled: true
                        onClicked: page.controller.selecionar(entrada.indice)

                        // Compact rail: the label becomes the icon's tooltip, beside the rail
                        // so that it never lies over another entry. A press dismisses it
                        // until the pointer leaves: on a touch screen the pointer stays where
                        // the finger was, and the tooltip would outlive the tap.
                        readonly property string dica: entrada.modelData.rotulo
                        readonly property ToolTip dicaPopup: dicaRotulo
                        property bool dicaDispensada: false
                        readonly property bool dicaVisivel: !page.estendido && !page.rotulado
                                                            && hovered
                                                            && !dicaDispensada
                        onPressed: dicaDispensada = true
                        onHoveredChanged: {
                            if (!hovered)
                                dicaDispensada = false;
                        }

                        ToolTip {
                            id: dicaRotulo
                            objectName: "dica" + entrada.indice
                            parent: botao
                            x: trilho.width - botao.x + 4
                            y: (botao.height - height) / 2
                            visible: botao.dicaVisivel
                            delay: 400
                            text: botao.dica
                        }

                        background: Rectangle {
                            radius: 28
                            color: entrada.selecionada ? "#F5F5F5"
                                                       : (botao.hovered ? "#FAFAFA" : "transparent")
                        }
                        contentItem: Row {
                            spacing: 16
                            leftPadding: page.estendido ? 8 : (botao.width - icone.width) / 2

                            Item {
                                id: icone
                                width: 32
                                height: 32
                                anchors.verticalCenter: parent.verticalCenter
                                IconeConfiguracao {
                                    anchors.centerIn: parent
                                    nome: entrada.modelData.icone
                                    tamanho: entrada.modelData.tamanho
                                    cor: entrada.modelData.cor
                                }
                            }
                            Text {
                                objectName: "rotulo" + entrada.indice
                                // Beside the icon on the wide rail.
                                anchors.verticalCenter: parent.verticalCenter
                                visible: page.estendido
                                textFormat: Text.PlainText
                                text: entrada.modelData.rotulo
                                color: entrada.modelData.cor
                                font: Theme.bodyLarge
                            }
                        }

                        // Under the icon on the narrower rail, on up to two lines.
                        Text {
                            objectName: "legenda" + entrada.indice
                            visible: page.rotulado
                            x: 2
                            y: botao.height - 38
                            width: botao.width - 4
                            height: 36
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            wrapMode: Text.Wrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                            textFormat: Text.PlainText
                            text: entrada.modelData.rotulo
                            color: entrada.modelData.cor
                            font.family: Theme.labelMedium.family
                            font.weight: Theme.labelMedium.weight
                            font.pixelSize: 13
                            lineHeight: 0.95
                        }
                    }
                }
            }
        }
    }

    Loader {
        id: conteudo
        objectName: "conteudo"
        x: trilho.width
        width: parent.width - trilho.width
        height: parent.height
        sourceComponent: page.outlet
        focus: true
        // By address: Qt 6.4's Loader refuses a component of a "Bound" file.
        Component.onCompleted: {
            if (!page.outlet)
                setSource("SecoesDoMenu.qml", {
                    "controller": page.controller,
                    "secoes": page.secoes
                });
        }
    }
}
