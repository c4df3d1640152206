import QtQuick
import Tavolin
import Tavolin.Backend

// Before the work holds a keyword: an invitation to start from one of the built-in examples.
// In a low window the cards scroll instead of running over the rows below.
Flickable {
    id: emptyState
    objectName: "emptyState"

    width: 384
    implicitHeight: column.implicitHeight
    contentWidth: width
    contentHeight: column.implicitHeight
    interactive: scrollable
    boundsBehavior: Flickable.StopAtBounds
    clip: true

    // In a low window the cards scroll: they make room on the right for a scroll bar that shows
    // there is more below.
    readonly property bool scrollable: contentHeight > height + 0.5
    readonly property real cards_width: scrollable ? width - 12 : width

    ResultsScrollBar {
        objectName: "emptyStateScrollBar"
        parent: emptyState
        x: emptyState.width - width
        width: 10
        height: emptyState.height
        visible: emptyState.scrollable
        position: emptyState.contentY
        max_position: Math.max(0, emptyState.contentHeight - emptyState.height)
        page: emptyState.height
        content: emptyState.contentHeight
        onMoved: (value) => emptyState.contentY = Math.max(0, Math.min(max_position, value))
    }

    Column {
        id: column
        width: emptyState.cards_width
        spacing: 10

        Text {
            objectName: "emptyStateTitle"
            width: parent.width
            text: qsTr("예제로 바로 시작해 보세요")
            font.pixelSize: 14
            font.family: Theme.font_family
            font.weight: 600
            color: Theme.text
            maximumLineCount: 1
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        Text {
            objectName: "emptyStateHint"
            width: parent.width
            text: qsTr("왼쪽 그룹에 키워드를 넣으면 여기에 조합이 바로 나타나요.")
            font.pointSize: Theme.pt(12.5)
            font.family: Theme.font_family
            color: Theme.text_muted
            wrapMode: Text.WordWrap
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        Repeater {
            model: App.examples
            delegate: EmptyStateExampleRow {
                objectName: "exampleCard" + index
                width: emptyState.cards_width
                onClicked: App.open_example(index)
            }
        }
    }
}
