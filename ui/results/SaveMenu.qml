import QtQuick
import QtQuick.Templates as T
import Tavolin
import Tavolin.Backend
import "../globals/menu_hover.js" as MenuHover

// The export menu: one text file, an Excel workbook, a CSV file, or a series of text files.
// Any click closes it; a click on an entry starts that export first.
T.Popup {
    id: menu
    objectName: "saveMenu"

    // 300 px wide, right-aligned with the Export button; wider, towards the left, when an
    // entry's title and note need it, up to the column's content width.
    readonly property real entries_width:
        Math.min(376, Math.max(292,
                                    Math.ceil(saveMenuEntryTxt.implicitWidth),
                                    Math.ceil(saveMenuEntryXlsx.implicitWidth),
                                    Math.ceil(saveMenuEntryCsv.implicitWidth),
                                    Math.ceil(saveMenuEntrySplit1000.implicitWidth),
                                    Math.ceil(saveMenuEntrySplit10000.implicitWidth)))
    x: 402 - width
    y: 64
    width: entries_width + 8
    height: 203
    padding: 0
    // Opening moves no keyboard focus: the keys stay where they were (the window routes
    // the arrow keys to an open menu); a field inside takes the focus when clicked.
    focus: false
    closePolicy: T.Popup.CloseOnPressOutside | T.Popup.CloseOnEscape

    // Display order differs from the kind numbers: TXT 0, XLSX 2, CSV 1, then the two series.
    function pick(kind) {
        App.export_results_as(kind)
        menu.close()
    }

    // Assistive tools read the popup by this name (Qt leaves a popup an unnamed dialog).
    Binding {
        target: menu.contentItem ? menu.contentItem.parent : null
        property: "Accessible.name"
        value: qsTr("내보내기")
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
    }
}
