import QtQuick
import Tavolin
import Tavolin.Backend

// The example picker overlay: a card with the title, a close button, a note that the current
// work is kept, and one card per built-in example. A pick reports `example_picked(index)`; the
// owner closes the picker before it opens the example.
Item {
    id: picker
    objectName: "examplePicker"

    signal close_requested()
    signal example_picked(int index)

    Rectangle {
        objectName: "examplePickerBackdrop"
        anchors.fill: parent
        color: Theme.backdrop
    }

    // Takes every click, hover and wheel turn outside the card, so nothing behind reacts.
    MouseArea {
        objectName: "examplePickerBackdropArea"
        anchors.fill: parent
        hoverEnabled: true
        // Every button: a right-click must not reach a field's text menu under the backdrop.
        acceptedButtons: Qt.AllButtons
        onClicked: (mouse) => { if (mouse.button === Qt.LeftButton) picker.close_requested() }
        onWheel: (wheel) => { wheel.accepted = true }
    }

    Rectangle {
        id: card
        objectName: "examplePickerCard"
        width: 480
        height: 22 + content.height + 22
        x: Math.round((picker.width - width) / 2)
        y: Math.round((picker.height - height) / 2)
        radius: 14
        color: Theme.panel
        border.width: 1
        border.color: Theme.border

        // Clicks on the card that hit no control stop here.
        MouseArea {
            anchors.fill: parent
            hoverEnabled: true
            acceptedButtons: Qt.AllButtons
        }

        Column {
            id: content
            x: 22
            y: 22
            width: 436
            spacing: 18

            Item {
                id: header
                width: 436
                height: Math.max(title.implicitHeight, 28)

                Text {
                    id: title
                    objectName: "examplePickerTitle"
                    width: 436 - close_button.width
                    height: header.height
                    text: qsTr("예제로 시작하기")
                    textFormat: Text.PlainText
                    verticalAlignment: Text.AlignVCenter
                    font.family: Theme.font_family
                    font.pixelSize: 17
                    font.weight: 700
                    color: Theme.text
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }

                ToolButton {
                    id: close_button
                    objectName: "examplePickerCloseButton"
                    x: 436 - width
                    width: Math.max(28, implicitWidth)
                    height: header.height
                    compact: true
                    look: "flat"
                    glyph: Icons.close
                    accessible_name: qsTr("닫기")
                    activeFocusOnTab: false
                    onClicked: picker.close_requested()
                }
            }

            Text {
                objectName: "examplePickerNote"
                width: 436
                text: qsTr("지금 작업은 자동 저장돼 있어요. 예제를 고르면 새 작업으로 열립니다.")
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.family: Theme.font_family
                font.pointSize: Theme.pt(12.5)
                color: Theme.text_muted
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }

            Column {
                objectName: "examplePickerRows"
                width: 436
                spacing: 8

                Repeater {
                    model: App.examples
                    delegate: ExampleRow {
                        objectName: "examplePickerRow" + index
                        onClicked: picker.example_picked(index)
                    }
                }
            }
        }
    }
}
