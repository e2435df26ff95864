import QtQuick
import QtTest
import Tarvio.Ui
import Tarvio.Configuracao
import Tarvio.TesteConfiguracao

Item {
    id: raiz
    width: 1400
    height: 900

    TestCase {
        name: "LerPrecoEmVoz"
        when: windowShown

        Component {
            id: telaComponent
            CustomizacaoPage {
                id: pagina1
                controller: Telas.customizacao(pagina1)
                imagens: Telas.imagens(pagina1)
            }
        }

        function abrir() {
            Teste.reiniciar();
            const tela = createTemporaryObject(telaComponent, raiz, { "width": 1400, "height": 900 });
            waitForRendering(tela);
            return tela;
        }

        function test_semVozFicaDesligadoEDizPorque() {
            const tela = abrir();
            const interruptor = findChild(tela, "interruptorVoz");
            const aviso = findChild(tela, "avisoVoz");
            verify(!interruptor.checked);
            verify(!interruptor.enabled);
            compare(aviso.text, "Procurando uma voz em português neste computador...");

            Teste.voz.encontrar(false);
            compare(aviso.text, "Nenhuma voz em português está instalada neste computador.");
            verify(!interruptor.enabled);
            mouseClick(interruptor);
            verify(!interruptor.checked);
            compare(Teste.lerPrecoGuardado(), -1);
            verify(!AppController.customizacao.lerPrecoEmVoz);
            compare(Teste.voz.falados.length, 0);
        }

        function test_comVozLigaGuardaEDesliga() {
            const tela = abrir();
            const interruptor = findChild(tela, "interruptorVoz");
            Teste.voz.encontrar(true);
            verify(interruptor.enabled);
            verify(!interruptor.checked);
            compare(findChild(tela, "avisoVoz").text,
                    "Diz o nome e o preço do produto em voz alta a cada consulta, para quem não consegue ler a tela.");

            mouseClick(interruptor);
            tryCompare(interruptor, "checked", true);
            tryVerify(() => Teste.lerPrecoGuardado() === 1);
            verify(AppController.customizacao.lerPrecoEmVoz);
            compare(Teste.voz.falados, ["Leitura de preço em voz alta ligada."]);

            mouseClick(interruptor);
            tryCompare(interruptor, "checked", false);
            tryVerify(() => Teste.lerPrecoGuardado() === 0);
            verify(!AppController.customizacao.lerPrecoEmVoz);
        }
    }
}
