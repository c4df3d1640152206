import QtQuick
import Tavolin

// A one-of-several selector: a rounded track with one option per text, the current one raised.
// A pick sets `current`, then reports `selected(index)`, also when the option was current already.
// It takes no keyboard focus; assistive technology picks through each option's default action.
Rectangle {
    id: root

    property var options: []
    property int current: 0
    signal selected(int index)

    function pick(index) {
        root.current = index
        root.selected(index)
    }

    implicitWidth: options.length === 0 ? 6 : 6 + row.implicitWidth
    implicitHeight: 34
    radius: 9
    color: Theme.hover_subtle
    border.width: 1
    border.color: Theme.border

    Row {
        id: row
        x: 3
        y: 3
        spacing: 2

        Repeater {
            model: root.options
            delegate: SegmentedChoiceOption {
                required property int index
                required property var modelData
                objectName: root.objectName + "Option" + index
                option_index: index
                option_text: modelData
                is_current: index === root.current
                onPicked: root.pick(index)
            }
        }
    }
}
