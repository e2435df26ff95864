import QtQuick
import QtTest
import Tarvio.Configuracao
import Tarvio.Modular
import Tarvio.TesteConfiguracao

Item {
    id: raiz
    width: 1400
    height: 800

    TestCase {
        id: testCase
        name: "ConfiguracaoMenu"
        when: windowShown

        Component {
            id: telaComponent
            ConfiguracaoPage {
                id: pagina1
                controller: Modular.get("ConfiguracaoController", pagina1)
                height: raiz.height
                outlet: Component {
                    Rectangle {
                        objectName: "conteudoAtual"
                        color: "white"
                    }
                }
            }
        }

        // Declining the exit leaves the rail's selection on the screen still shown.
        function test_abreCustomizacaoEDesistirDeSairMantemSelecao() {
            Teste.reiniciar();
            const tela = createTemporaryObject(telaComponent, raiz, {
                "width": 1300
            });
            tryVerify(() => Teste.navigator.navigated.indexOf(
                          "/home/autenticacao/configuracao/customizacao") >= 0);
            compare(tela.controller.indiceSelecionado, 1);
            const antes = Teste.navigator.navigated.length;

            Teste.dialogs.answer = false;
            mouseClick(findChild(tela, "entrada3"));
            tryVerify(() => Teste.dialogs.questions.length === 1);
            compare(Teste.dialogs.questions[0], "Deseja mesmo sair do aplicativo? | SAIR");
            compare(tela.controller.indiceSelecionado, 1);
            compare(Teste.saidas.length, 0);
            compare(Teste.navigator.navigated.length, antes, "the outlet keeps its screen");

            mouseClick(findChild(tela, "entrada2"));
            tryCompare(tela.controller, "indiceSelecionado", 2);
            compare(Teste.navigator.navigated[Teste.navigator.navigated.length - 1],
                    "/home/autenticacao/configuracao/vinculacaoConfig");

            Teste.dialogs.answer = true;
            mouseClick(findChild(tela, "entrada3"));
            tryCompare(Teste.saidas, "length", 1);
            compare(Teste.saidas[0], 0);
        }

        function test_larguraDoTrilho_data() {
            return [{
                    "tag": "1201 estendido",
                    "largura": 1201,
                    "rotulos": true
                }, {
                    "tag": "1200 compacto",
                    "largura": 1200,
                    "rotulos": false
                }];
        }

        function test_larguraDoTrilho(data) {
            const tela = createTemporaryObject(telaComponent, raiz, {
                "width": data.largura
            });
            waitForRendering(tela);
            compare(tela.estendido, data.rotulos);
            for (let i = 0; i < 4; ++i)
                compare(findChild(tela, "rotulo" + i).visible, data.rotulos);
            const trilho = findChild(tela, "trilho");
            verify(data.rotulos ? trilho.width >= 280 : trilho.width < 280);
            const entrada = findChild(tela, "entrada1");
            compare(entrada.dica, "Customização");
            mouseMove(entrada, entrada.width / 2, entrada.height / 2);
            tryCompare(entrada, "hovered", true);
            tryCompare(entrada, "dicaVisivel", !data.rotulos);
            if (data.rotulos)
                return;
            // Beside the rail, over no other entry; gone once the entry is tapped.
            const dica = entrada.dicaPopup;
            tryCompare(dica, "opened", true);
            const canto = dica.contentItem.mapToItem(tela, 0, 0);
            verify(canto.x >= trilho.width, "tooltip at x " + canto.x);
            mouseClick(entrada);
            compare(entrada.dicaVisivel, false);
            tryCompare(dica, "visible", false);
            mouseMove(tela, tela.width - 10, tela.height - 10);
            tryCompare(entrada, "hovered", false);
            compare(entrada.dicaDispensada, false);
        }
    }
}
