import QtQuick
import Tarvio.Modular

// Where a screen shows its nested child routes (the settings menu's content area). The
// outlet follows the child of the route its page shows.
FocusScope {
    id: outlet

    readonly property QtObject ownerEntry: findEntry()
    readonly property QtObject childEntry: ownerEntry ? ownerEntry.child : null
    property Item current: null

    function findEntry() {
        for (let p = parent; p; p = p.parent) {
            if (p.pageEntry !== undefined)
                return p.pageEntry;
        }
        return null;
    }

    function show(entry) {
        if (current && current.routeEntry === entry)
            return;
        const old = current;
        current = entry ? pageComponent.createObject(outlet, {
            "routeEntry": entry
        }) : null;
        if (old)
            old.close(false);
        if (current)
            current.forceActiveFocus();
    }

    onChildEntryChanged: show(childEntry)
    Component.onCompleted: show(childEntry)

    Component {
        id: pageComponent
        RoutePage {
            width: outlet.width
            height: outlet.height
        }
    }
}
