import QtQuick
import QtQuick.Controls.Basic
import Tavolin

// The menu of one pattern chip: move left, move right, remove. It opens just above the chip and
// closes after any entry, also one activated by an assistive tool.
PanelPopup {
    id: menu

    // The chip that opened the menu; the menu closes when the chip goes away.
    property PatternChip chip

    readonly property bool can_move_left: chip ? chip.index !== 0 : false
    readonly property bool can_move_right: chip ? !chip.last : false

    // 168 px, or wider when a title in the current language would otherwise be cut short.
    width: Math.max(168, removeEntry.implicitWidth + 8,
                    leftLoader.item ? (leftLoader.item as Item).implicitWidth + 8 : 0,
                    rightLoader.item ? (rightLoader.item as Item).implicitWidth + 8 : 0)
    height: entries.implicitHeight

    onChipChanged: if (!chip) close()
    access_name: chip ? chip.Accessible.name : ""

    function run(code) {
        if (chip)
            chip.chip_action(code)
        close()
    }

    contentItem: Item {
        Column {
            id: entries
            x: 4
            width: menu.width - 8
            topPadding: 4
            bottomPadding: 4

            Loader {
                id: leftLoader
                active: menu.can_move_left
                visible: active
                width: menu.width - 8
                sourceComponent: MenuRow {
                    objectName: "chipMenuLeft"
                    width: menu.width - 8
                    icon: Icons.left
                    title: qsTr("앞으로 옮기기")
                    onClicked: menu.run(0)
                }
            }
            Loader {
                id: rightLoader
                active: menu.can_move_right
                visible: active
                width: menu.width - 8
                sourceComponent: MenuRow {
                    objectName: "chipMenuRight"
                    width: menu.width - 8
                    icon: Icons.right
                    title: qsTr("뒤로 옮기기")
                    onClicked: menu.run(1)
                }
            }
            MenuRow {
                id: removeEntry
                objectName: "chipMenuRemove"
                width: menu.width - 8
                icon: Icons.close
                title: qsTr("패턴에서 빼기")
                danger: true
                onClicked: menu.run(2)
            }
        }
    }
}
