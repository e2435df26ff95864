import QtQuick
import Tarvio.Modular

// One page of the route stack: builds the route's screen and plays its entry transition
// (a fade-in of the route's duration, or the standard zoom-and-fade).
FocusScope {
    id: page

    required property QtObject routeEntry
    // The open route this page shows; RouterOutlet looks it up through its parents.
    readonly property QtObject pageEntry: routeEntry
    readonly property string path: routeEntry ? routeEntry.path : ""
    property Item screen: null
    property bool closing: false
    readonly property bool fade: routeEntry ? routeEntry.fadeIn : false
    readonly property int duration: routeEntry ? routeEntry.durationMs : 300

    // Signals the host when the entry transition is over, so pages below can go.
    signal entered

    opacity: 0

    function build() {
        const e = routeEntry;
        if (!e)
            return;
        if (e.error === "") {
            screen = Modular.createScreen(e, page);
            if (screen) {
                screen.width = Qt.binding(() => page.width);
                screen.height = Qt.binding(() => page.height);
                screen.focus = true;
                return;
            }
        }
        screen = errorComponent.createObject(page, {
            "message": e.error !== "" ? e.error : "Não foi possível abrir a tela " + e.path,
            "details": e.error !== "" ? "" : Modular.lastScreenError()
        });
    }

    function close(onTop) {
        closing = true;
        enterAnimation.stop();
        if (onTop)
            exitAnimation.start();
        else
            removeTimer.start();
    }

    Component.onCompleted: {
        build();
        enterAnimation.start();
    }

    Component {
        id: errorComponent
        RouteNotFound {}
    }

    ParallelAnimation {
        id: enterAnimation
        NumberAnimation {
            target: page
            property: "opacity"
            from: 0
            to: 1
            duration: page.duration
            easing.type: page.fade ? Easing.Linear : Easing.OutCubic
        }
        NumberAnimation {
            target: page
            property: "scale"
            from: page.fade ? 1 : 0.92
            to: 1
            duration: page.duration
            easing.type: Easing.OutCubic
        }
        onFinished: page.entered()
    }

    NumberAnimation {
        id: exitAnimation
        target: page
        property: "opacity"
        to: 0
        duration: 150
        onFinished: page.destroy()
    }

    // A page replaced by another stays under it until the new one has faded in.
    Timer {
        id: removeTimer
        interval: page.duration + 50
        onTriggered: page.destroy()
    }
}
