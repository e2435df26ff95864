import QtQuick
import QtQuick.Templates as T
import Tarvio.Modular

// The route stack on screen. Each route the router opens becomes a page on top; pages
// the router closes leave (a replaced page once the new one has faded in, a popped page
// with a short fade-out).
FocusScope {
    id: host

    // Opened when the host appears; empty to leave the first navigation to the caller.
    property string initialPath: "/"
    property var pages: []
    // Stacking order of the next page. Never reused: a page fading out after a pop still
    // holds its z, so counting the open pages would put the next push beneath it.
    property int nextZ: 1
    readonly property Item currentPage: pages.length > 0 ? pages[pages.length - 1] : null

    function pageOf(entry) {
        for (let i = 0; i < pages.length; ++i) {
            if (pages[i].routeEntry === entry)
                return i;
        }
        return -1;
    }

    function open(entry) {
        const page = pageComponent.createObject(host, {
            "routeEntry": entry,
            "z": nextZ
        });
        nextZ += 1;
        const list = pages.slice();
        list.push(page);
        pages = list;
        focarTopo();
    }

    function close(entry) {
        const i = pageOf(entry);
        if (i < 0)
            return;
        const page = pages[i];
        const list = pages.slice();
        list.splice(i, 1);
        pages = list;
        page.close(i === list.length && i > 0 && !list[i - 1].closing && list[i - 1].opacity === 1);
        focarTopo();
    }

    function contem(ancestral, item) {
        for (let p = item; p; p = p.parent) {
            if (p === ancestral)
                return true;
        }
        return false;
    }

    // The screen on top owns the keyboard (scanner listener, password entry, document
    // field). Whenever the focus lands anywhere else outside a dialog (a dialog that
    // closed hands it to the window, a page that went away took it along, a page below
    // grabbed it), it goes back to the top: a kiosk that stays deaf cannot be used.
    function focarTopo() {
        const page = currentPage;
        const w = host.Window.window;
        if (!page || !w)
            return;
        const item = w.activeFocusItem;
        if (item && (contem(page, item) || contem(T.Overlay.overlay, item)))
            return;
        page.forceActiveFocus();
    }

    Connections {
        target: host.Window.window
        function onActiveFocusItemChanged() {
            Qt.callLater(host.focarTopo);
        }
        function onActiveChanged() {
            Qt.callLater(host.focarTopo);
        }
    }

    Component {
        id: pageComponent
        RoutePage {
            width: host.width
            height: host.height
        }
    }

    Connections {
        target: Modular.router
        function onEntryOpened(entry, replacesStack) {
            host.open(entry);
        }
        function onEntryClosed(entry) {
            host.close(entry);
        }
    }

    Component.onCompleted: {
        if (initialPath !== "")
            Modular.navigate(initialPath);
    }
}
