import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Tarvio.Ui

// Common frame of the centred dialogs the DialogHost shows for a DialogRequest: modal,
// white, rounded, fading in and out. `concluir(value)` closes it with a result; closing
// any other way (Escape, a tap outside when the close policy allows) keeps `result`.
Popup {
    id: root

    required property DialogRequest request
    property var result: undefined
    property real radius: 28
    readonly property real maxWidth: 560

    function concluir(value) {
        root.result = value;
        root.close();
    }

    parent: T.Overlay.overlay
    anchors.centerIn: parent
    width: parent ? Math.min(root.maxWidth, parent.width - 48) : root.maxWidth
    height: parent ? Math.min(root.implicitHeight, parent.height - 32) : root.implicitHeight
    padding: 24
    modal: true
    dim: true
    focus: true

    background: Rectangle {
        color: Theme.white
        radius: root.radius
    }

    T.Overlay.modal: Rectangle {
        color: Qt.rgba(0, 0, 0, 0.54)
    }

    enter: Transition {
        NumberAnimation {
            property: "opacity"
            from: 0
            to: 1
            duration: 150
            easing.type: Easing.OutCubic
        }
    }
    exit: Transition {
        NumberAnimation {
            property: "opacity"
            from: 1
            to: 0
            duration: 100
        }
    }

    // The keyboard goes back as soon as the dialog starts to close, not when its fade has
    // ended: a key typed in between (a scan right after "OK") is the screen's, not lost.
    onAboutToHide: root.request.devolverFoco(root.contentItem ? root.contentItem.parent : null)
    onClosed: {
        root.request.finish(root.result);
        root.destroy();
    }
    // A host that goes away takes its dialogs with it; whoever waits is told.
    Component.onDestruction: {
        if (root.request)
            root.request.finish(root.result);
    }

    Connections {
        target: root.request
        function onCloseRequested() {
            root.close();
        }
    }
}
