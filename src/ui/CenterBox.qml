import QtQuick
import Qt5Compat.GraphicalEffects
import Tarvio.Ui

// A settings page's card: white, flat, radius 18, 16 from the sides and 10 from top and
// bottom, centred, with its content stretched to the full width and clipped to the
// card's rounded shape (to its box under the software renderer).
Item {
    id: root

    enum BoxBehavior {
        CardDinamico
    }

    default property Item content
    // Space between the card's edge and the content (0 or 16 in the screens).
    property real padding: 0
    // How the card is drawn; every screen uses the one kind, drawn at any width.
    property int behavior: CenterBox.BoxBehavior.CardDinamico

    implicitWidth: (root.content ? root.content.implicitWidth : 0) + 2 * root.padding + 32
    implicitHeight: card.implicitHeight + 20

    onContentChanged: {
        if (!root.content)
            return;
        root.content.parent = inner;
        root.content.x = 0;
        root.content.y = 0;
        root.content.width = Qt.binding(() => inner.width);
    }

    Rectangle {
        id: card

        objectName: "card"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        implicitHeight: (root.content ? root.content.implicitHeight : 0) + 2 * root.padding
        height: Math.min(implicitHeight, Math.max(0, root.height - 20))
        radius: 18
        color: Theme.card
        // The mask needs shader effects, which the software renderer lacks; there the
        // content is clipped to the card's box.
        layer.enabled: GraphicsInfo.api !== GraphicsInfo.Software
        layer.effect: OpacityMask {
            id: mascara

            maskSource: Rectangle {
                width: mascara.width
                height: mascara.height
                radius: 18
            }
        }

        Item {
            id: inner

            x: root.padding
            y: root.padding
            width: card.width - 2 * root.padding
            height: card.height - 2 * root.padding
            clip: true
        }
    }
}
