import QtQuick
import Tarvio.Ui

pragma ComponentBehavior: Bound

// The banners, one at a time, each covering the whole area. With two or more it slides to
// the next one every `intervalo` seconds, endlessly; with one it stands still.
//
// A kiosk idles with its banners for months on a modest PC, so only two pictures are ever
// alive: the one shown and the one that slides in next. Neither is decoded here: each
// slot reads its banner's display copy, made once at the slot's pixel size (BannerImagem),
// and every copy is made ahead of time once the carousel's size has settled. The two slots
// swap roles after every slide; the slot that left the screen reads the banner after the
// new one while it waits off screen.
Item {
    id: root

    required property var imagens  // list of ImagemStore
    property int intervalo: 2      // seconds
    property int atual: 0
    property int proxima: -1
    property real deslocamento: 0  // 0 .. 1 while sliding to `proxima`
    // Frames per second of the slide when the scene is drawn by the CPU, where every frame
    // copies the whole area; a graphics card draws it at the display's own rate.
    property int quadrosPorSegundo: GraphicsInfo.api === GraphicsInfo.Software ? 30 : 0

    readonly property int quantidade: imagens ? imagens.length : 0
    // Which slot shows `atual`; the other holds the banner after it.
    property bool frenteEmA: true

    clip: true

    function banner(indice) {
        if (indice < 0 || indice >= total())
            return null;
        return imagens[indice] || null;
    }

    // Every banner's copy at the slots' size, made ahead of the slides.
    function preparar() {
        const tamanho = slotA.tamanhoPixels;
        if (tamanho.width <= 0 || tamanho.height <= 0)
            return;
        const chaves = [];
        const arquivos = [];
        for (let i = 0; i < total(); ++i) {
            const b = imagens[i];
            if (b && b.arquivo !== "") {
                chaves.push(b.base.id);
                arquivos.push(b.arquivo);
            }
        }
        if (chaves.length > 0)
            CopiasDeExibicao.preparar(chaves, arquivos, tamanho, Theme.grey200);
    }

    component Slot: Rectangle {
        id: slot

        property int indice: -1
        property bool naFrente: false
        readonly property var imagem: root.banner(indice)
        readonly property alias tamanhoPixels: foto.tamanhoPixels
        readonly property alias status: foto.status

        width: root.width
        height: root.height
        // Only the two slots exist, and both move only while sliding. Whole pixels: the
        // picture is then copied, never filtered, in every frame of a slide.
        x: Math.round(naFrente ? -root.deslocamento * root.width
                               : (1 - root.deslocamento) * root.width)
        visible: naFrente || root.proxima >= 0
        // The picture is cropped to the slot, so the slide never marks the bar below dirty.
        clip: true
        color: Theme.grey200

        BannerImagem {
            id: foto

            anchors.fill: parent
            chave: slot.imagem ? slot.imagem.base.id : ""
            arquivo: slot.imagem ? slot.imagem.arquivo : ""
            fundo: Theme.grey200
        }
    }

    Slot {
        id: slotA

        objectName: "bannerA"
        naFrente: root.frenteEmA
        onTamanhoPixelsChanged: root.preparar()
    }

    Slot {
        id: slotB

        objectName: "bannerB"
        naFrente: !root.frenteEmA
    }

    // Read from the list itself: a handler of the list's change may run before
    // `quantidade` has followed it.
    function total() {
        return imagens ? imagens.length : 0;
    }

    function seguinte(indice) {
        const n = total();
        return n < 2 ? -1 : (indice + 1) % n;
    }

    Timer {
        interval: Math.max(1, root.intervalo) * 1000
        repeat: true
        running: root.quantidade >= 2 && root.visible
        onTriggered: root.avancar()
    }

    // The easing runs at the animation clock's rate; the slots follow it at
    // `quadrosPorSegundo` (every tick when 0). The slide's length and curve are the same
    // either way.
    property real progresso: 0
    property double ultimoQuadro: 0

    onProgressoChanged: {
        if (proxima < 0)
            return;
        const agora = Date.now();
        if (quadrosPorSegundo > 0 && progresso < 1 && progresso > 0
                && agora - ultimoQuadro < 1000 / quadrosPorSegundo - 2)
            return;
        ultimoQuadro = agora;
        deslocamento = progresso;
    }

    NumberAnimation {
        id: slide

        target: root
        property: "progresso"
        from: 0
        to: 1
        duration: 800
        easing.type: Easing.BezierSpline
        easing.bezierCurve: [0.4, 0.0, 0.2, 1.0, 1.0, 1.0]  // fast out, slow in
        onFinished: {
            root.deslocamento = 0;
            root.progresso = 0;
            root.atual = root.proxima;
            root.proxima = -1;
            root.frenteEmA = !root.frenteEmA;
            // The slot that just left starts decoding the banner after the new one.
            (root.frenteEmA ? slotB : slotA).indice = root.seguinte(root.atual);
        }
    }

    function avancar() {
        if (total() < 2 || slide.running)
            return;
        proxima = seguinte(atual);
        ultimoQuadro = 0;
        slide.start();
    }

    function recomecar() {
        slide.stop();
        proxima = -1;
        progresso = 0;
        deslocamento = 0;
        atual = 0;
        frenteEmA = true;
        slotA.indice = total() > 0 ? 0 : -1;
        slotB.indice = seguinte(0);
    }

    onImagensChanged: {
        recomecar();
        preparar();
    }
    Component.onCompleted: recomecar()
}
