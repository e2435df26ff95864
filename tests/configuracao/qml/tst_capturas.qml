import QtQuick
import QtTest
import Tarvio.Configuracao
import Tarvio.TesteConfiguracao

// Renders every settings screen at the kiosk's sizes into TARVIO_SCREENSHOTS_DIR (skipped
// when it is not set), for a person to look at.
Item {
    id: raiz
    width: 1920
    height: 1080

    TestCase {
        name: "Capturas"
        when: windowShown

        Component {
            id: autenticacao
            AutenticacaoPage {
                id: pagina1
                controller: Telas.autenticacao(pagina1)
            }
        }
        Component {
            id: menu
            ConfiguracaoPage {
                id: pagina2
                controller: Telas.configuracao(pagina2)
                outlet: Component {
                    CustomizacaoPage {
                        id: pagina3
                        controller: Telas.customizacao(pagina3)
                        imagens: Telas.imagens(pagina3)
                    }
                }
            }
        }
        Component {
            id: menuDiagnostico
            ConfiguracaoPage {
                id: pagina7
                controller: Telas.configuracao(pagina7)
                outlet: Component {
                    DiagnosticoPage {
                        id: pagina8
                        controller: Telas.diagnostico(pagina8)
                    }
                }
            }
        }
        Component {
            id: menuNaoEncontrados
            ConfiguracaoPage {
                id: pagina4
                controller: Telas.configuracao(pagina4)
                outlet: Component {
                    CodigosNaoEncontradosPage {
                        id: pagina5
                        controller: Telas.codigosNaoEncontrados(pagina5)
                    }
                }
            }
        }
        Component {
            id: recorte
            RecortarImagemPage {
                id: pagina6
                controller: Telas.recortar(pagina6)
            }
        }

        function tamanhos() {
            return [{ "tag": "1920x1080", "w": 1920, "h": 1080 },
                    { "tag": "1366x768", "w": 1366, "h": 768 },
                    { "tag": "1280x1024", "w": 1280, "h": 1024 },
                    { "tag": "1024x768", "w": 1024, "h": 768 },
                    { "tag": "800x600", "w": 800, "h": 600 },
                    { "tag": "620x400", "w": 620, "h": 400 }];
        }

        function salvar(item, nome, t) {
            waitForRendering(item);
            wait(600);
            grabImage(item).save(Teste.screenshotsDir() + "/" + nome + "-" + t.w + "x" + t.h + ".png");
        }

        function preparar(t) {
            if (Teste.screenshotsDir() === "")
                skip("TARVIO_SCREENSHOTS_DIR not set");
            Teste.reiniciar();
            raiz.Window.window.width = t.w;
            raiz.Window.window.height = t.h;
            raiz.width = t.w;
            raiz.height = t.h;
        }

        function test_autenticacao_data() { return tamanhos(); }
        function test_autenticacao(t) {
            preparar(t);
            const tela = createTemporaryObject(autenticacao, raiz, { "width": t.w, "height": t.h });
            tela.controller.digitarSenha("1");
            tela.controller.digitarSenha("2");
            salvar(tela, "autenticacao", t);
        }

        function test_configuracao_data() { return tamanhos(); }
        function test_configuracao(t) {
            preparar(t);
            Teste.criarImagens(4);
            const tela = createTemporaryObject(menu, raiz, { "width": t.w, "height": t.h });
            salvar(tela, "configuracao-customizacao", t);
        }

        // The banners' tiles, scrolled to the end of the page, once every picture is up.
        function test_fotos_data() { return tamanhos(); }
        function test_fotos(t) {
            preparar(t);
            Teste.criarFotos(10);
            const tela = createTemporaryObject(menu, raiz, { "width": t.w, "height": t.h });
            const grade = findChild(tela, "grade");
            const prontas = () => {
                let n = 0;
                for (let i = 0; grade && i < grade.children.length; ++i)
                    n += grade.children[i].pronta ? 1 : 0;
                return n;
            };
            tryVerify(() => prontas() === 10, 20000);
            const rolagem = findChild(tela, "rolagem");
            rolagem.contentY = Math.max(0, rolagem.contentHeight - rolagem.height);
            salvar(tela, "configuracao-customizacao-fotos", t);
        }

        // A banner whose file is not a picture, between two that are.
        function test_fotoQuebrada_data() { return tamanhos(); }
        function test_fotoQuebrada(t) {
            preparar(t);
            Teste.criarFotos(1);
            Teste.criarArquivoDeImagem("texto");
            Teste.criarFotos(1);
            const tela = createTemporaryObject(menu, raiz, { "width": t.w, "height": t.h });
            const grade = findChild(tela, "grade");
            const prontas = () => {
                let n = 0;
                for (let i = 0; grade && i < grade.children.length; ++i)
                    n += grade.children[i].pronta || grade.children[i].falhou ? 1 : 0;
                return n;
            };
            tryVerify(() => prontas() === 3, 20000);
            const rolagem = findChild(tela, "rolagem");
            rolagem.contentY = Math.max(0, rolagem.contentHeight - rolagem.height);
            salvar(tela, "configuracao-customizacao-foto-quebrada", t);
        }

        function test_codigosNaoEncontrados_data() { return tamanhos(); }
        function test_codigosNaoEncontrados(t) {
            preparar(t);
            Teste.registrarNaoEncontrado("7891000999992", 7, 40);
            Teste.registrarNaoEncontrado("(01)07891000123457(10)L2417", 3, 12);
            Teste.registrarNaoEncontrado("7891000999991", 1, 55);
            Teste.registrarNaoEncontrado("2345", 1, 3);
            const tela = createTemporaryObject(menuNaoEncontrados, raiz, { "width": t.w, "height": t.h });
            tela.controller.selecionar(4);
            salvar(tela, "configuracao-codigos-nao-encontrados", t);
        }

        function test_diagnostico_data() { return tamanhos(); }
        function test_diagnostico(t) {
            preparar(t);
            Teste.prepararSaude(true);
            const tela = createTemporaryObject(menuDiagnostico, raiz, { "width": t.w, "height": t.h });
            tela.controller.selecionar(5);
            // A GS1-128 reading: symbology prefix, a group separator, Enter.
            for (const c of "]C1010789100012345710L24")
                keyClick(c);
            keyClick(Qt.Key_BracketRight, Qt.ControlModifier);
            for (const c of "17271231")
                keyClick(c);
            keyClick(Qt.Key_Return);
            salvar(tela, "configuracao-diagnostico", t);
        }

        function test_lerPrecoEmVoz_data() {
            const linhas = [];
            for (const t of tamanhos()) {
                for (const voz of [true, false])
                    linhas.push({ "tag": (voz ? "ligado-" : "sem-voz-") + t.tag, "w": t.w,
                                  "h": t.h, "voz": voz });
            }
            return linhas;
        }
        function test_lerPrecoEmVoz(t) {
            preparar(t);
            const tela = createTemporaryObject(menu, raiz, { "width": t.w, "height": t.h });
            waitForRendering(tela);
            Teste.voz.encontrar(t.voz);
            if (t.voz)
                findChild(tela, "conteudo").item.controller.alterarLerPrecoEmVoz(true);
            salvar(tela, "customizacao-voz-" + (t.voz ? "ligada" : "indisponivel"), t);
        }

        function test_seletorCor_data() { return tamanhos(); }
        function test_seletorCor(t) {
            preparar(t);
            const tela = createTemporaryObject(menu, raiz, { "width": t.w, "height": t.h });
            waitForRendering(tela);
            const pagina = findChild(tela, "conteudo").item;
            pagina.seletorCor.show("#4237B3", "Cor primária");
            salvar(tela, "seletor-cor", t);
            pagina.seletorCor.close();
        }

        Component {
            id: seletorImagens
            SeletorImagens {}
        }

        function test_seletorImagens_data() { return tamanhos(); }
        function test_seletorImagens(t) {
            preparar(t);
            const seletor = createTemporaryObject(seletorImagens, raiz,
                                                  { "pasta": Teste.pastaDeImagens() });
            seletor.open();
            const grade = findChild(seletor.contentItem, "gradeArquivos");
            tryCompare(grade, "count", 4);
            seletor.marcada = grade.itemAtIndex(1).fileUrl;
            // The popup lies in the window's overlay, outside the page's own picture.
            salvar(raiz.Window.window.contentItem, "seletor-imagens", t);
            seletor.close();
        }

        function test_recorte_data() { return tamanhos(); }
        function test_recorte(t) {
            preparar(t);
            const tela = createTemporaryObject(recorte, raiz, {
                "width": t.w, "height": t.h, "args": Teste.foto(3000, 2000)
            });
            tryCompare(tela.controller, "preparando", false);
            salvar(tela, "recortar-imagem", t);
        }
    }
}
