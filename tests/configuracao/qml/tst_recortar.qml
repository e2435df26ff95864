import QtQuick
import QtTest
import Tarvio.Configuracao
import Tarvio.TesteConfiguracao

Item {
    id: raiz
    width: 1200
    height: 800

    TestCase {
        name: "RecortarImagem"
        when: windowShown

        Component {
            id: telaComponent
            RecortarImagemPage {
                id: pagina1
                controller: Telas.recortar(pagina1)
                width: raiz.width
                height: raiz.height
            }
        }

        function abrir(bytes) {
            Teste.reiniciar();
            const tela = createTemporaryObject(telaComponent, raiz, {
                "args": bytes
            });
            tryCompare(tela.controller, "preparando", false);
            waitForRendering(tela);
            return tela;
        }

        function test_doisToquesCortamESalvamUmaVez() {
            const tela = abrir(Teste.foto(1600, 1600));
            const area = tela.cropView.area;
            // In picture pixels for a square picture, the shape the idle screen shows
            // banners at on this window: its width over four fifths of its height.
            const janela = tela.Window.window;
            fuzzyCompare(area.width / area.height, janela.width / (janela.height * 0.8), 0.01);
            const botao = findChild(tela, "botaoCortar");
            mouseClick(botao);
            mouseClick(botao);
            tryCompare(Teste.navigator, "pops", 1);
            compare(Teste.imagensGuardadas(), 1);
            verify(tela.controller.isLoading, "the button stays busy");
        }

        function test_cancelarPerguntaAntes() {
            const tela = abrir(Teste.foto(800, 600));
            const area = tela.cropView.area;
            Teste.dialogs.answer = false;
            mouseClick(findChild(tela, "botaoCancelar"));
            tryCompare(Teste.dialogs.questions, "length", 1);
            compare(Teste.dialogs.questions[0], "Deseja cancelar a operação? | CANCELAR");
            compare(Teste.navigator.pops, 0);
            compare(tela.cropView.area, area, "the rectangle stays where it was");
            Teste.dialogs.answer = true;
            mouseClick(findChild(tela, "botaoCancelar"));
            tryCompare(Teste.navigator, "pops", 1);
            compare(Teste.imagensGuardadas(), 0);
        }

        function test_arquivoQueNaoEImagem() {
            const tela = abrir(Teste.naoImagem());
            verify(findChild(tela, "erroImagem").visible);
            mouseClick(findChild(tela, "botaoCortar"));
            tryCompare(Teste.dialogs.errors, "length", 1);
            compare(Teste.dialogs.errors[0], "Falha ao cortar a imagem");
            compare(Teste.imagensGuardadas(), 0);
            compare(Teste.navigator.pops, 0);
        }
    }
}
