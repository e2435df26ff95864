import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import QtQuick.Layouts
import Tarvio.Ui

// Yes/no question as a bottom sheet: "VOLTAR" yields false, the confirm label true; a tap
// outside, Escape or dragging the sheet down leave no result (read as false).
Popup {
    id: root

    required property DialogRequest request
    property var result: undefined
    // How far the sheet sits below its resting place (slide-in and drag).
    property real deslocamento: 0

    function concluir(value) {
        root.result = value;
        root.close();
    }

    parent: T.Overlay.overlay
    width: parent ? Math.min(parent.width, 640) : 640
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? parent.height - height + root.deslocamento : 0
    height: implicitHeight
    modal: true
    dim: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    padding: 0

    // Rounded on top only: the lower corners reach past the window's edge.
    background: Rectangle {
        color: Theme.white
        radius: 28
        height: root.height + 28
    }

    T.Overlay.modal: Rectangle {
        color: Qt.rgba(0, 0, 0, 0.54)
    }

    enter: Transition {
        NumberAnimation {
            property: "deslocamento"
            from: root.implicitHeight
            to: 0
            duration: 250
            easing.type: Easing.OutCubic
        }
    }
    exit: Transition {
        NumberAnimation {
            property: "deslocamento"
            to: root.height
            duration: 200
            easing.type: Easing.InCubic
        }
    }

    onClosed: {
        root.request.finish(root.result);
        root.destroy();
    }
    Component.onDestruction: {
        if (root.request)
            root.request.finish(root.result);
    }

    contentItem: ColumnLayout {
        spacing: 0

        // Drag handle; dragging the sheet down a third of its height dismisses it.
        Item {
            objectName: "dragHandle"
            Layout.fillWidth: true
            Layout.preferredHeight: 48

            Rectangle {
                anchors.centerIn: parent
                width: 32
                height: 4
                radius: 2
                color: Theme.onSurfaceVariant
                opacity: 0.4
            }
        }

        Text {
            objectName: "question"
            textFormat: Text.PlainText
            text: root.request.message
            font: Theme.bodyLarge
            color: Theme.textColor
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            Layout.fillWidth: true
            Layout.leftMargin: 24
            Layout.rightMargin: 24
        }

        RowLayout {
            spacing: 0
            Layout.fillWidth: true
            Layout.topMargin: 16
            Layout.bottomMargin: 16

            Item {
                Layout.fillWidth: true
            }
            TextButton {
                objectName: "voltar"
                Layout.preferredWidth: Math.max(implicitWidth, 140)
                text: "VOLTAR"
                onClicked: root.concluir(false)
            }
            Item {
                Layout.fillWidth: true
            }
            Rectangle {
                implicitWidth: 1
                implicitHeight: 24
                color: Theme.outlineVariant
            }
            Item {
                Layout.fillWidth: true
            }
            TextButton {
                objectName: "confirmar"
                Layout.preferredWidth: Math.max(implicitWidth, 140)
                text: root.request.confirmLabel
                onClicked: root.concluir(true)
            }
            Item {
                Layout.fillWidth: true
            }
        }

        DragHandler {
            target: null
            xAxis.enabled: false
            onTranslationChanged: root.deslocamento = Math.max(0, translation.y)
            onActiveChanged: {
                if (active)
                    return;
                if (root.deslocamento > root.height / 3)
                    root.close();
                else
                    root.deslocamento = 0;
            }
        }
    }
}
