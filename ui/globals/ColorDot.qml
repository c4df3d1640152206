import QtQuick

// The small round colour marker of group cards, pattern rows and result rows: a circle of
// diameter 8, vertically centred in the height the host gives, never above the top edge.
Item {
    id: root

    property color color: "transparent"
    readonly property real size: 8

    implicitWidth: size
    implicitHeight: size

    Rectangle {
        x: 0
        y: Math.max(root.height - root.size, 0) / 2
        width: root.size
        height: root.size
        radius: root.size / 2
        color: root.color
    }
}
