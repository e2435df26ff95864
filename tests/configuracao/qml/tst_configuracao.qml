import QtQuick
import QtTest
import Tarvio.Configuracao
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
                controller: Telas.configuracao(pagina1)
                height: raiz.height
                outlet: Component {
                    Rectangle {
                        objectName: "conteudoAtual"
                        color: "white"
                    }
                }
            }
        }

        Component {
            id: comSecoesComponent
            ConfiguracaoPage {
                id: pagina2
                controller: Telas.configuracao(pagina2)
                secoes: Telas
                height: raiz.height
            }
        }

        function secaoMostrada(tela) {
            const pilha = findChild(tela, "secoes");
            return pilha && pilha.currentItem ? pilha.currentItem.path : "";
        }

        // The menu opens on the customisation; a rail entry puts its section in the content
        // area without a screen change, and declining the exit leaves the selection and the
        // section shown.
        function test_abreCustomizacaoEDesistirDeSairMantemSelecao() {
            Teste.reiniciar();
            const base = "/home/autenticacao/configuracao/";
            const tela = createTemporaryObject(comSecoesComponent, raiz, {
                "width": 1300
            });
            tryVerify(() => secaoMostrada(tela) === base + "customizacao/");
            compare(tela.controller.indiceSelecionado, 1);

            Teste.dialogs.answer = false;
            mouseClick(findChild(tela, "entrada3"));
            tryVerify(() => Teste.dialogs.questions.length === 1);
            compare(Teste.dialogs.questions[0], "Deseja mesmo sair do aplicativo? | SAIR");
            compare(tela.controller.indiceSelecionado, 1);
            compare(Teste.saidas.length, 0);
            compare(secaoMostrada(tela), base + "customizacao/", "the content area keeps its section");

            mouseClick(findChild(tela, "entrada4"));
            tryCompare(tela.controller, "indiceSelecionado", 4);
            tryVerify(() => secaoMostrada(tela) === base + "codigosNaoEncontrados/");
            compare(Teste.navigator.navigated.length, 0, "a section is no screen change");

            Teste.dialogs.answer = true;
            mouseClick(findChild(tela, "entrada3"));
            tryCompare(Teste.saidas, "length", 1);
            compare(Teste.saidas[0], 0);
        }

        // Wide screens name each section beside its icon, 800-pixel ones under it (the
        // narrower rail), only the smallest window in a tooltip.
        function test_larguraDoTrilho_data() {
            return [{
                    "tag": "1201 estendido",
                    "largura": 1201,
                    "rotulos": true,
                    "legendas": false
                }, {
                    "tag": "1200 rotulado",
                    "largura": 1200,
                    "rotulos": false,
                    "legendas": true
                }, {
                    "tag": "800 rotulado",
                    "largura": 800,
                    "rotulos": false,
                    "legendas": true
                }, {
                    "tag": "620 compacto",
                    "largura": 620,
                    "rotulos": false,
                    "legendas": false
                }];
        }

        function test_larguraDoTrilho(data) {
            const tela = createTemporaryObject(telaComponent, raiz, {
                "width": data.largura
            });
            waitForRendering(tela);
            compare(tela.estendido, data.rotulos);
            const trilho = findChild(tela, "trilho");
            for (let i = 0; i < 4; ++i) {
                compare(findChild(tela, "rotulo" + i).visible, data.rotulos);
                const legenda = findChild(tela, "legenda" + i);
                compare(legenda.visible, data.legendas);
                if (!data.legendas)
                    continue;
                // Whole, on at most two lines, inside its entry and the rail.
                verify(!legenda.truncated, legenda.text + " whole");
                verify(legenda.lineCount <= 2, legenda.text + " on " + legenda.lineCount + " lines");
                const r = legenda.mapToItem(tela, 0, 0, legenda.width, legenda.height);
                verify(r.x >= 0 && r.x + r.width <= trilho.width, legenda.text + " inside the rail");
                verify(legenda.font.pixelSize >= 12);
            }
            verify(data.rotulos ? trilho.width >= 280 : trilho.width < 280);
            const entrada = findChild(tela, "entrada1");
            verify(entrada.height >= 48);
            compare(entrada.dica, "Customização");
            mouseMove(entrada, entrada.width / 2, entrada.height / 2);
            tryCompare(entrada, "hovered", true);
            tryCompare(entrada, "dicaVisivel", !data.rotulos && !data.legendas);
            if (data.rotulos || data.legendas)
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
