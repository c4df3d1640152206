import QtQuick
import Tavolin
import Tavolin.Backend

// The results list, built for 10,000,000 rows of 32 px. The scroll position is kept as a double
// (row = floor(position / 32), offset = the rest) and a fixed pool of row items is placed at small
// coordinates relative to the first visible row, so every row, also the last one at 320,000,000 px,
// is drawn exactly in place: no item ever sits at a coordinate a 32-bit float cannot hold. The pool
// shows only visible rows and reads their keywords on demand.
Item {
    id: list
    objectName: "resultsList"

    property QtObject model: App.results

    readonly property int row_height: 32
    readonly property int total: viewport.total
    // Distance of the viewport's top from the first row's top, in pixels.
    property real position: 0
    readonly property real max_position: Math.max(0, total * row_height - height)
    readonly property int first_row: Math.floor(position / row_height)
    readonly property real offset: position - first_row * row_height
    readonly property int pool_size: viewport.pool_size
    // The row items that exist; stays at the pool size whatever the scroll position.
    readonly property int row_item_count: rows.count

    function scroll_to(value) {
        position = Math.max(0, Math.min(max_position, value))
    }
    function scroll_by(delta) {
        scroll_to(position + delta)
    }
    // Brings a row fully into view with the least movement.
    function show_row(row) {
        const top = row * row_height
        if (top < position)
            scroll_to(top)
        else if (top + row_height > position + height)
            scroll_to(top + row_height - height)
    }

    onMax_positionChanged: if (position > max_position) position = max_position

    width: 384
    clip: true
    Accessible.role: Accessible.List
    Accessible.name: "vertical"

    Keys.onPressed: (event) => {
        if (event.modifiers & (Qt.ControlModifier | Qt.AltModifier | Qt.MetaModifier)) {
            event.accepted = false
            return
        }
        switch (event.key) {
        case Qt.Key_Up: scroll_by(-row_height); break
        case Qt.Key_Down: scroll_by(row_height); break
        case Qt.Key_PageUp: scroll_by(-Math.max(row_height, height - row_height)); break
        case Qt.Key_PageDown: scroll_by(Math.max(row_height, height - row_height)); break
        case Qt.Key_Home: scroll_to(0); break
        case Qt.Key_End: scroll_to(max_position); break
        default: event.accepted = false; return
        }
        event.accepted = true
    }

    ResultsViewport {
        id: viewport
        source: list.model
        first: list.first_row
        pool_size: Math.max(1, Math.ceil(list.height / list.row_height) + 1)
    }

    // Under the rows: the wheel and a press on empty space (which gives the list the keys).
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton
        onPressed: list.forceActiveFocus()
        onWheel: (wheel) => {
            const step = wheel.pixelDelta.y !== 0 ? wheel.pixelDelta.y
                                                  : wheel.angleDelta.y / 120 * 3 * list.row_height
            list.scroll_by(-step)
            wheel.accepted = true
        }
    }

    Repeater {
        id: rows
        model: viewport
        delegate: ResultsListRow {
            required property var model
            objectName: "resultsRow"
            index_in_results: model.row
            keyword: model.keyword ?? ""
            length: model.length ?? 0
            pattern: model.pattern ?? 0
            width: list.width
            y: (model.row - list.first_row) * list.row_height - list.offset
            visible: model.row < list.total
            onPressed: list.forceActiveFocus()
        }
    }

    ResultsScrollBar {
        objectName: "resultsScrollBar"
        anchors.right: parent.right
        width: 14
        height: parent.height
        visible: list.max_position > 0
        position: list.position
        max_position: list.max_position
        page: list.height
        content: list.total * list.row_height
        onMoved: (value) => list.scroll_to(value)
    }
}
