import QtQuick
import QtQuick.Templates as T
import Tavolin
import Tavolin.Backend
import "../globals/menu_hover.js" as MenuHover

// The copy-format menu: the three clipboard forms. Any click closes it; a click on an entry
// copies first.
T.Popup {
    id: menu
    objectName: "copyMenu"

    // 300 px wide, right-aligned with the Export button; wider, towards the left, when an
    // entry's title and note need it, up to the column's content width.
    readonly property real entries_width:
        Math.min(376, Math.max(292,
                                    Math.ceil(copyMenuEntry0.implicitWidth),
                                    Math.ceil(copyMenuEntry1.implicitWidth),
                                    Math.ceil(copyMenuEntry2.implicitWidth)))
    x: 402 - width
    y: 64
    width: entries_width + 8
    height: 104
    padding: 0
    // Opening moves no keyboard focus: the keys stay where they were (the window routes
    // the arrow keys to an open menu); a field inside takes the focus when clicked.
    focus: false
    closePolicy: T.Popup.CloseOnPressOutside | T.Popup.CloseOnEscape

    function pick(format) {
        App.copy_results(format)
        menu.close()
    }

    // Assistive tools read the popup by this name (Qt leaves a popup an unnamed dialog).
    Binding {
        target: menu.contentItem ? menu.contentItem.parent : null
        property: "Accessible.name"
        value: qsTr("복사 형식")
    }

    // Qt keeps the hover its rows found before the popup was placed; look again now.
    onOpened: MenuHover.refresh(contentItem)

    background: PopupCard {}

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

            MenuRow {
                id: copyMenuEntry0
                objectName: "copyMenuEntry0"
                width: menu.entries_width
                icon: Icons.copy
                title: qsTr("줄바꿈으로 복사")
                subtitle: "Ctrl+Shift+C"
                onClicked: menu.pick(0)
            }
            MenuRow {
                id: copyMenuEntry1
                objectName: "copyMenuEntry1"
                width: menu.entries_width
                icon: Icons.copy
                title: qsTr("쉼표로 이어서 복사")
                subtitle: qsTr("태그 입력용")
                onClicked: menu.pick(1)
            }
            MenuRow {
                id: copyMenuEntry2
                objectName: "copyMenuEntry2"
                width: menu.entries_width
                icon: Icons.copy
                title: qsTr("엑셀용 표로 복사")
                subtitle: qsTr("키워드·글자수·패턴")
                onClicked: menu.pick(2)
            }
        }
    }
}
