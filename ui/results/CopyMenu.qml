import QtQuick
import QtQuick.Templates as T
import Tavolin
import Tavolin.Backend

// The copy-format menu: the three clipboard forms. Any click closes it; a click on an entry
// copies first.
T.Popup {
    id: menu
    objectName: "copyMenu"

    x: 102
    y: 64
    width: 300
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

    background: PopupCard {}

    contentItem: Item {
        MouseArea {
            anchors.fill: parent
            onClicked: menu.close()
        }

        Column {
            x: 4
            y: 4
            width: 292

            MenuRow {
                objectName: "copyMenuEntry0"
                width: 292
                icon: Icons.copy
                title: qsTr("줄바꿈으로 복사")
                subtitle: "Ctrl+Shift+C"
                onClicked: menu.pick(0)
            }
            MenuRow {
                objectName: "copyMenuEntry1"
                width: 292
                icon: Icons.copy
                title: qsTr("쉼표로 이어서 복사")
                subtitle: qsTr("태그 입력용")
                onClicked: menu.pick(1)
            }
            MenuRow {
                objectName: "copyMenuEntry2"
                width: 292
                icon: Icons.copy
                title: qsTr("엑셀용 표로 복사")
                subtitle: qsTr("키워드·글자수·패턴")
                onClicked: menu.pick(2)
            }
        }
    }
}
