import QtQuick
import QtTest
import Tarvio.Home

// The carousel keeps two pictures alive, whatever the number of banners: the shown one and
// the next, which waits decoded off screen.
TestCase {
    id: testCase
    name: "BannerCarousel"
    width: 640
    height: 360
    visible: true
    when: windowShown

    function banner(cor) {
        return { dataUrl: "data:image/svg+xml;utf8,<svg xmlns='http://www.w3.org/2000/svg' "
                          + "width='64' height='36'><rect width='64' height='36' fill='" + cor
                          + "'/></svg>" };
    }

    function banners(n) {
        const cores = ["red", "green", "blue", "orange", "purple"];
        let lista = [];
        for (let i = 0; i < n; ++i)
            lista.push(banner(cores[i]));
        return lista;
    }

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
        const c = createTemporaryObject(carouselComponent, testCase, { imagens: banners(n) });
        verify(c);
        return c;
    }

    function imagensVivas(item) {
        let total = 0;
        const filhos = item.children;
        for (let i = 0; i < filhos.length; ++i) {
            if (filhos[i] instanceof Image)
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
    // next one is always the banner after the shown one, and only two pictures exist.
    function test_twoPicturesThroughARound() {
        const c = criar(5);
        compare(imagensVivas(c), 2);
        compare(indices(c), [0, 1]);
        for (let passo = 1; passo <= 5; ++passo) {
            tryCompare(c, "atual", passo % 5, 3000);
            compare(indices(c), [passo % 5, (passo + 1) % 5]);
            compare(imagensVivas(c), 2);
        }
    }

    // While sliding both slots move together; at rest the waiting slot is hidden and the
    // shown one sits at the left edge.
    function test_slidePositions() {
        const c = criar(3);
        const frente = () => c.frenteEmA ? findChild(c, "bannerA") : findChild(c, "bannerB");
        const tras = () => c.frenteEmA ? findChild(c, "bannerB") : findChild(c, "bannerA");
        compare(frente().x, 0);
        verify(!tras().visible);
        tryVerify(() => c.deslocamento > 0.1 && c.deslocamento < 0.9, 3000);
        verify(tras().visible);
        compare(tras().x - frente().x, c.width);
        verify(frente().x < 0);
        tryCompare(c, "atual", 1, 3000);
        compare(frente().x, 0);
        verify(!tras().visible);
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
        c.imagens = banners(data.n);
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
