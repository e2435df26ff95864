pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Tarvio.Vinculacao
import Tarvio.Configuracao

// The settings menu's content area: the section of the selected rail entry, each fading in
// over the one it replaces.
FocusScope {
    id: area

    required property ConfiguracaoController controller
    required property SecoesDeConfiguracao secoes
    readonly property string base: "/home/autenticacao/configuracao/"

    function componente(indice) {
        switch (indice) {
        case ConfiguracaoController.EmpresaVinculada:
            return empresaVinculada;
        case ConfiguracaoController.CodigosNaoEncontrados:
            return codigosNaoEncontrados;
        case ConfiguracaoController.Diagnostico:
            return diagnostico;
        default:
            return customizacao;
        }
    }

    function mostrar() {
        const c = componente(controller.indiceSelecionado);
        if (secoesPilha.depth === 0)
            secoesPilha.push(c);
        else
            secoesPilha.replace(null, c);
        secoesPilha.currentItem.forceActiveFocus();
    }

    Connections {
        target: area.controller
        function onIndiceSelecionadoChanged() {
            area.mostrar();
        }
    }
    Component.onCompleted: mostrar()

    StackView {
        id: secoesPilha
        objectName: "secoes"
        anchors.fill: parent
        focus: true

        replaceEnter: Transition {
            NumberAnimation {
                property: "opacity"
                from: 0
                to: 1
                duration: 300
            }
        }
        // The section replaced stays on view until the new one is in.
        replaceExit: Transition {
            PauseAnimation {
                duration: 350
            }
        }
        pushEnter: Transition {
            NumberAnimation {
                property: "opacity"
                from: 0
                to: 1
                duration: 300
            }
        }
    }

    Component {
        id: customizacao
        Secao {
            path: area.base + "customizacao/"
            CustomizacaoPage {
                id: s
                anchors.fill: parent
                focus: true
                controller: area.secoes.customizacao(s)
                imagens: area.secoes.imagens(s)
            }
        }
    }
    Component {
        id: empresaVinculada
        Secao {
            path: area.base + "vinculacaoConfig/"
            EmpresaVinculadaPage {
                id: s
                anchors.fill: parent
                focus: true
                controller: area.secoes.empresaVinculada(s)
            }
        }
    }
    Component {
        id: codigosNaoEncontrados
        Secao {
            path: area.base + "codigosNaoEncontrados/"
            CodigosNaoEncontradosPage {
                id: s
                anchors.fill: parent
                focus: true
                controller: area.secoes.codigosNaoEncontrados(s)
            }
        }
    }
    Component {
        id: diagnostico
        Secao {
            path: area.base + "diagnostico/"
            DiagnosticoPage {
                id: s
                anchors.fill: parent
                focus: true
                controller: area.secoes.diagnostico(s)
            }
        }
    }

    component Secao: FocusScope {
        // For the state dump, as the window's screens are.
        property string path
        readonly property bool telaAberta: true
        property bool closing: false

        StackView.onActivating: closing = false
        StackView.onDeactivating: closing = true
    }
}
