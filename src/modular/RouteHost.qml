import QtQuick
import Tarvio.Modular

// The route stack on screen. Each route the router opens becomes a page on top; pages
// the router closes leave (a replaced page once the new one has faded in, a popped page
// with a short fade-out).
FocusScope {
    id: host

    // Opened when the host appears; empty to leave the first navigation to the caller.
    property string initialPath: "/"
    property var pages: []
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
            "z": pages.length + 1
        });
        const list = pages.slice();
        list.push(page);
        pages = list;
        page.forceActiveFocus();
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
        if (currentPage)
            currentPage.forceActiveFocus();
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
