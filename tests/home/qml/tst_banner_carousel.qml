import QtQuick
import QtTest
import Tarvio.Home
import Tarvio.HomeTest
import Tarvio.Ui

// The carousel keeps two pictures alive, whatever the number of banners: the shown one and
// the next, which waits off screen; every banner's display copy is made ahead of the
// slides.
TestCase {
    id: testCase
    name: "BannerCarousel"
    width: 640
    height: 360
    visible: true
    when: windowShown

    Component {
        id: carouselComponent

        BannerCarousel {
            width: 640
            height: 360
            imagens: []
            intervalo: 1
        }
    }

    function criar(n) {
        const c = createTemporaryObject(carouselComponent, testCase, { imagens: HomeTest.arquivosBanner(n) });
        verify(c);
        return c;
    }

    function imagensVivas(item) {
        let total = 0;
        const filhos = item.children;
        for (let i = 0; i < filhos.length; ++i) {
            if (filhos[i].chave !== undefined)
                ++total;
            total += imagensVivas(filhos[i]);
        }
        return total;
    }

    function indices(c) {
        const a = findChild(c, "bannerA"), b = findChild(c, "bannerB");
        return c.frenteEmA ? [a.indice, b.indice] : [b.indice, a.indice];
    }

    // Shown and next slot through a full round of five banners and back to the first: the
    // next one is always the banner after the shown one, and only two pictures exist. Each
    // banner has its copy at the slot's size, made ahead of the slides.
    function test_twoPicturesThroughARound() {
        const c = criar(5);
        compare(imagensVivas(c), 2);
        compare(indices(c), [0, 1]);
        tryCompare(findChild(c, "bannerA"), "status", BannerImagem.Pronto, 5000);
        tryCompare(findChild(c, "bannerB"), "status", BannerImagem.Pronto, 5000);
        tryVerify(() => HomeTest.copias().length === 5, 10000);
        compare(HomeTest.copias()[0], "banner-0-640x360.raw");
        for (let passo = 1; passo <= 5; ++passo) {
            tryCompare(c, "atual", passo % 5, 3000);
            compare(indices(c), [passo % 5, (passo + 1) % 5]);
            compare(imagensVivas(c), 2);
        }
    }

    // While sliding both slots move together, on whole pixels; at rest the waiting slot is
    // hidden and the shown one sits at the left edge.
    function test_slidePositions() {
        const c = criar(3);
        const frente = () => c.frenteEmA ? findChild(c, "bannerA") : findChild(c, "bannerB");
        const tras = () => c.frenteEmA ? findChild(c, "bannerB") : findChild(c, "bannerA");
        compare(frente().x, 0);
        verify(!tras().visible);
        tryVerify(() => c.deslocamento > 0.1 && c.deslocamento < 0.9, 3000);
        verify(tras().visible);
        verify(Math.abs(tras().x - frente().x - c.width) <= 1);
        compare(frente().x, Math.round(frente().x));
        verify(frente().x < 0);
        tryCompare(c, "atual", 1, 3000);
        compare(frente().x, 0);
        verify(!tras().visible);
    }

    // The stepped slide follows the animation's curve, fast out and slow in.
    function test_curvaDoSlide_data() {
        return [
            { tag: "start", t: 0, esperado: 0 },
            { tag: "10 %", t: 0.1, esperado: 0.0259 },
            { tag: "25 %", t: 0.25, esperado: 0.2366 },
            { tag: "half", t: 0.5, esperado: 0.7756 },
            { tag: "75 %", t: 0.75, esperado: 0.9594 },
            { tag: "90 %", t: 0.9, esperado: 0.9944 },
            { tag: "end", t: 1, esperado: 1 },
            { tag: "past the end", t: 1.3, esperado: 1 },
        ];
    }
    function test_curvaDoSlide(data) {
        const c = criar(0);
        verify(Math.abs(c.curva(data.t) - data.esperado) < 0.002, "" + c.curva(data.t));
    }

    // Stepped (drawn by the CPU) or animated, a slide ends where it should, on whole
    // pixels; stepped, the waiting slot shows up only together with a move and the last
    // step still moves the picture, so no frame of a slide leaves the screen unchanged.
    function test_slideStepped_data() {
        return [
            { tag: "stepped at 30 per second", quadros: 30 },
            { tag: "animated", quadros: 0 },
        ];
    }
    function test_slideStepped(data) {
        const c = criar(3);
        c.quadrosPorSegundo = data.quadros;
        const aoMostrar = [];
        c.proximaChanged.connect(() => {
            if (c.proxima >= 0)
                aoMostrar.push(c.deslocamento);
        });
        let ultimo = 0;
        c.deslocamentoChanged.connect(() => {
            if (c.deslocamento > 0)
                ultimo = c.deslocamento;
        });
        tryCompare(c, "atual", 1, 4000);
        compare(c.deslocamento, 0);
        compare(findChild(c, c.frenteEmA ? "bannerA" : "bannerB").x, 0);
        compare(aoMostrar.length, 1);
        if (data.quadros > 0) {
            verify(aoMostrar[0] > 0);
            verify(Math.round((1 - ultimo) * c.width) >= 1, "" + ultimo);
        }
    }

    // One banner stands still; none leaves the slots empty; a new list starts at its first.
    function test_fewBannersAndNewList_data() {
        return [
            { tag: "one", n: 1, esperado: [0, -1] },
            { tag: "none", n: 0, esperado: [-1, -1] },
            { tag: "two", n: 2, esperado: [0, 1] },
        ];
    }
    function test_fewBannersAndNewList(data) {
        const c = criar(4);
        tryCompare(c, "atual", 1, 3000);
        c.imagens = HomeTest.arquivosBanner(data.n);
        compare(c.atual, 0);
        compare(indices(c), data.esperado);
        if (data.n >= 2) {
            tryCompare(c, "atual", 1, 3000);
        } else {
            wait(1500);
            compare(c.atual, 0);
        }
    }
}
