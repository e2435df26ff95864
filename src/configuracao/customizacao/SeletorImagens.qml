pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Qt.labs.folderlistmodel
import Tarvio.Ui
import Tarvio.Configuracao

// Picks one picture for a new banner: the whole window, the folder's pictures as
// thumbnails a finger can tap, folders first. Opens where the last picture came from (or
// in the pictures folder), with shortcuts to the usual folders and to pen drives. A tap
// marks a picture, a second tap (or "Abrir", or Enter) takes it. `escolhida(arquivo)`
// tells which; `cancelada()` that none.
Popup {
    id: seletor

    property url pasta: pastas.inicial
    // The picture tapped once.
    property url marcada: ""
    readonly property var filtros: ["*.jpg", "*.jpeg", "*.png", "*.bmp", "*.webp", "*.gif",
        "*.tif", "*.tiff", "*.apng"]

    signal escolhida(url arquivo)
    signal cancelada

    function abrirPasta(destino) {
        if (String(destino) === "")
            return;
        seletor.marcada = "";
        seletor.pasta = destino;
        grade.positionViewAtBeginning();
    }

    function escolher() {
        if (String(seletor.marcada) === "")
            return;
        seletor.resultado = seletor.marcada;
        pastas.lembrar(pastas.pastaDe(seletor.resultado));
        seletor.close();
    }

    parent: T.Overlay.overlay
    x: 0
    y: 0
    width: parent ? parent.width : 800
    height: parent ? parent.height : 600
    modal: true
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnEscape

    // The picture taken, kept until the picker has closed.
    property url resultado: ""

    onOpened: pastas.atualizarAtalhos()
    onClosed: {
        const arquivo = seletor.resultado;
        seletor.resultado = "";
        seletor.marcada = "";
        if (String(arquivo) !== "")
            seletor.escolhida(arquivo);
        else
            seletor.cancelada();
    }

    PastasDeImagens {
        id: pastas
    }

    FolderListModel {
        id: arquivos

        folder: seletor.pasta
        nameFilters: seletor.filtros
        caseSensitive: false
        showDirsFirst: true
        showDotAndDotDot: false
        showHidden: false
        sortCaseSensitive: false
    }

    background: Rectangle {
        color: Theme.pageBackground
    }

    contentItem: FocusScope {
        focus: true
        Keys.onReturnPressed: seletor.escolher()
        Keys.onEnterPressed: seletor.escolher()

        ColumnLayout {
            anchors.fill: parent
            spacing: 0

            // Title and the two answers.
            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: 72
                color: Theme.white

                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 16
                    anchors.rightMargin: 16
                    spacing: 12

                    Text {
                        Layout.fillWidth: true
                        text: "Escolha a imagem do banner"
                        font: Theme.titleLarge
                        color: Theme.textColor
                        elide: Text.ElideRight
                    }
                    TextButton {
                        objectName: "cancelarSeletor"
                        text: "CANCELAR"
                        onClicked: seletor.close()
                    }
                    TextButton {
                        objectName: "abrirSeletor"
                        text: "ABRIR"
                        filled: true
                        Layout.preferredWidth: 120
                        enabled: String(seletor.marcada) !== ""
                        onClicked: seletor.escolher()
                    }
                }
            }

            // Where: the folder above, the path, and the shortcuts.
            Flow {
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                Layout.topMargin: 8
                spacing: 8

                Button {
                    id: botaoAcima

                    objectName: "pastaAcima"
                    width: 48
                    height: 48
                    enabled: String(pastas.acima(seletor.pasta)) !== ""
                    onClicked: seletor.abrirPasta(pastas.acima(seletor.pasta))
                    background: Rectangle {
                        radius: 24
                        color: botaoAcima.down ? Theme.grey300 : Theme.white
                        border.color: Theme.grey300
                    }
                    contentItem: Item {
                        IconeConfiguracao {
                            anchors.centerIn: parent
                            nome: "acima"
                            tamanho: 24
                            cor: botaoAcima.enabled ? Theme.textColor : Theme.grey400
                        }
                    }
                }

                Repeater {
                    model: pastas.atalhos

                    Button {
                        id: atalho

                        required property var modelData
                        readonly property bool atual: String(modelData.pasta)
                                                      === String(seletor.pasta)

                        objectName: "atalho" + modelData.nome
                        height: 48
                        leftPadding: 16
                        rightPadding: 16
                        text: modelData.nome
                        onClicked: seletor.abrirPasta(modelData.pasta)
                        font: Theme.bodyLarge
                        background: Rectangle {
                            radius: 24
                            color: atalho.atual ? Theme.secondaryContainer
                                                : atalho.down ? Theme.grey300 : Theme.white
                            border.color: Theme.grey300
                        }
                        contentItem: Text {
                            textFormat: Text.PlainText
                            text: atalho.text
                            font: atalho.font
                            color: Theme.textColor
                            verticalAlignment: Text.AlignVCenter
                        }
                    }
                }
            }

            Text {
                objectName: "caminhoPasta"
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                Layout.topMargin: 8
                textFormat: Text.PlainText
                text: pastas.caminho(seletor.pasta)
                font: Theme.bodyLarge
                color: Theme.helperText
                elide: Text.ElideMiddle
            }

            Item {
                Layout.fillWidth: true
                Layout.fillHeight: true

                GridView {
                    id: grade

                    // As many columns as fit, each at least 180 wide.
                    readonly property int colunas: Math.max(1, Math.floor(width / 180))

                    objectName: "gradeArquivos"
                    anchors.fill: parent
                    anchors.margins: 8
                    clip: true
                    model: arquivos
                    cellWidth: width / colunas
                    cellHeight: cellWidth * 0.75 + 40
                    boundsBehavior: Flickable.StopAtBounds
                    ScrollBar.vertical: ScrollBar {
                        width: 12
                    }

                    delegate: Item {
                        id: celula

                        required property string fileName
                        required property url fileUrl
                        required property bool fileIsDir

                        readonly property bool marcada: String(seletor.marcada) === String(fileUrl)

                        width: grade.cellWidth
                        height: grade.cellHeight

                        Rectangle {
                            anchors.fill: parent
                            anchors.margins: 6
                            radius: 12
                            color: celula.marcada ? Theme.secondaryContainer : Theme.white
                            border.width: celula.marcada ? 3 : 1
                            border.color: celula.marcada ? AppController.customizacao.corPrimaria
                                                         : Theme.grey300

                            Item {
                                id: previa

                                anchors.left: parent.left
                                anchors.right: parent.right
                                anchors.top: parent.top
                                anchors.bottom: nome.top
                                anchors.margins: 8

                                IconeConfiguracao {
                                    anchors.centerIn: parent
                                    visible: celula.fileIsDir
                                    nome: "pasta"
                                    tamanho: Math.min(previa.width, previa.height) * 0.8
                                    cor: Theme.grey600
                                }

                                Image {
                                    anchors.fill: parent
                                    visible: !celula.fileIsDir
                                    source: celula.fileIsDir ? "" : celula.fileUrl
                                    // Decoded at the thumbnail's size, off the interface's thread.
                                    sourceSize.width: 320
                                    sourceSize.height: 240
                                    asynchronous: true
                                    cache: false
                                    fillMode: Image.PreserveAspectFit
                                }
                            }

                            Text {
                                id: nome

                                anchors.left: parent.left
                                anchors.right: parent.right
                                anchors.bottom: parent.bottom
                                anchors.margins: 8
                                textFormat: Text.PlainText
                                text: celula.fileName
                                font: Theme.bodyMedium
                                color: Theme.textColor
                                elide: Text.ElideMiddle
                                horizontalAlignment: Text.AlignHCenter
                            }
                        }

                        MouseArea {
                            anchors.fill: parent
                            onClicked: {
                                if (celula.fileIsDir)
                                    seletor.abrirPasta(celula.fileUrl);
                                else if (celula.marcada)
                                    seletor.escolher();
                                else
                                    seletor.marcada = celula.fileUrl;
                            }
                        }
                    }
                }

                Text {
                    anchors.centerIn: parent
                    width: parent.width - 48
                    visible: arquivos.status === FolderListModel.Ready && arquivos.count === 0
                    text: "Nenhuma imagem nesta pasta. Escolha outra pasta acima."
                    font: Theme.bodyLarge
                    color: Theme.helperText
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                }
            }
        }
    }
}
