import QtQuick
import Tavolin

// The shortcut list: two shortcuts per row, each a key cap and its description, four rows.
// All key caps share one width. Each of the four columns needs its widest content (the key caps
// their widest text + 14); no column stretches more than another, so the width left over is
// shared equally by all four, key caps included. When the descriptions need more than there is,
// the key caps keep their need and the two description columns share the rest.
Item {
    id: grid

    property var keys: []
    property var descriptions: []

    readonly property int rows: Math.ceil(keys.length / 2)
    readonly property real row_height: 22
    readonly property real key_need: {
        let widest = 0
        for (let i = 0; i < key_probes.count; ++i) {
            const probe = key_probes.itemAt(i)
            if (probe) widest = Math.max(widest, Math.ceil(probe.implicitWidth))
        }
        return widest + 14
    }
    function description_need(column) {
        let widest = 0
        for (let i = column; i < description_probes.count; i += 2) {
            const probe = description_probes.itemAt(i)
            if (probe) widest = Math.max(widest, Math.ceil(probe.implicitWidth))
        }
        return widest
    }
    readonly property real left_need: description_need(0)
    readonly property real right_need: description_need(1)
    readonly property real spare: width - 30 - 2 * key_need - left_need - right_need
    readonly property real key_width: key_need + Math.max(0, spare) / 4
    readonly property real free_width: width - 2 * key_width - 30
    readonly property real left_width: spare >= 0 ? left_need + spare / 4
                                       : Math.max(0, left_need + spare / 2)
    readonly property real right_width: Math.max(0, free_width - left_width)
    readonly property real right_x: key_width + 10 + left_width + 10

    implicitHeight: rows > 0 ? rows * row_height + (rows - 1) * 8 : 0
    height: implicitHeight

    // Unplaced texts that measure each key and description in one line.
    Repeater {
        id: key_probes
        model: grid.keys
        delegate: Text {
            required property var modelData
            visible: false
            text: modelData
            font.family: Theme.font_family
            font.pointSize: Theme.pt(11.5)
        }
    }
    Repeater {
        id: description_probes
        model: grid.descriptions
        delegate: Text {
            required property var modelData
            visible: false
            text: modelData
            font.family: Theme.font_family
            font.pointSize: Theme.pt(12.5)
        }
    }

    Repeater {
        model: grid.keys
        delegate: Item {
            id: entry
            required property int index
            required property var modelData
            readonly property bool on_right: index % 2 === 1
            x: on_right ? grid.right_x : 0
            y: Math.floor(index / 2) * (grid.row_height + 8)
            width: grid.key_width + 10 + (on_right ? grid.right_width : grid.left_width)
            height: grid.row_height

            ShortcutRow {
                objectName: "shortcutKey" + entry.index
                width: grid.key_width
                key_text: entry.modelData
            }
            Text {
                objectName: "shortcutDescription" + entry.index
                x: grid.key_width + 10
                width: entry.on_right ? grid.right_width : grid.left_width
                height: grid.row_height
                text: grid.descriptions[entry.index] || ""
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                verticalAlignment: Text.AlignVCenter
                font.family: Theme.font_family
                font.pointSize: Theme.pt(12.5)
                color: Theme.text_muted
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
    }
}
