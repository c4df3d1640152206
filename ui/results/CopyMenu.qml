import QtQuick
import Tavolin
import Tavolin.Backend

// The copy-format menu: the three clipboard forms. Any click closes it; a click on an entry
// copies first.
ResultsMenu {
    id: menu
    objectName: "copyMenu"

    function pick(format) {
        // Closed first: nothing the action shows (a notice, a file dialog) opens under the menu.
        menu.close()
        App.copy_results(format)
    }

    access_name: qsTr("복사 형식")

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
