import QtQuick
import Tavolin

// The results list's vertical scroll bar, 14 px over the rows' right edge. It works on the list's
// double-precision position, so dragging reaches every row of a very long list, and a thumb that
// would be thinner than 24 px keeps 24 px.
Item {
    id: bar

    property real position: 0
    property real max_position: 0
    property real page: 0
    property real content: 0
    signal moved(real value)

    readonly property real thumb_height: content <= 0 ? height
        : Math.min(height, Math.max(24, height * page / content))
    readonly property real travel: Math.max(0, height - thumb_height)
    readonly property real thumb_y: max_position <= 0 ? 0 : travel * position / max_position
    readonly property bool active: area.containsMouse || area.dragging

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.LeftButton
        property bool dragging: false
        property real grab_y: 0
        property real grab_position: 0

        onPressed: (mouse) => {
            if (mouse.y >= bar.thumb_y && mouse.y < bar.thumb_y + bar.thumb_height) {
                dragging = true
                grab_y = mouse.y
                grab_position = bar.position
            } else {
                // A press on the track pages towards the pointer.
                const step = Math.max(32, bar.page - 32)
                bar.moved(bar.position + (mouse.y < bar.thumb_y ? -step : step))
            }
        }
        onPositionChanged: (mouse) => {
            if (!dragging || bar.travel <= 0)
                return
            bar.moved(grab_position + (mouse.y - grab_y) / bar.travel * bar.max_position)
        }
        onReleased: dragging = false
        onCanceled: dragging = false
    }

    Rectangle {
        objectName: "resultsScrollThumb"
        x: bar.width - width - 2
        y: bar.thumb_y
        width: bar.active ? 8 : 4
        height: bar.thumb_height
        radius: width / 2
        color: Theme.text_faint
        opacity: bar.active ? 0.8 : 0.5
    }
}
