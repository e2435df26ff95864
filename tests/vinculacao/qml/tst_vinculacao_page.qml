import QtQuick
import QtTest
import Tarvio.Vinculacao
import Tarvio.VinculacaoTeste

Item {
    id: janela

    width: 1280
    height: 720

    Component {
        id: paginaFalsa

        VinculacaoPage {
            anchors.fill: parent
            controller: Ambiente.controllerFalso()
        }
    }

    Component {
        id: paginaReal

        VinculacaoPage {
            id: pagina1
            controller: Ambiente.vinculacaoController(pagina1)
            anchors.fill: parent
        }
    }

    TestCase {
        id: caso

        function abrir(componente) {
            const pagina = createTemporaryObject(componente, janela);
            verify(pagina);
            pagina.forceActiveFocus();
            waitForRendering(pagina);
            return pagina;
        }

        function digitar(texto) {
            for (let i = 0; i < texto.length; ++i)
                keyClick(texto[i]);
        }

        function item(pagina, nome) {
            return findChild(pagina, nome);
        }

        name: "VinculacaoPage"
        when: windowShown

        function cleanup() {
            janela.width = 1280;
            janela.height = 720;
        }

        function test_validacaoNaSubmissao_data() {
            return [
                { tag: "vazio", texto: "", mensagem: "Campo obrigatório" },
                { tag: "cpf inválido", texto: "52998224726", mensagem: "CPF/CNPJ inválido" },
                { tag: "12 dígitos", texto: "529982247251", mensagem: "CPF/CNPJ inválido" },
                { tag: "cnpj alfanumérico inválido", texto: "12abc34501de36", mensagem: "CPF/CNPJ inválido" },
                { tag: "letras sem cnpj", texto: "abc", mensagem: "CPF/CNPJ inválido" }
            ];
        }

        function test_validacaoNaSubmissao(dado) {
            const pagina = abrir(paginaFalsa);
            const campo = item(pagina, "campoDocumento");
            compare(campo.activeFocus, true);
            digitar(dado.texto);
            compare(item(pagina, "erroDocumento").visible, false);  // only on submission
            keyClick(Qt.Key_Return);
            compare(item(pagina, "erroDocumento").text, dado.mensagem);
            compare(item(pagina, "erroDocumento").visible, true);
            compare(Ambiente.api.chamadas, 0);
            compare(pagina.controller.etapa, 1);
        }

        function test_mascara() {
            const pagina = abrir(paginaFalsa);
            const campo = item(pagina, "campoDocumento");
            digitar("52998224725");
            compare(campo.text, "529.982.247-25");
            digitar("1");
            compare(campo.text, "52.998.224/7251");
            keyClick(Qt.Key_Backspace);
            compare(campo.text.replace(/\D/g, ""), "52998224725");
        }

        // An alphanumeric CNPJ: lower-case letters show in upper case, in the CNPJ form
        // from the first letter on, and the document goes to the service as shown.
        function test_cnpjAlfanumerico() {
            const pagina = abrir(paginaFalsa);
            const campo = item(pagina, "campoDocumento");
            digitar("12a");
            compare(campo.text, "12.A");
            digitar("bc34501de35");
            compare(campo.text, "12.ABC.345/01DE-35");
            keyClick(Qt.Key_Return);
            compare(item(pagina, "erroDocumento").visible, false);
            tryCompare(Ambiente.api, "chamadas", 1);
            compare(Ambiente.api.ultimoDocumento, "12.ABC.345/01DE-35");
            tryCompare(pagina.controller, "etapa", 2);
        }

        // The button submits too; the numeric keypad's Enter does not.
        function test_botaoEEnterDoTeclado() {
            const pagina = abrir(paginaFalsa);
            digitar("52998224725");
            keyClick(Qt.Key_Enter, Qt.KeypadModifier);
            compare(Ambiente.api.chamadas, 0);
            mouseClick(item(pagina, "botaoVincular"));
            tryCompare(Ambiente.api, "chamadas", 1);
            compare(Ambiente.api.ultimoDocumento, "529.982.247-25");
            tryCompare(pagina.controller, "etapa", 2);
        }

        function test_etapa2() {
            const pagina = abrir(paginaFalsa);
            digitar("11444777000161");
            keyClick(Qt.Key_Return);
            tryCompare(pagina.controller, "etapa", 2);
            compare(item(pagina, "etapa1").visible, false);
            compare(item(pagina, "etapa2").visible, true);

            Ambiente.api.enviarCodigo("K7P2Q9", 120);
            compare(item(pagina, "codigo").text, "K7P2Q9");
            compare(item(pagina, "qrCode").text, "K7P2Q9");
            verify(item(pagina, "qrCode").modules >= 21);
            const contagem = item(pagina, "contagem");
            verify(contagem.running);
            verify(contagem.duration >= 119000 && contagem.duration <= 120000);

            // Enter at stage 2 does nothing.
            keyClick(Qt.Key_Return);
            compare(Ambiente.api.chamadas, 1);
            compare(pagina.controller.etapa, 2);
        }

        // A code that arrives already expired is renewed at once, faded meanwhile. Another
        // one right after waits until a second has passed since the last request: a
        // service whose clock runs ahead of the kiosk's must not be asked in a tight loop.
        function test_codigoExpirado() {
            const pagina = abrir(paginaFalsa);
            digitar("11444777000161");
            keyClick(Qt.Key_Return);
            tryCompare(pagina.controller, "etapa", 2);
            Ambiente.api.enviarCodigo("OLD123", -10);
            compare(Ambiente.api.chamadas, 2);
            compare(item(pagina, "contagem").running, false);
            compare(item(pagina, "codigo").opacity < 1, true);

            Ambiente.api.enviarCodigo("OLD124", -10);
            compare(Ambiente.api.chamadas, 2);
            tryCompare(Ambiente.api, "chamadas", 3, 3000);

            Ambiente.api.enviarCodigo("NEW125", 60);
            compare(item(pagina, "contagem").running, true);
            compare(item(pagina, "codigo").opacity, 1);
            compare(Ambiente.api.chamadas, 3);
            compare(pagina.controller.etapa, 2);
        }

        // The code stage says what to do with the code, and everything fits on the
        // smallest window without scrolling.
        function test_etapa2CabeNaJanela_data() {
            return [
                { tag: "620x400", largura: 620, altura: 400 },
                { tag: "1024x768", largura: 1024, altura: 768 }
            ];
        }
        function test_etapa2CabeNaJanela(dado) {
            janela.width = dado.largura;
            janela.height = dado.altura;
            const pagina = abrir(paginaFalsa);
            for (const nome of ["campoDocumento", "botaoVincular"])
                verificarNaJanela(pagina, nome);
            digitar("11444777000161");
            keyClick(Qt.Key_Return);
            tryCompare(pagina.controller, "etapa", 2);
            Ambiente.api.enviarCodigo("K7P2Q9", 120);
            waitForRendering(pagina);
            compare(item(pagina, "instrucaoCodigo").text,
                    "Informe este código no sistema de gestão da loja para concluir a vinculação.");
            for (const nome of ["qrCode", "codigo", "barraContagem", "instrucaoCodigo"])
                verificarNaJanela(pagina, nome);
        }

        function verificarNaJanela(pagina, nome) {
            const alvo = item(pagina, nome);
            const r = alvo.mapToItem(janela, 0, 0, alvo.width, alvo.height);
            verify(alvo.visible, nome);
            verify(r.x >= 0 && r.y >= 0 && r.x + r.width <= janela.width
                   && r.y + r.height <= janela.height,
                   nome + " fora da janela: " + JSON.stringify(r));
            if (nome === "botaoVincular" || nome === "campoDocumento")
                verify(r.height >= 48, nome + " com " + r.height + " de altura");
        }

        function test_falhaMostraErro() {
            const pagina = abrir(paginaFalsa);
            Ambiente.api.definirFalha("Tempo de conexão excedido.");
            const antes = Ambiente.dialogos.errors.length;
            digitar("11444777000161");
            keyClick(Qt.Key_Return);
            tryVerify(() => Ambiente.dialogos.errors.length === antes + 1);
            compare(Ambiente.dialogos.errors[antes], "Tempo de conexão excedido.");
            compare(pagina.controller.etapa, 1);
            compare(item(pagina, "campoDocumento").text, "11.444.777/0001-61");
            // The field has the keyboard again: a correction typed at once lands in it.
            keyClick(Qt.Key_Backspace);
            keyClick("2");
            compare(item(pagina, "campoDocumento").text, "11.444.777/0001-62");
        }

        // The demonstration document pairs at once: the pairing is stored and, a second
        // later, the kiosk goes to "/".
        function test_demonstracaoChegaARaiz() {
            const pagina = abrir(paginaReal);
            const antes = Ambiente.navegador.navigated.length;
            digitar("11222333000181");
            keyClick(Qt.Key_Return);
            tryCompare(pagina.controller, "etapa", 2);
            compare(item(pagina, "codigo").text, "");
            compare(Ambiente.navegador.navigated.length, antes);
            tryVerify(() => Ambiente.navegador.navigated.length === antes + 1, 3000);
            compare(Ambiente.navegador.navigated[antes], "inicio");
        }
    }
}
