pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tarvio.Ui
import Tarvio.Configuracao

// The banners shown on the price-check screen: add one, delete all (the tiles are in
// ImagensGrade).
ColumnLayout {
    id: painel

    required property ImagemWidgetController imagens

    // The page checks the file picker can open before it does.
    signal adicionar()

    spacing: 8

    Text {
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
            enabled: !painel.imagens.lendoArquivo
            onClicked: painel.adicionar()
            implicitHeight: 48
            leftPadding: 16
            rightPadding: 16
            background: Rectangle {
                radius: height / 2
                color: botaoAdicionar.hovered ? Theme.grey50 : Theme.white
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
            visible: painel.imagens.temImagens
            flat: true
            implicitHeight: 48
            leftPadding: 16
            rightPadding: 16
            onClicked: painel.imagens.excluirTodas()
            background: Rectangle {
                radius: height / 2
                color: botaoExcluirTodas.hovered ? Theme.grey100 : Theme.transparent
            }
            contentItem: Row {
                spacing: 4
                IconeConfiguracao {
                    anchors.verticalCenter: parent.verticalCenter
                    nome: "excluirTodas"
                    tamanho: 20
                    cor: Theme.black
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Excluir todas as imagens"
                    font: Theme.bodyMedium
                    color: Theme.black
                }
            }
        }
    }
}
