import QtQuick
import Tavolin
import Tavolin.Backend
import "../globals/open_popup.js" as OpenPopup

// One line of the results list: pattern dot, keyword, length and a remove button that shows
// under the pointer. The row acts on the keyword it shows, so an action racing a new result is
// refused by the controller instead of hitting another keyword.
Item {
    id: row

    // The absolute row number and the item shown; set by the list.
    property int index_in_results: -1
    property string keyword
    property int length
    property int pattern

    // The list's current row while the list has the keys: drawn with the hover colour and an
    // accent ring while the keyboard is in use, as every focus ring (a click on a × makes the
    // next row current, and leaves no mark on it).
    property bool current: false
    readonly property bool marked: current && !(Window.window && Window.window.keyboard_focus_visible === false)

    // Under an open popup (the length panel hangs over the list) the pointer is on the popup.
    readonly property bool hovered: (rowArea.containsMouse && !OpenPopup.covers(rowArea, rowArea.mouseX, rowArea.mouseY))
                                    || (removeArea.containsMouse
                                        && !OpenPopup.covers(removeArea, removeArea.mouseX, removeArea.mouseY))
    readonly property alias remove_hovered: removeArea.containsMouse

    height: 32

    // A pooled item past the result's end is hidden and says nothing to assistive tools.
    Accessible.role: Accessible.ListItem
    Accessible.name: keyword
    Accessible.description: String(length)
    Accessible.selected: current
    Accessible.focusable: true
    Accessible.ignored: !visible

    Rectangle {
        objectName: "resultsRowBackground"
        anchors.fill: parent
        radius: 7
        color: row.hovered || row.marked ? Theme.hover_subtle : "transparent"
        border.width: row.marked ? 2 : 0
        border.color: Theme.alpha(Theme.accent, 0.6)
    }

    MouseArea {
        id: rowArea
        objectName: "resultsRowArea"
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.LeftButton
        onPressed: row.pressed()
        onDoubleClicked: {
            if (row.index_in_results >= 0)
                App.copy_keyword_checked(row.index_in_results, row.keyword)
        }
    }
    signal pressed()

    // The pattern dot: 6 px here, smaller than the usual 8 px colour dot, centred in the row.
    Rectangle {
        x: 10
        y: 13
        width: 6
        height: 6
        radius: 3
        color: Theme.pattern_color(row.pattern)
    }

    Text {
        objectName: "resultsRowKeyword"
        x: 26
        width: Math.max(0, row.width - 102)
        height: 32
        text: row.keyword
        font.pointSize: Theme.pt(13.5)
        font.family: Theme.font_family
        color: Theme.text
        verticalAlignment: Text.AlignVCenter
        horizontalAlignment: Text.AlignLeft
        elide: Text.ElideRight
        maximumLineCount: 1
        textFormat: Text.PlainText
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        Accessible.ignored: !row.visible
    }

    Text {
        objectName: "resultsRowLength"
        x: row.width - 66
        width: 26
        height: 32
        text: String(row.length)
        font.pixelSize: 12
        font.family: Theme.font_family
        color: Theme.text_faint
        verticalAlignment: Text.AlignVCenter
        horizontalAlignment: Text.AlignRight
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        Accessible.ignored: !row.visible
    }

    // The remove cell: everything right of the length, the whole row high, answers the pointer;
    // the visible button sits in its middle.
    Item {
        objectName: "resultsRowRemoveCell"
        x: row.width - 36
        width: 36
        height: 32
        opacity: row.hovered ? 1 : 0

        Rectangle {
            x: 4
            width: 26
            height: 32
            radius: 6
            color: removeArea.containsMouse ? Theme.hover : "transparent"

            IconText {
                anchors.fill: parent
                icon: Icons.close
                size: 10
                color: removeArea.containsMouse ? Theme.danger : Theme.text_faint
                Accessible.ignored: !row.visible
            }
        }

        MouseArea {
            id: removeArea
            objectName: "resultsRowRemove"
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onPressed: row.pressed()
            onClicked: {
                if (row.index_in_results >= 0)
                    App.exclude_keyword_checked(row.index_in_results, row.keyword)
            }
            // Handled, so the second click of a double-click is no second exclusion: by then
            // the row may show the next keyword.
            onDoubleClicked: (mouse) => { mouse.accepted = true }
        }
    }
}
