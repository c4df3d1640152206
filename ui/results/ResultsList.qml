import QtQuick
import Tavolin
import Tavolin.Backend

// The results list, built for 10,000,000 rows of 32 px. The scroll position is kept as a double
// (row = floor(position / 32), offset = the rest) and a fixed pool of row items is placed at small
// coordinates relative to the first visible row, so every row, also the last one at 320,000,000 px,
// is drawn exactly in place: no item ever sits at a coordinate a 32-bit float cannot hold. The pool
// shows only visible rows and reads their keywords on demand.
// The list is one keyboard stop with a current row: the arrows, Page Up/Down, Home and End move it
// (and the view with it), Enter copies its keyword as a double-click does and Delete removes it
// from the results as its × does. The row item showing the current row holds the focus inside
// the list, so assistive tools read the keyword the user is on.
FocusScope {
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
    // The row the keys act on; -1 until the list is first focused or clicked.
    property int current_row: -1
    readonly property int rows_per_page: Math.max(1, Math.floor(height / row_height))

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

    // Makes `row` current (clamped to the rows there are) and scrolls it into view.
    function set_current(row) {
        if (total <= 0) {
            current_row = -1
            return
        }
        current_row = Math.max(0, Math.min(total - 1, row))
        show_row(current_row)
    }
    // Once no row item shows the current row (scrolled away with the wheel), the list holds the
    // focus itself rather than an item showing another keyword.
    function drop_stale_row_focus() {
        for (let i = 0; i < rows.count; ++i)
            if (rows.itemAt(i) && rows.itemAt(i).is_current) return
        for (let j = 0; j < rows.count; ++j)
            if (rows.itemAt(j) && rows.itemAt(j).focus) rows.itemAt(j).focus = false
    }
    // The first row whose top is in view: where the keys start when nothing is current yet.
    function first_visible_row() {
        return Math.min(total - 1, Math.ceil(position / row_height))
    }

    onMax_positionChanged: if (position > max_position) position = max_position
    // A smaller result keeps the current row on its last row.
    onTotalChanged: if (current_row >= total) current_row = total - 1
    onActiveFocusChanged: if (activeFocus && current_row < 0 && total > 0) current_row = first_visible_row()

    width: 384
    clip: true
    activeFocusOnTab: true
    Accessible.role: Accessible.List
    Accessible.name: qsTr("결과 목록")
    Accessible.focusable: true

    Keys.onPressed: (event) => {
        if (event.modifiers & (Qt.ControlModifier | Qt.AltModifier | Qt.MetaModifier)) {
            event.accepted = false
            return
        }
        const from = current_row < 0 ? first_visible_row() : current_row
        switch (event.key) {
        case Qt.Key_Up: set_current(current_row < 0 ? from : from - 1); break
        case Qt.Key_Down: set_current(current_row < 0 ? from : from + 1); break
        case Qt.Key_PageUp: set_current(from - rows_per_page); break
        case Qt.Key_PageDown: set_current(from + rows_per_page); break
        case Qt.Key_Home: set_current(0); break
        case Qt.Key_End: set_current(total - 1); break
        case Qt.Key_Return:
        case Qt.Key_Enter:
            if (!event.isAutoRepeat && current_row >= 0)
                App.copy_keyword_checked(current_row, viewport.keyword_of(current_row))
            break
        case Qt.Key_Delete:
            if (!event.isAutoRepeat && current_row >= 0)
                App.exclude_keyword_checked(current_row, viewport.keyword_of(current_row))
            break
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
        onPressed: list.forceActiveFocus(Qt.MouseFocusReason)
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
            // Clear of the scroll bar, so nothing of a row lies under it.
            width: list.width - (scrollBar.visible ? scrollBar.width : 0)
            y: (model.row - list.first_row) * list.row_height - list.offset
            visible: model.row < list.total
            current: list.activeFocus && model.row === list.current_row
            // The current row's item holds the focus inside the list (not a stop of its own). The
            // new row takes it from the old one in one step: were the old one to let go first, the
            // list itself would hold the focus in between and a screen reader would read the
            // list's name before every row.
            readonly property bool is_current: model.row === list.current_row
            onIs_currentChanged: {
                if (is_current) focus = true
                else if (focus) Qt.callLater(list.drop_stale_row_focus)
            }
            Component.onCompleted: if (is_current) focus = true
            onPressed: {
                list.current_row = model.row
                list.forceActiveFocus(Qt.MouseFocusReason)
            }
        }
    }

    // A list emptied by length limits that no keyword can meet says why.
    Text {
        objectName: "resultsEmptyReason"
        visible: list.total === 0 && App.min_len > 0 && App.max_len > 0 && App.min_len > App.max_len
        x: 20
        y: Math.max(0, (list.height - height) / 2)
        width: Math.max(0, list.width - 40)
        text: qsTr("최소 글자수가 최대보다 커서 남는 결과가 없어요")
        font.pointSize: Theme.pt(12.5)
        font.family: Theme.font_family
        color: Theme.text_muted
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        Accessible.ignored: !visible
    }

    // With no row to mark, the list itself shows that it has the keys.
    FocusRing {
        objectName: "resultsListRing"
        target: list
        target_radius: 7
        inside: true
        wanted: list.current_row < 0
    }

    ResultsScrollBar {
        id: scrollBar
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
