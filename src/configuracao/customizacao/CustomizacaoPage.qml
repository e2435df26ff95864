pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tarvio.Modular
import Tarvio.Ui
import Tarvio.Configuracao

// The kiosk's look: the two colours, the banners and how long each one is shown. Every
// change is in force and stored at once.
FocusScope {
    id: page

    property CustomizacaoController controller: Modular.get("CustomizacaoController", page)
    property ImagemWidgetController imagens: Modular.get("ImagemWidgetController", page)
    // The grid's columns follow the window, not the outlet.
    property real larguraJanela: Window.window ? Window.window.width : width
    readonly property int colunas: Math.max(1, Math.floor(larguraJanela / 300))
    readonly property alias seletorCor: seletorCor

    Component.onCompleted: {
        if (controller)
            controller.iniciar();
        if (imagens)
            imagens.iniciar();
    }

    function escolherCor(primaria) {
        const atual = primaria ? AppController.customizacao.corPrimaria
                               : AppController.customizacao.corSecundaria;
        seletorCor.show(atual, primaria ? "Cor primária" : "Cor secundaria").then(cor => {
            if (cor === null || cor === undefined)
                return;
            if (primaria)
                page.controller.alterarCorPrimaria(cor);
            else
                page.controller.alterarCorSecundaria(cor);
        });
    }

    // The picture picker lists folders with a QML module of the system; one that is
    // missing used to take the whole kiosk down on open. Check first and say what is wrong.
    function adicionarImagens() {
        let erro = "";
        try {
            Qt.createQmlObject("import QtQml\nimport Qt.labs.folderlistmodel\nQtObject {}", page).destroy();
        } catch (e) {
            erro = e.qmlErrors && e.qmlErrors.length > 0 ? e.qmlErrors[0].message : String(e);
        }
        const dialogo = erro === "" ? seletorArquivoComponent.createObject(page) : null;
        if (!dialogo) {
            Dialogs.error("Não foi possível abrir a escolha de arquivos. " + (erro !== "" ? erro : seletorArquivoComponent.errorString()));
            return;
        }
        dialogo.open();
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.pageBackground
    }

    // The white card that holds the whole page.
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

        Flickable {
            id: rolagem
            objectName: "rolagem"
            anchors.fill: parent
            contentHeight: coluna.implicitHeight + 32
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}

            ColumnLayout {
                id: coluna
                x: 16
                y: 16
                width: rolagem.width - 32
                spacing: 8

                Text {
                    text: "Cores"
                    font: Theme.titleLarge
                    color: Theme.textColor
                }
                Text {
                    Layout.fillWidth: true
                    wrapMode: Text.Wrap
                    text: "Personalize as cores da tela de consulta. Clique nas cores para editá-las."
                    font: Theme.titleSmall
                    color: Theme.helperText
                }

                Flow {
                    Layout.fillWidth: true
                    Layout.topMargin: 8
                    spacing: 32

                    Repeater {
                        model: [{
                                "primaria": true,
                                "titulo": "Cor destaque",
                                "linha": "Cor de fundo da tela de consulta."
                            }, {
                                "primaria": false,
                                "titulo": "Cor do texto",
                                "linha": "Cor do texto sobre a cor de destaque."
                            }]

                        Row {
                            id: entradaCor
                            required property var modelData
                            spacing: 16

                            AbstractButton {
                                objectName: entradaCor.modelData.primaria ? "corDestaque" : "corTexto"
                                width: 92
                                height: 92
                                onClicked: page.escolherCor(entradaCor.modelData.primaria)
                                background: Rectangle {
                                    radius: width / 2
                                    border.color: "#E0E0E0"
                                    border.width: 1
                                    color: entradaCor.modelData.primaria
                                           ? AppController.customizacao.corPrimaria
                                           : AppController.customizacao.corSecundaria
                                }
                            }
                            Column {
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: 4
                                Text {
                                    textFormat: Text.PlainText
                                    text: entradaCor.modelData.titulo
                                    font: Theme.titleMedium
                                    color: Theme.textColor
                                }
                                Text {
                                    textFormat: Text.PlainText
                                    text: entradaCor.modelData.linha
                                    font: Theme.bodyMedium
                                    color: Theme.helperText
                                }
                            }
                        }
                    }
                }

                // Off by default; without a Portuguese voice the switch stays off and the
                // line below it says why.
                RowLayout {
                    Layout.fillWidth: true
                    Layout.topMargin: 24
                    spacing: 16

                    Switch {
                        id: interruptorVoz
                        objectName: "interruptorVoz"
                        enabled: page.controller.vozDisponivel
                        checked: page.controller.lerPrecoEmVoz
                        focusPolicy: Qt.StrongFocus
                        implicitHeight: 48
                        onToggled: page.controller.alterarLerPrecoEmVoz(checked)
                        indicator: Rectangle {
                            x: interruptorVoz.leftPadding
                            y: interruptorVoz.topPadding + (interruptorVoz.availableHeight - height) / 2
                            implicitWidth: 52
                            implicitHeight: 28
                            radius: 14
                            opacity: interruptorVoz.enabled ? 1 : 0.5
                            color: interruptorVoz.checked ? AppController.customizacao.corPrimaria : "#E0E0E0"
                            Rectangle {
                                x: interruptorVoz.checked ? parent.width - width - 3 : 3
                                y: 3
                                width: 22
                                height: 22
                                radius: 11
                                color: "white"
                                border.color: "#BDBDBD"
                                Behavior on x {
                                    NumberAnimation { duration: 120 }
                                }
                            }
                        }
                        // A refused change leaves the switch where the controller says.
                        Connections {
                            target: page.controller
                            function onLerPrecoEmVozChanged() {
                                interruptorVoz.checked = Qt.binding(() => page.controller.lerPrecoEmVoz);
                            }
                        }
                    }
                    Column {
                        Layout.fillWidth: true
                        spacing: 4
                        Text {
                            width: parent.width
                            text: "Ler preço em voz alta"
                            font: Theme.titleMedium
                            color: interruptorVoz.enabled ? Theme.textColor : Theme.helperText
                            elide: Text.ElideRight
                        }
                        Text {
                            objectName: "avisoVoz"
                            width: parent.width
                            wrapMode: Text.Wrap
                            textFormat: Text.PlainText
                            text: page.controller.avisoVoz
                            font: Theme.bodyMedium
                            color: Theme.helperText
                        }
                    }
                }

                ColumnLayout {
                    objectName: "secaoTempo"
                    Layout.fillWidth: true
                    Layout.topMargin: 24
                    spacing: 8
                    visible: page.imagens.temImagens

                    Text {
                        text: "Tempo de exibição das imagens"
                        font: Theme.titleLarge
                        color: Theme.textColor
                    }
                    Text {
                        Layout.fillWidth: true
                        wrapMode: Text.Wrap
                        text: "Personalize o tempo das imagens ou banners para serem mostrados como propagandas na tela de consulta de preços."
                        font: Theme.titleSmall
                        color: Theme.helperText
                    }
                    RowLayout {
                        Layout.fillWidth: false
                        Layout.preferredWidth: Math.min(550, coluna.width)
                        Layout.maximumWidth: 550
                        spacing: 8

                        Slider {
                            id: slider
                            objectName: "sliderTempo"
                            Layout.fillWidth: true
                            from: 2
                            to: 30
                            stepSize: 2
                            snapMode: Slider.SnapAlways
                            value: page.controller.customizacao.tempoImagem
                            focusPolicy: Qt.StrongFocus
                            // A finger needs the whole row's height to catch the handle.
                            implicitHeight: 48
                            onMoved: {
                                const segundos = Math.round(value);
                                if (segundos !== page.controller.customizacao.tempoImagem)
                                    page.controller.alterarTempoImagem(segundos);
                            }

                            background: Rectangle {
                                x: slider.leftPadding
                                y: slider.topPadding + slider.availableHeight / 2 - height / 2
                                implicitWidth: 200
                                implicitHeight: 4
                                width: slider.availableWidth
                                height: 4
                                radius: 2
                                color: "#E0E0E0"
                                Rectangle {
                                    width: slider.visualPosition * parent.width
                                    height: parent.height
                                    radius: 2
                                    color: AppController.customizacao.corPrimaria
                                }
                            }
                            handle: Rectangle {
                                x: slider.leftPadding + slider.visualPosition * (slider.availableWidth - width)
                                y: slider.topPadding + slider.availableHeight / 2 - height / 2
                                implicitWidth: 28
                                implicitHeight: 28
                                radius: 14
                                color: AppController.customizacao.corPrimaria

                                ToolTip {
                                    parent: slider.handle
                                    visible: slider.pressed
                                    text: Math.round(slider.value)
                                }
                            }
                        }
                        Text {
                            objectName: "textoTempo"
                            textFormat: Text.PlainText
                            text: page.controller.customizacao.tempoImagem + " segundos"
                            font: Theme.bodyLarge
                            color: Theme.textColor
                        }
                    }
                }

                EtiquetaBalancaPanel {
                    Layout.fillWidth: true
                    Layout.topMargin: 24
                    controller: page.controller
                }

                Text {
                    Layout.topMargin: 24
                    text: "Imagens"
                    font: Theme.titleLarge
                    color: Theme.textColor
                }
                Text {
                    Layout.fillWidth: true
                    wrapMode: Text.Wrap
                    text: "Adicione imagens ou banners para propagandas na tela inicial."
                    font: Theme.titleSmall
                    color: Theme.helperText
                }

                RowLayout {
                    Layout.fillWidth: true
                    Layout.topMargin: 8

                    Button {
                        id: botaoAdicionar
                        objectName: "botaoAdicionar"
                        enabled: !page.imagens.lendoArquivo
                        onClicked: page.adicionarImagens()
                        implicitHeight: 48
                        leftPadding: 16
                        rightPadding: 16
                        background: Rectangle {
                            radius: height / 2
                            color: botaoAdicionar.hovered ? "#FAFAFA" : "white"
                            border.color: AppController.customizacao.corPrimaria
                            border.width: 1
                        }
                        contentItem: Row {
                            spacing: 8
                            IconeConfiguracao {
                                anchors.verticalCenter: parent.verticalCenter
                                nome: "adicionarFoto"
                                tamanho: 25
                                cor: AppController.customizacao.corPrimaria
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: "Adicionar imagens"
                                font: Theme.bodyMedium
                                color: AppController.customizacao.corPrimaria
                            }
                        }
                    }
                    Item {
                        Layout.fillWidth: true
                    }
                    Button {
                        id: botaoExcluirTodas
                        objectName: "botaoExcluirTodas"
                        visible: page.imagens.temImagens
                        flat: true
                        implicitHeight: 48
                        leftPadding: 16
                        rightPadding: 16
                        onClicked: page.imagens.excluirTodas()
                        background: Rectangle {
                            radius: height / 2
                            color: botaoExcluirTodas.hovered ? "#F5F5F5" : "transparent"
                        }
                        contentItem: Row {
                            spacing: 4
                            IconeConfiguracao {
                                anchors.verticalCenter: parent.verticalCenter
                                nome: "excluirTodas"
                                tamanho: 20
                                cor: "black"
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: "Excluir todas as imagens"
                                font: Theme.bodyMedium
                                color: "black"
                            }
                        }
                    }
                }

                Grid {
                    id: grade
                    objectName: "grade"
                    Layout.fillWidth: true
                    Layout.topMargin: 16
                    columns: page.colunas
                    spacing: 8
                    readonly property real larguraTile: (coluna.width - (columns - 1) * spacing) / columns

                    Repeater {
                        model: page.imagens.imagens

                        ImagemTile {
                            required property var modelData
                            imagem: modelData
                            width: grade.larguraTile
                            height: width * 9 / 16
                            onTocado: page.imagens.selecionar(imagem)
                            onExcluir: page.imagens.excluir(imagem)
                        }
                    }
                }
            }
        }
    }

    Component {
        id: seletorArquivoComponent

        SeletorImagens {
            id: seletorArquivo

            onEscolhida: arquivo => {
                page.imagens.adicionar(arquivo);
                seletorArquivo.destroy();
            }
            onCancelada: seletorArquivo.destroy()
        }
    }

    ColorPickerDialog {
        id: seletorCor
    }
}
