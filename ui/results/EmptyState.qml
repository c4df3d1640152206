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
    interactive: contentHeight > height
    boundsBehavior: Flickable.StopAtBounds
    clip: true

    Column {
        id: column
        width: parent.width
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
                onClicked: App.open_example(index)
            }
        }
    }
}
