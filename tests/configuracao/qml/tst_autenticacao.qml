import QtQuick
import QtTest
import Tarvio.Configuracao
import Tarvio.TesteConfiguracao

Item {
    id: raiz
    width: 1280
    height: 720

    TestCase {
        id: testCase
        name: "Autenticacao"
        when: windowShown

        Component {
            id: telaComponent
            AutenticacaoPage {
                id: pagina1
                controller: Telas.autenticacao(pagina1)
                width: raiz.width
                height: raiz.height
            }
        }

        property var tela: null

        function init() {
            Teste.reiniciar();
            tela = createTemporaryObject(telaComponent, raiz);
            verify(tela);
            waitForRendering(tela);
        }

        function tecla(nome) {
            const t = findChild(tela, nome);
            verify(t, nome);
            mouseClick(t);
        }

        function digitar(senha) {
            for (const d of senha)
                tecla("tecla" + d);
        }

        function circulosPreenchidos() {
            return tela.controller.senha.length;
        }

        function test_quatroDigitosValidamUmaVezEQuintoValidaDeNovo() {
            digitar("123");
            compare(tela.controller.senha, "123");
            wait(800);
            compare(Teste.validacoes.length, 0, "no validation before the fourth digit");
            tecla("tecla4");
            compare(tela.controller.senha, "1234");
            tryCompare(Teste.validacoes, "length", 1);
            compare(Teste.validacoes[0], "1234");
            tryVerify(() => Teste.navigator.navigated.indexOf("Configuracao") >= 0);

            // A fifth digit adds nothing but checks the same four digits again.
            tecla("tecla5");
            compare(tela.controller.senha, "1234");
            tryCompare(Teste.validacoes, "length", 2);
            compare(Teste.validacoes[1], "1234");
        }

        function test_apagar() {
            tecla("teclaApagar");
            compare(tela.controller.senha, "");
            digitar("987");
            tecla("teclaApagar");
            compare(tela.controller.senha, "98");
            compare(circulosPreenchidos(), 2);
        }

        function test_tecladoFisico() {
            keyClick(Qt.Key_5);
            compare(tela.controller.senha, "5");
            keyClick(Qt.Key_A);
            compare(tela.controller.senha, "5");
            keyPress(Qt.Key_Backspace);
            compare(tela.controller.senha, "5", "Backspace acts on release");
            keyRelease(Qt.Key_Backspace);
            compare(tela.controller.senha, "");
        }

        function test_tempoEsgotadoVoltaParaHome() {
            compare(tela.tempoLimiteMs, 15000);
            const curta = createTemporaryObject(telaComponent, raiz, {
                "tempoLimiteMs": 300
            });
            tryCompare(curta, "progressoTempo", 1);
            tryVerify(() => Teste.navigator.navigated.indexOf("Home") >= 0);
        }

        function test_recusaTremeLimpaEMostraErro() {
            Teste.respostaSenha = 1;
            const erro = findChild(tela, "linhaErro");
            const prompt = findChild(tela, "linhaPrompt");
            verify(prompt.visible);
            digitar("1111");
            tryCompare(tela, "tremendo", true);
            tryCompare(tela.controller, "senha", "");
            compare(tela.controller.mensagemErro, "Senha inválida");
            verify(erro.visible);
            verify(!prompt.visible);
            compare(Teste.navigator.navigated.length, 0);
            tryCompare(tela, "tremendo", false, 1000);
        }

        function test_duasRecusasComDoisSegundosDeIntervalo() {
            Teste.respostaSenha = 1;
            digitar("1111");
            tryCompare(tela.controller, "mensagemErro", "Senha inválida");
            const primeira = Date.now();
            wait(2000);
            digitar("2222");
            tryCompare(Teste.validacoes, "length", 2);
            tryCompare(tela.controller, "senha", "");
            // The first refusal's clearing is not pushed back by the second one.
            tryCompare(tela.controller, "mensagemErro", "", 3000);
            verify(Date.now() - primeira < 5000, "cleared by the first refusal's timer");
        }

        function test_outraFalhaMostraDialogo() {
            Teste.respostaSenha = 2;
            digitar("4321");
            tryCompare(Teste.dialogs.errors, "length", 1);
            compare(Teste.dialogs.errors[0], "Servidor fora do ar");
            tryCompare(tela.controller, "senha", "");
            compare(tela.controller.mensagemErro, "");
        }

        function test_medidas_data() {
            return [{ "tag": "1920x1080", "w": 1920, "h": 1080 },
                    { "tag": "1280x720", "w": 1280, "h": 720 },
                    { "tag": "620x400", "w": 620, "h": 400 }];
        }
        // The logo a quarter of the card's width high, circles sharing the whole row,
        // digits of size 70, and the time-out bar still on the card.
        function test_medidas(d) {
            tela.width = d.w;
            tela.height = d.h;
            waitForRendering(tela);
            const cartao = findChild(tela, "cartao");
            fuzzyCompare(findChild(tela, "logo").paintedHeight, cartao.width * 0.25, 1);
            const linha = findChild(tela, "linhaCirculos");
            for (let i = 0; i < 4; ++i)
                fuzzyCompare(findChild(tela, "circulo" + i).width,
                             (linha.parent.width - 3 * 8) / 4, 1);
            compare(findChild(findChild(tela, "tecla5"), "textoTecla").font.pixelSize, 70);
            const barra = findChild(tela, "barraTempo");
            verify(barra.mapToItem(cartao, 0, barra.height).y <= cartao.height);
        }

        function test_semVinculacaoNomeVazio() {
            const linha = findChild(tela, "linhaAplicativo");
            verify(linha.text.indexOf("Senha configurada no ") === 0);
            compare(tela.controller.vinculacao.nomeAplicativo, "");
        }
    }
}
