import QtQuick
import QtTest
import Tarvio.Configuracao
import Tarvio.TesteConfiguracao

Item {
    id: raiz
    width: 1400
    height: 800

    TestCase {
        name: "Diagnostico"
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
            DiagnosticoPage {
                id: pagina2
                controller: Telas.diagnostico(pagina2)
            }
        }

        function digitar(texto) {
            for (const c of texto) {
                if (c === "\u001d")
                    keyClick(Qt.Key_BracketRight, Qt.ControlModifier);
                else
                    keyClick(c);
            }
            keyClick(Qt.Key_Return);
        }

        function test_entradaDoMenuAbreODiagnostico() {
            Teste.reiniciar();
            const tela = createTemporaryObject(menuComponent, raiz, { "width": 1300 });
            const entrada = findChild(tela, "entrada5");
            verify(entrada);
            compare(entrada.dica, "Diagnóstico");
            // Above "Sair do aplicativo", which stays last.
            verify(entrada.mapToItem(tela, 0, 0).y < findChild(tela, "entrada3").mapToItem(tela, 0, 0).y);
            mouseClick(entrada);
            tryCompare(tela.controller, "indiceSelecionado", 5);
            compare(Teste.navigator.navigated.length, 0, "a section is no screen change");
        }

        // What the scanner typed, key by key: the prefix, the separators by name, Enter closing.
        function test_leitura_data() {
            return [
                { "tag": "GS1-128 com separador", "lido": "]C10107891000123457\u001d10L24",
                  "chaves": ["]", "C", "1", "0", "1", "0", "7", "8", "9", "1", "0", "0", "0", "1",
                             "2", "3", "4", "5", "7", "<GS>", "1", "0", "L", "2", "4"],
                  "resumo": "25 caracteres, prefixo ]C1 (GS1-128), 1 separador(es) de grupo" },
                { "tag": "EAN-13 sem prefixo", "lido": "7891000123457",
                  "chaves": ["7", "8", "9", "1", "0", "0", "0", "1", "2", "3", "4", "5", "7"],
                  "resumo": "13 caracteres, sem prefixo de simbologia, 0 separador(es) de grupo" },
                { "tag": "Enter sozinho", "lido": "", "chaves": [], "resumo": "Enter sem caracteres" },
            ];
        }
        function test_leitura(linha) {
            Teste.reiniciar();
            const tela = createTemporaryObject(paginaComponent, raiz, { "width": 1300, "height": 700 });
            tryVerify(() => tela.activeFocus);
            // A reading before: the new one starts from nothing.
            digitar("123");
            digitar(linha.lido);
            const lidas = tela.controller.teclas.map(t => t.caractere);
            compare(lidas, linha.chaves);
            verify(findChild(tela, "resumoLeitura").text.startsWith(linha.resumo),
                   findChild(tela, "resumoLeitura").text);
            if (linha.chaves.length > 0) {
                tryVerify(() => findChild(tela, "tecla" + (linha.chaves.length - 1)) !== null);
                compare(findChild(tela, "tecla" + (linha.chaves.length - 1)).caractere,
                        linha.chaves[linha.chaves.length - 1]);
                // The first key has no time before it; the others do.
                compare(tela.controller.teclas[0].intervaloMs, -1);
                verify(tela.controller.teclas[1].intervaloMs >= 0);
            }
            const gs = tela.controller.teclas.findIndex(t => t.caractere === "<GS>");
            if (gs >= 0)
                compare(tela.controller.teclas[gs].codigo, "1D");
        }

        function test_estadoSegueOModelo() {
            Teste.reiniciar();
            Teste.prepararSaude(false);
            const tela = createTemporaryObject(paginaComponent, raiz, { "width": 1300, "height": 700 });
            const valor = rotulo => tela.controller.estado.find(l => l.rotulo === rotulo);
            compare(valor("Empresa").valor, "Mercado Teste");
            compare(valor("Consulta de preços").valor, "respondendo");
            Teste.prepararSaude(true);
            compare(valor("Consulta de preços").valor, "SEM RESPOSTA: Servidor do ERP não respondeu");
            verify(valor("Consulta de preços").alerta);
        }
    }
}
