import QtQuick
import Tavolin
import Tavolin.Backend

// The example picker overlay: a card with the title, a close button, a note that the current
// work is kept, and one card per built-in example. A pick reports `example_picked(index)`; the
// owner closes the picker before it opens the example.
DialogFrame {
    id: picker
    objectName: "examplePicker"
    name: "examplePicker"
    panel_name: "examplePickerCard"
    title: qsTr("예제로 시작하기")
    content_width: 436

    signal example_picked(int index)

    Text {
        objectName: "examplePickerNote"
        width: 436
        // Automatic save on or off, a replaced work with unsaved changes is kept; the note says
        // no more than holds.
        text: App.autosave ? qsTr("지금 작업은 자동 저장돼 있어요. 예제를 고르면 새 작업으로 열립니다.")
                           : qsTr("지금 작업은 저장하지 않은 내용이 있으면 보관해 둬요. 예제를 고르면 새 작업으로 열립니다.")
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
