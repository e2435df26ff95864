pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tarvio.Ui
import Tarvio.Configuracao

// The kiosk's look: the two colours, the banners and how long each one is shown. Every
// change is in force and stored at once.
FocusScope {
    id: page

    required property CustomizacaoController controller
    required property ImagemWidgetController imagens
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
            page.imagens.seletorIndisponivel(erro !== "" ? erro : seletorArquivoComponent.errorString());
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
        color: Theme.card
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

                // The colours and the banners come first, so that on an 800×600 monitor every one
                // of their actions, "Adicionar imagens" included, is above the fold.
                CoresPanel {
                    Layout.fillWidth: true
                    onEscolher: primaria => page.escolherCor(primaria)
                }

                TempoImagensPanel {
                    Layout.fillWidth: true
                    Layout.topMargin: 24
                    visible: page.imagens.temImagens
                    controller: page.controller
                }

                ImagensPanel {
                    Layout.fillWidth: true
                    Layout.topMargin: 24
                    imagens: page.imagens
                    onAdicionar: page.adicionarImagens()
                }

                LerPrecoEmVozPanel {
                    Layout.fillWidth: true
                    Layout.topMargin: 24
                    controller: page.controller
                }

                EtiquetaBalancaPanel {
                    Layout.fillWidth: true
                    Layout.topMargin: 24
                    controller: page.controller
                }

                // Last: however many banners there are, every setting above stays where it is.
                ImagensGrade {
                    Layout.fillWidth: true
                    Layout.topMargin: 16
                    imagens: page.imagens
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
