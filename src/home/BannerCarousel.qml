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

    // With `quadrosPorSegundo` the slide is stepped by a timer rather than an animation: a
    // running animation makes the scene graph draw at the display's rate even on the ticks
    // where the slots do not move, and under a Wayland compositor that draws only what
    // changed (cage) such an empty frame is never answered, so the window stops presenting.
    // The slide's length and curve are the same either way.
    readonly property int duracao: 800  // ms

    // Fast out, slow in: the cubic Bézier (0.4, 0) (0.2, 1), as the animation's easing.
    function curva(t) {
        if (t <= 0)
            return 0;
        if (t >= 1)
            return 1;
        const bx = (u) => 3 * u * (1 - u) * (1 - u) * 0.4 + 3 * u * u * (1 - u) * 0.2 + u * u * u;
        const by = (u) => 3 * u * u * (1 - u) + u * u * u;
        let a = 0, b = 1, u = t;
        for (let i = 0; i < 30; ++i) {  // x(u) grows with u: halve until it meets t
            u = (a + b) / 2;
            if (bx(u) < t)
                a = u;
            else
                b = u;
        }
        return by((a + b) / 2);
    }

    Timer {
        id: passos

        property double inicio: 0

        interval: Math.round(1000 / Math.max(1, root.quadrosPorSegundo))
        repeat: true
        // Every step moves a picture, the first and the last included: the waiting slot
        // shows up with the first move, and the last pixels are left for the end.
        onTriggered: {
            const t = (Date.now() - inicio) / root.duracao;
            if (t >= 1) {
                stop();
                root.concluir();
                return;
            }
            const margem = 1.5 / Math.max(1, root.width);
            root.deslocamento = Math.max(margem, Math.min(root.curva(t), 1 - margem));
            if (root.proxima < 0)
                root.proxima = root.seguinte(root.atual);
        }
    }

    NumberAnimation {
        id: slide

        target: root
        property: "deslocamento"
        from: 0
        to: 1
        duration: root.duracao
        easing.type: Easing.BezierSpline
        easing.bezierCurve: [0.4, 0.0, 0.2, 1.0, 1.0, 1.0]  // fast out, slow in
        onFinished: root.concluir()
    }

    function concluir() {
        deslocamento = 0;
        atual = proxima;
        proxima = -1;
        frenteEmA = !frenteEmA;
        // The slot that just left starts decoding the banner after the new one.
        (frenteEmA ? slotB : slotA).indice = seguinte(atual);
    }

    function avancar() {
        if (total() < 2 || slide.running || passos.running)
            return;
        if (quadrosPorSegundo > 0) {
            passos.inicio = Date.now();
            passos.start();
        } else {
            proxima = seguinte(atual);
            slide.start();
        }
    }

    function recomecar() {
        slide.stop();
        passos.stop();
        proxima = -1;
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
