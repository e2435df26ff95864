import QtQuick
import Tarvio.Core
import Tarvio.Home
import Tarvio.Produto
import Tarvio.Ui

// The product view: its picture (when it has one) above a panel with description, barcode
// and price, the panel's content scaled as a whole to fit.
Item {
    id: root

    required property ProdutoStore produto
    required property HomeController controller

    readonly property CustomizacaoStore customizacao: AppController.customizacao
    readonly property bool temImagem: produto.imagem.temImagem
    // The bytes when there are any, otherwise the address to fetch.
    readonly property string fonteImagem: produto.imagem.dataUrl !== ""
                                          ? produto.imagem.dataUrl
                                          : produto.imagem.urlImagemPrincipal

    Column {
        anchors.fill: parent

        Item {
            id: areaImagem

            visible: root.temImagem
            width: parent.width
            height: parent.height / 2

            Image {
                id: foto

                objectName: "foto"
                anchors.centerIn: parent
                // Shrunk to fit, never enlarged.
                width: Math.min(implicitWidth, areaImagem.width)
                height: Math.min(implicitHeight, areaImagem.height)
                fillMode: Image.PreserveAspectFit
                asynchronous: true
                source: root.temImagem ? root.fonteImagem : ""
            }

            CircularProgressWidget {
                anchors.centerIn: parent
                size: 40
                visible: foto.status === Image.Loading
            }

            Text {
                anchors.centerIn: parent
                visible: foto.status === Image.Error
                text: "Imagem indisponível"
                font: Theme.titleLarge
                color: Theme.grey600
            }
        }

        Rectangle {
            objectName: "painel"
            width: parent.width
            height: root.temImagem ? parent.height / 2 : parent.height
            color: root.customizacao.corPrimaria

            FitBox {
                anchors.fill: parent
                anchors.margins: 16

                Column {
                    Text {
                        objectName: "descricao"
                        text: root.produto.descricao
                        font: Theme.displayLarge
                        color: root.customizacao.corSecundaria
                    }

                    Text {
                        objectName: "codigo"
                        text: "Cód. " + root.produto.codigoBarra
                        font: Theme.displayMedium
                        color: root.customizacao.corSecundaria
                    }

                    // Batch and expiry of the pack, when its GS1 2D code was scanned.
                    Row {
                        visible: root.produto.lote !== "" || root.produto.validade !== ""
                        spacing: 64

                        Text {
                            objectName: "lote"
                            visible: root.produto.lote !== ""
                            text: "Lote: " + root.produto.lote
                            font: Theme.displayMedium
                            color: root.customizacao.corSecundaria
                        }

                        Text {
                            objectName: "validade"
                            visible: root.produto.validade !== ""
                            text: "Validade: " + root.produto.validade
                            font: Theme.displayMedium
                            color: root.customizacao.corSecundaria
                        }
                    }

                    Item {
                        width: 1
                        height: 64
                    }

                    Item {
                        width: preco.implicitWidth + unidade.implicitWidth
                        height: Math.max(preco.implicitHeight,
                                         450 + unidade.implicitHeight - unidade.baselineOffset)

                        Text {
                            id: preco

                            objectName: "preco"
                            text: root.controller.money(root.produto.preco)
                            font.family: Theme.displayLarge.family
                            font.weight: Theme.displayLarge.weight
                            font.pixelSize: 600
                            color: root.customizacao.corSecundaria
                        }

                        Text {
                            id: unidade

                            objectName: "unidade"
                            x: preco.implicitWidth
                            y: 450 - baselineOffset
                            text: root.produto.unidade
                            font: Theme.displayLarge
                            color: root.customizacao.corSecundaria
                        }
                    }
                }
            }
        }
    }
}
