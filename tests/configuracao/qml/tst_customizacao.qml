import QtQuick
import QtQuick.Controls
import QtTest
import Tarvio.Configuracao
import Tarvio.Ui
import Tarvio.TesteConfiguracao

Item {
    id: raiz
    width: 1000
    height: 900

    TestCase {
        id: testCase
        name: "Customizacao"
        when: windowShown

        Component {
            id: telaComponent
            CustomizacaoPage {
                id: pagina1
                controller: Telas.customizacao(pagina1)
                imagens: Telas.imagens(pagina1)
                width: raiz.width
                height: raiz.height
            }
        }

        function abrir(imagens) {
            Teste.reiniciar();
            Teste.criarImagens(imagens);
            const tela = createTemporaryObject(telaComponent, raiz);
            verify(tela);
            tryCompare(tela.imagens.imagens, "length", imagens);
            waitForRendering(tela);
            return tela;
        }

        Component {
            id: menuComponent
            ConfiguracaoPage {
                id: menu
                controller: Telas.configuracao(menu)
                outlet: Component {
                    CustomizacaoPage {
                        id: pagina2
                        controller: Telas.customizacao(pagina2)
                        imagens: Telas.imagens(pagina2)
                    }
                }
            }
        }

        // On an 800×600 monitor, inside the settings menu, every action of the colours and of
        // the banners shows without scrolling, with or without banners; without banners the
        // voice and scale-label switches too.
        function test_acoesAcimaDaDobraEm800x600_data() {
            return [{ "tag": "sem imagens", "imagens": 0,
                      "acoes": ["corDestaque", "corTexto", "botaoAdicionar", "interruptorVoz",
                                "interruptorEtiqueta"] },
                    { "tag": "quatro imagens", "imagens": 4,
                      "acoes": ["corDestaque", "corTexto", "sliderTempo", "botaoAdicionar",
                                "botaoExcluirTodas"] }];
        }
        function test_acoesAcimaDaDobraEm800x600(data) {
            Teste.reiniciar();
            Teste.criarImagens(data.imagens);
            const janela = raiz.Window.window;
            const largura = janela.width;
            const altura = janela.height;
            janela.width = 800;
            janela.height = 600;
            const tela = createTemporaryObject(menuComponent, janela.contentItem,
                                               { "width": 800, "height": 600 });
            const pagina = findChild(tela, "conteudo").item;
            tryCompare(pagina.imagens.imagens, "length", data.imagens);
            waitForRendering(tela);
            const rolagem = findChild(pagina, "rolagem");
            compare(rolagem.contentY, 0);
            for (const nome of data.acoes) {
                const acao = findChild(pagina, nome);
                verify(acao && acao.visible, nome);
                const r = acao.mapToItem(rolagem, 0, 0, acao.width, acao.height);
                verify(r.y >= 0 && r.y + r.height <= rolagem.height,
                       nome + " at " + r.y + "+" + r.height + " of " + rolagem.height);
                const j = acao.mapToItem(null, 0, 0, acao.width, acao.height);
                verify(j.x >= 0 && j.x + j.width <= 800 && j.y + j.height <= 600, nome);
            }
            janela.width = largura;
            janela.height = altura;
        }

        Component {
            id: seletorComponent
            SeletorImagens {}
        }

        // The picture picker: folders first, pictures only (in any case of extension), a
        // tap marks, "ABRIR" takes the marked picture; a folder opens with a tap and the
        // folder above with its button; the folder a picture came from is where the next
        // picker opens.
        function test_seletorDeImagens() {
            const pasta = Teste.pastaDeImagens();
            const seletor = createTemporaryObject(seletorComponent, raiz, { "pasta": pasta });
            const escolhidas = [];
            seletor.escolhida.connect(arquivo => escolhidas.push(arquivo.toString()));
            seletor.open();
            tryCompare(seletor, "opened", true);
            const grade = findChild(seletor.contentItem, "gradeArquivos");
            tryCompare(grade, "count", 4);
            waitForRendering(grade);
            const nomes = [];
            for (let i = 0; i < grade.count; ++i)
                nomes.push(grade.itemAtIndex(i).fileName);
            compare(nomes, ["Promoções", "oferta-arroz.png", "OFERTA-CAFE.JPG",
                            "semana do cliente com um nome bem comprido.png"]);
            const abrir = findChild(seletor.contentItem, "abrirSeletor");
            verify(!abrir.enabled);
            verify(abrir.height >= 48);

            // Into the folder and back up.
            mouseClick(grade.itemAtIndex(0));
            // The folder model may report the new count before the delegates follow.
            tryVerify(() => grade.count === 1 && grade.itemAtIndex(0)
                            && grade.itemAtIndex(0).fileName === "natal.png");
            const acima = findChild(seletor.contentItem, "pastaAcima");
            verify(acima.width >= 48 && acima.height >= 48);
            mouseClick(acima);
            tryCompare(grade, "count", 4);

            mouseClick(grade.itemAtIndex(1));
            verify(abrir.enabled);
            mouseClick(abrir);
            tryCompare(escolhidas, "length", 1);
            compare(escolhidas[0], pasta + "/oferta-arroz.png");
            tryCompare(seletor, "visible", false);

            const outro = createTemporaryObject(seletorComponent, raiz);
            compare(outro.pasta.toString(), pasta.toString());
        }

        // Escape, or "CANCELAR", leaves with nothing chosen.
        function test_seletorCancelado() {
            const seletor = createTemporaryObject(seletorComponent, raiz,
                                                  { "pasta": Teste.pastaDeImagens() });
            const estado = { "canceladas": 0 };
            seletor.cancelada.connect(() => ++estado.canceladas);
            seletor.escolhida.connect(() => fail("nothing was chosen"));
            seletor.open();
            tryCompare(seletor, "opened", true);
            const grade = findChild(seletor.contentItem, "gradeArquivos");
            tryCompare(grade, "count", 4);
            waitForRendering(grade);
            mouseClick(grade.itemAtIndex(1));
            mouseClick(findChild(seletor.contentItem, "cancelarSeletor"));
            tryVerify(() => estado.canceladas === 1);
        }

        function test_sliderPassaSoPorParesEGuardaUmaLinha() {
            const tela = abrir(1);
            const slider = findChild(tela, "sliderTempo");
            verify(slider.visible);
            compare(slider.value, 2);
            const vistos = [];
            const registro = () => vistos.push(tela.controller.customizacao.tempoImagem);
            tela.controller.customizacao.tempoImagemChanged.connect(registro);
            const y = slider.height / 2;
            mousePress(slider, slider.leftPadding + 2, y);
            for (let x = slider.leftPadding; x <= slider.width; x += 7)
                mouseMove(slider, x, y, -1, Qt.LeftButton);
            mouseRelease(slider, slider.width - 1, y);
            tela.controller.customizacao.tempoImagemChanged.disconnect(registro);
            verify(vistos.length > 5, "every step is applied while dragging");
            for (const v of vistos)
                verify(v % 2 === 0 && v >= 2 && v <= 30, "odd or out-of-range value " + v);
            compare(tela.controller.customizacao.tempoImagem, 30);
            compare(AppController.customizacao.tempoImagem, 30);
            compare(findChild(tela, "textoTempo").text, "30 segundos");
            tryVerify(() => Teste.tempoGuardado() === 30);
            compare(Teste.linhasCustomizacao(), 1);
        }

        function test_colunasDaGrade_data() {
            return [{
                    "tag": "1000",
                    "largura": 1000,
                    "colunas": 3
                }, {
                    "tag": "250",
                    "largura": 250,
                    "colunas": 1
                }];
        }

        function test_colunasDaGrade(data) {
            const tela = abrir(4);
            const janela = tela.Window.window;
            const anterior = janela.width;
            janela.width = data.largura;
            tryCompare(findChild(tela, "grade"), "columns", data.colunas);
            janela.width = anterior;
        }

        function tiles(tela) {
            const grade = findChild(tela, "grade");
            const lista = [];
            for (let i = 0; i < grade.children.length; ++i) {
                if (grade.children[i].objectName === "imagemTile")
                    lista.push(grade.children[i]);
            }
            return lista;
        }

        // Each tile shows its banner's file, in the stored order; a file that cannot be
        // shown is said on its tile instead of a shimmer that never ends, and the tile can
        // still be deleted.
        function test_tileDeCadaArquivo_data() {
            return [{ "tag": "foto", "tipo": "foto", "pronta": true },
                    { "tag": "texto", "tipo": "texto", "pronta": false },
                    { "tag": "vazio", "tipo": "vazio", "pronta": false },
                    { "tag": "enorme", "tipo": "enorme", "pronta": false },
                    { "tag": "apagado", "tipo": "apagado", "pronta": false }];
        }
        function test_tileDeCadaArquivo(data) {
            Teste.reiniciar();
            Teste.criarImagens(1);
            Teste.criarArquivoDeImagem(data.tipo);
            Teste.criarImagens(1);
            const tela = createTemporaryObject(telaComponent, raiz);
            tryCompare(tela.imagens.imagens, "length", 3);
            tryVerify(() => tiles(tela).length === 3);
            const t = tiles(tela);
            for (let i = 0; i < 3; ++i) {
                compare(t[i].imagem, tela.imagens.imagens[i]);
                tryVerify(() => t[i].pronta || t[i].falhou, 5000, "tile " + i);
            }
            verify(t[0].pronta && t[2].pronta);
            compare(t[1].pronta, data.pronta);
            compare(t[1].falhou, !data.pronta);
            compare(findChild(t[1], "falhaImagem").visible, !data.pronta);

            tela.imagens.selecionar(t[1].imagem);
            verify(findChild(t[1], "opcaoDeletar").visible);
            Teste.dialogs.answer = true;
            mouseClick(findChild(t[1], "botaoDeletar"));
            tryCompare(tela.imagens.imagens, "length", 2);
            compare(Teste.imagensGuardadas(), 2);
        }

        // The crop screen's banner comes last, shown from its saved file.
        function test_recorteViraUltimoTile() {
            const tela = abrir(2);
            const arquivo = Teste.foto(800, 360);
            tela.imagens.adicionar(Teste.arquivoTemporario(arquivo));
            tryCompare(Teste.navigator.pushed, "length", 1);
            const nova = Teste.bannerRecortado();
            Teste.navigator.finishPush(nova);
            tryCompare(tela.imagens.imagens, "length", 3);
            compare(tela.imagens.imagens[2].base.id, nova.base.id);
            tryVerify(() => tiles(tela).length === 3);
            const ultimo = tiles(tela)[2];
            compare(ultimo.imagem, tela.imagens.imagens[2]);
            tryVerify(() => ultimo.pronta, 5000);
        }

        function test_semImagensSemTempoNemExcluirTodas() {
            const tela = abrir(0);
            verify(!findChild(tela, "secaoTempo").visible);
            verify(!findChild(tela, "botaoExcluirTodas").visible);
        }

        function test_toqueMoveAOpcaoDeExcluir() {
            const tela = abrir(2);
            const grade = findChild(tela, "grade");
            const a = tela.imagens.imagens[0];
            const b = tela.imagens.imagens[1];
            tela.imagens.selecionar(a);
            verify(a.mostrarOpcaoDeletar && !b.mostrarOpcaoDeletar);
            tela.imagens.selecionar(b);
            verify(!a.mostrarOpcaoDeletar && b.mostrarOpcaoDeletar);
            verify(grade);
        }

        function test_excluirTodasComFalhaNaSegunda() {
            const tela = abrir(3);
            const primeira = tela.imagens.imagens[0];
            const terceira = tela.imagens.imagens[2];
            Teste.falharNaExclusao = 2;
            Teste.dialogs.answer = true;
            mouseClick(findChild(tela, "botaoExcluirTodas"));
            tryCompare(Teste.dialogs.errors, "length", 1);
            compare(Teste.dialogs.questions[0], "Deseja mesmo excluir todas as imagens? | EXCLUIR");
            compare(Teste.dialogs.errors[0],
                    "Erro ao deletar todas imagens: \nErro: Falha simulada");
            compare(tela.imagens.imagens.length, 2);
            verify(Array.from(tela.imagens.imagens).indexOf(primeira) < 0);
            verify(Array.from(tela.imagens.imagens).indexOf(terceira) >= 0);
            compare(Teste.imagensGuardadas(), 2);
        }

        function test_recusarConfirmacaoNaoExclui() {
            const tela = abrir(2);
            Teste.dialogs.answer = false;
            tela.imagens.excluir(tela.imagens.imagens[0]);
            tryCompare(Teste.dialogs.questions, "length", 1);
            compare(Teste.dialogs.questions[0], "Deseja mesmo excluir a imagem? | EXCLUIR");
            compare(tela.imagens.imagens.length, 2);
        }

        function test_confirmarCorSemMoverGuardaAMesmaCor() {
            const tela = abrir(0);
            const original = AppController.customizacao.corPrimaria;
            mouseClick(findChild(tela, "corDestaque"));
            tryCompare(tela.seletorCor, "opened", true);
            compare(tela.seletorCor.titulo, "Cor primária");
            mouseClick(findChild(tela.seletorCor, "botaoConfirmar"));
            tryVerify(() => Teste.linhasCustomizacao() === 1);
            verify(Qt.colorEqual(AppController.customizacao.corPrimaria, original));

            // A typed code changes the text colour everywhere at once.
            mouseClick(findChild(tela, "corTexto"));
            tryCompare(tela.seletorCor, "opened", true);
            compare(tela.seletorCor.titulo, "Cor secundaria");
            const campo = findChild(tela.seletorCor, "campoHex");
            campo.forceActiveFocus();
            campo.selectAll();
            for (const c of "FF112233")
                keyClick(c);
            compare(findChild(tela.seletorCor, "codigoHex").text, "#FF112233");
            mouseClick(findChild(tela.seletorCor, "botaoConfirmar"));
            tryVerify(() => Qt.colorEqual(AppController.customizacao.corSecundaria, "#112233"));
            compare(Teste.linhasCustomizacao(), 1);
        }
    }
}
