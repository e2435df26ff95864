import QtQuick

// Shows its content scaled as a whole to the largest size at which it fits, centred
// (up or down, keeping its proportions). The content sizes itself through implicit sizes.
Item {
    id: root

    default property alias content: holder.data
    readonly property real naturalWidth: holder.childrenRect.width
    readonly property real naturalHeight: holder.childrenRect.height
    readonly property real fitScale: naturalWidth > 0 && naturalHeight > 0
                                     ? Math.min(width / naturalWidth, height / naturalHeight) : 1

    clip: true

    Item {
        id: holder

        width: root.naturalWidth
        height: root.naturalHeight
        x: (root.width - width) / 2
        y: (root.height - height) / 2
        scale: root.fitScale
        transformOrigin: Item.Center
    }
}
