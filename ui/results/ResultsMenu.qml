import QtQuick
import Tavolin

// A menu of the results header (copy format, export): its entries stacked 4 px inside the card,
// 300 px wide; wider, towards the left, when an entry's title and note need it, up to the
// column's content width. Any click closes it; a click on an entry runs that entry first.
PanelPopup {
    id: menu

    // The entries (MenuRows, and the headings between them), top to bottom.
    default property alias entries: column.data

    readonly property real widest_entry: {
        let widest = 0
        for (let i = 0; i < column.children.length; ++i) {
            const child = column.children[i]
            if (child.menu_entry === true) widest = Math.max(widest, Math.ceil(child.implicitWidth))
        }
        return widest
    }
    readonly property real entries_width: Math.min(376, Math.max(292, widest_entry))

    width: entries_width + 8
    height: column.implicitHeight + 8

    contentItem: Item {
        MouseArea {
            anchors.fill: parent
            onClicked: menu.close()
        }

        Column {
            id: column
            x: 4
            y: 4
            width: menu.entries_width
        }
    }
}
