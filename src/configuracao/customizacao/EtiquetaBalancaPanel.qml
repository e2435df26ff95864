pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tarvio.Core
import Tarvio.Ui
import Tarvio.Configuracao

// How the store's scale prints the label of a weighed or priced item: "2", the item code, the
// value, the check digit. Off until the staff turn it on; every choice is stored at once.
ColumnLayout {
    id: painel

    required property CustomizacaoController controller
    readonly property CustomizacaoStore customizacao: controller ? controller.customizacao : null
    readonly property bool ativa: customizacao !== null && customizacao.etiquetaAtiva

    spacing: 8

    function alterar(ativa, digitos, valor, chave) {
        painel.controller.alterarEtiqueta(ativa, digitos, valor, chave);
    }

    // A label as this layout reads it: item 123, R$ 18,90 or 0,742 kg.
    function exemplo() {
        if (!customizacao)
            return "";
        const n = customizacao.etiquetaDigitosCodigo;
        const item = ("000000" + "123").slice(-n);
        const valor = customizacao.etiquetaValor === 1 ? "742" : "1890";
        const corpo = "2" + item + ("00000000" + valor).slice(-(11 - n));
        let soma = 0;
        for (let i = 0; i < 12; ++i)
            soma += Number(corpo[i]) * (i % 2 === 0 ? 1 : 3);
        const codigo = corpo + String((10 - soma % 10) % 10);
        const oQue = customizacao.etiquetaValor === 1 ? "peso 0,742 kg" : "total R$ 18,90";
        let chave = "123";
        if (customizacao.etiquetaChave === 1) {
            const zerado = "2" + item + "0".repeat(11 - n);
            let s = 0;
            for (let i = 0; i < 12; ++i)
                s += Number(zerado[i]) * (i % 2 === 0 ? 1 : 3);
            chave = zerado + String((10 - s % 10) % 10);
        }
        return "Exemplo: a etiqueta " + codigo + " é o produto " + chave + ", " + oQue + ".";
    }

    component Escolha: Button {
        id: escolha

        required property bool marcada
        implicitHeight: 48
        leftPadding: 16
        rightPadding: 16
        focusPolicy: Qt.StrongFocus
        background: Rectangle {
            radius: 24
            color: escolha.marcada ? AppController.customizacao.corPrimaria
                                   : (escolha.hovered ? Theme.grey100 : Theme.white)
            border.color: AppController.customizacao.corPrimaria
            border.width: 1
        }
        contentItem: Text {
            text: escolha.text
            textFormat: Text.PlainText
            font: Theme.bodyLarge
            color: escolha.marcada ? Theme.white : Theme.textColor
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }

    component Rotulo: Text {
        Layout.fillWidth: true
        Layout.topMargin: 8
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        font: Theme.titleMedium
        color: Theme.textColor
    }

    Text {
        text: "Etiqueta de balança"
        textFormat: Text.PlainText
        font: Theme.titleLarge
        color: Theme.textColor
    }
    Text {
        Layout.fillWidth: true
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        text: "Produtos pesados na loja levam uma etiqueta da balança: um código de 13 dígitos que começa com 2. Ligue e descreva como a sua balança monta esse código."
        font: Theme.titleSmall
        color: Theme.helperText
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 16

        Switch {
            id: interruptor
            objectName: "interruptorEtiqueta"
            implicitHeight: 48
            checked: painel.ativa
            focusPolicy: Qt.StrongFocus
            onToggled: painel.alterar(checked, painel.customizacao.etiquetaDigitosCodigo,
                                      painel.customizacao.etiquetaValor,
                                      painel.customizacao.etiquetaChave)
            indicator: Rectangle {
                x: interruptor.leftPadding
                y: interruptor.topPadding + (interruptor.availableHeight - height) / 2
                implicitWidth: 52
                implicitHeight: 28
                radius: 14
                color: interruptor.checked ? AppController.customizacao.corPrimaria : Theme.grey300
                Rectangle {
                    x: interruptor.checked ? parent.width - width - 3 : 3
                    y: 3
                    width: 22
                    height: 22
                    radius: 11
                    color: Theme.white
                    border.color: Theme.grey400
                }
            }
        }
        Text {
            Layout.fillWidth: true
            text: "Ler etiquetas de balança"
            textFormat: Text.PlainText
            font: Theme.titleMedium
            color: Theme.textColor
            wrapMode: Text.Wrap
        }
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 8
        visible: painel.ativa

        Rotulo {
            text: "Dígitos do código do produto"
        }
        Flow {
            Layout.fillWidth: true
            spacing: 8
            Repeater {
                model: [4, 5, 6]
                Escolha {
                    required property int modelData
                    objectName: "digitos" + modelData
                    text: modelData + " dígitos"
                    marcada: painel.customizacao.etiquetaDigitosCodigo === modelData
                    onClicked: painel.alterar(true, modelData, painel.customizacao.etiquetaValor,
                                              painel.customizacao.etiquetaChave)
                }
            }
        }

        Rotulo {
            text: "O valor na etiqueta é"
        }
        Flow {
            Layout.fillWidth: true
            spacing: 8
            Repeater {
                model: [{
                        "valor": 0,
                        "nome": "valorTotal",
                        "texto": "Preço total (R$, 2 casas)"
                    }, {
                        "valor": 1,
                        "nome": "valorPeso",
                        "texto": "Peso (kg, 3 casas)"
                    }]
                Escolha {
                    required property var modelData
                    objectName: modelData.nome
                    text: modelData.texto
                    marcada: painel.customizacao.etiquetaValor === modelData.valor
                    onClicked: painel.alterar(true, painel.customizacao.etiquetaDigitosCodigo,
                                              modelData.valor, painel.customizacao.etiquetaChave)
                }
            }
        }

        Rotulo {
            text: "O sistema da loja conhece o produto pelo"
        }
        Flow {
            Layout.fillWidth: true
            spacing: 8
            Repeater {
                model: [{
                        "chave": 0,
                        "nome": "chaveItem",
                        "texto": "Código do produto"
                    }, {
                        "chave": 1,
                        "nome": "chaveZerada",
                        "texto": "Código da etiqueta com o valor zerado"
                    }]
                Escolha {
                    required property var modelData
                    objectName: modelData.nome
                    text: modelData.texto
                    marcada: painel.customizacao.etiquetaChave === modelData.chave
                    onClicked: painel.alterar(true, painel.customizacao.etiquetaDigitosCodigo,
                                              painel.customizacao.etiquetaValor, modelData.chave)
                }
            }
        }

        Text {
            objectName: "exemploEtiqueta"
            Layout.fillWidth: true
            Layout.topMargin: 4
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: painel.exemplo()
            font: Theme.bodyLarge
            color: Theme.helperText
        }
    }
}
