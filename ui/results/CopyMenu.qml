import QtQuick
import QtQuick.Templates as T
import Tavolin
import Tavolin.Backend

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
    // Takes the keys (not into a field), so Escape closes it.
    focus: true
    closePolicy: T.Popup.CloseOnPressOutside | T.Popup.CloseOnEscape

    function pick(format) {
        App.copy_results(format)
        menu.close()
    }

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
