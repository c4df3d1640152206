import QtQuick
import Tavolin
import Tavolin.Backend

// The export menu: one text file, an Excel workbook, a CSV file, or a series of text files.
// Any click closes it; a click on an entry starts that export first.
ResultsMenu {
    id: menu
    objectName: "saveMenu"

    // Display order differs from the kind numbers: TXT 0, XLSX 2, CSV 1, then the two series.
    function pick(kind) {
        // Closed first: the file dialog never opens over a menu still showing.
        menu.close()
        App.export_results_as(kind)
    }

    access_name: qsTr("내보내기")

    MenuRow {
        id: saveMenuEntryTxt
        objectName: "saveMenuEntryTxt"
        width: menu.entries_width
        icon: Icons.save
        title: qsTr("텍스트 파일 (.txt)")
        subtitle: qsTr("한 줄에 하나 · Ctrl+S")
        onClicked: menu.pick(0)
    }
    MenuRow {
        id: saveMenuEntryXlsx
        objectName: "saveMenuEntryXlsx"
        width: menu.entries_width
        icon: Icons.save
        title: qsTr("엑셀 파일 (.xlsx)")
        subtitle: qsTr("키워드·글자수·패턴")
        onClicked: menu.pick(2)
    }
    MenuRow {
        id: saveMenuEntryCsv
        objectName: "saveMenuEntryCsv"
        width: menu.entries_width
        icon: Icons.save
        title: qsTr("CSV 파일 (.csv)")
        subtitle: qsTr("광고 시스템 업로드용")
        onClicked: menu.pick(1)
    }
    Item {
        width: menu.entries_width
        height: 9
        Rectangle {
            y: 4
            width: parent.width
            height: 1
            color: Theme.border
        }
    }
    Text {
        objectName: "saveMenuHeading"
        width: menu.entries_width
        height: 26
        text: qsTr("여러 파일로 나눠 저장 (.txt)")
        font.pointSize: Theme.pt(11.5)
        font.family: Theme.font_family
        color: Theme.text_faint
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        maximumLineCount: 1
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    MenuRow {
        id: saveMenuEntrySplit1000
        objectName: "saveMenuEntrySplit1000"
        width: menu.entries_width
        icon: Icons.save
        title: qsTr("1,000개씩")
        onClicked: menu.pick(3)
    }
    MenuRow {
        id: saveMenuEntrySplit10000
        objectName: "saveMenuEntrySplit10000"
        width: menu.entries_width
        icon: Icons.save
        title: qsTr("10,000개씩")
        onClicked: menu.pick(4)
    }
}
