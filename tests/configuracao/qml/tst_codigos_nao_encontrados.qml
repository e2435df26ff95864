import QtQuick
import QtTest
import Tarvio.Configuracao
import Tarvio.TesteConfiguracao

Item {
    id: raiz
    width: 1400
    height: 800

    TestCase {
        name: "CodigosNaoEncontrados"
        when: windowShown

        Component {
            id: menuComponent
            ConfiguracaoPage {
                id: pagina1
                controller: Telas.configuracao(pagina1)
                height: raiz.height
                outlet: Component {
                    Rectangle {}
                }
            }
        }
        Component {
            id: paginaComponent
            CodigosNaoEncontradosPage {
                id: pagina2
                controller: Telas.codigosNaoEncontrados(pagina2)
            }
        }

        function test_entradaDoMenuAbreALista() {
            Teste.reiniciar();
            const tela = createTemporaryObject(menuComponent, raiz, { "width": 1300 });
            const entrada = findChild(tela, "entrada4");
            verify(entrada);
            compare(entrada.dica, "Códigos não encontrados");
            // Between "Empresa vinculada" and "Sair do aplicativo" on the rail.
            verify(entrada.mapToItem(tela, 0, 0).y > findChild(tela, "entrada2").mapToItem(tela, 0, 0).y);
            verify(entrada.mapToItem(tela, 0, 0).y < findChild(tela, "entrada3").mapToItem(tela, 0, 0).y);
            mouseClick(entrada);
            tryCompare(tela.controller, "indiceSelecionado", 4);
            compare(Teste.navigator.navigated.length, 0, "a section is no screen change");
        }

        function test_listaTotalELimpar() {
            Teste.reiniciar();
            Teste.registrarNaoEncontrado("7891000999991", 1, 1);
            Teste.registrarNaoEncontrado("7891000999992", 3, 2);
            const tela = createTemporaryObject(paginaComponent, raiz, { "width": 1000, "height": 600 });
            tryCompare(findChild(tela, "totalNaoEncontrados"), "text", "Total: 2 códigos em 4 consultas");
            const lista = findChild(tela, "listaNaoEncontrados");
            tryCompare(lista, "count", 2);
            waitForRendering(lista);
            compare(findChild(lista, "codigo0").text, "7891000999992");
            compare(findChild(lista, "vezes0").text, "3 vezes");
            compare(findChild(lista, "codigo1").text, "7891000999991");
            compare(findChild(lista, "vezes1").text, "1 vez");
            verify(!findChild(tela, "avisoNaoEncontrados").visible);

            // Declined: nothing changes.
            Teste.dialogs.answer = false;
            mouseClick(findChild(tela, "botaoLimparLista"));
            tryCompare(Teste.dialogs.questions, "length", 1);
            compare(Teste.dialogs.questions[0],
                    "Deseja mesmo limpar a lista de códigos não encontrados? | LIMPAR");
            compare(Teste.naoEncontradosGuardados(), 2);

            Teste.dialogs.answer = true;
            mouseClick(findChild(tela, "botaoLimparLista"));
            tryCompare(lista, "count", 0);
            compare(Teste.naoEncontradosGuardados(), 0);
            // One plain sentence, no "Total: 0 ..." beside it.
            compare(findChild(tela, "totalNaoEncontrados").text, "");
            const aviso = findChild(tela, "avisoNaoEncontrados");
            verify(aviso.visible);
            compare(aviso.text, "Nenhum código por enquanto: os que a consulta de preços não encontrar aparecerão aqui.");
            verify(!findChild(tela, "botaoLimparLista").enabled);
        }
    }
}
