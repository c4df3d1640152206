import QtQuick
import Tavolin
import Tavolin.Backend

// The length limits: Min ~ Max fields, quick chips that set the maximum, and No limit. Every change
// goes straight into `min_len` / `max_len` and recomputes while the panel stays open; a click
// outside closes it.
PanelPopup {
    id: panel
    objectName: "lengthFilterPanel"

    readonly property var presets: [15, 20, 25, 30]
    // A field shows the window's limit until the user edits it or the panel sets it.
    property bool min_touched: false
    property bool max_touched: false
    // What each field shows as far as the panel knows: the window's limit while the field follows
    // it, else the text last typed or set. Any other change of the text is the user's, also one
    // made by an assistive tool.
    property string min_known: ""
    property string max_known: ""
    function known_min() { return min_touched ? min_known : ResultsText.length_limit_text(App.min_len) }
    function known_max() { return max_touched ? max_known : ResultsText.length_limit_text(App.max_len) }

    width: 300
    height: column.implicitHeight + 28

    function limit_from_value(value) {
        if (isNaN(value)) return 0
        if (value > 2147483520) return 2147483647
        return Math.trunc(value)
    }
    function choose_chip(value) {
        App.min_len = 0
        App.max_len = limit_from_value(value)
        min_touched = true
        max_touched = true
        min_known = ""
        max_known = String(value)
        minField.text = ""
        maxField.text = String(value)
        App.options_changed()
    }
    function focus_chip(index) {
        const chip = chips.itemAt(Math.max(0, Math.min(chips.count - 1, index)))
        if (chip) chip.forceActiveFocus(Qt.TabFocusReason)
    }
    function clear_limits() {
        App.min_len = 0
        App.max_len = 0
        min_touched = true
        max_touched = true
        min_known = ""
        max_known = ""
        minField.text = ""
        maxField.text = ""
        App.options_changed()
        panel.close()
    }

    access_name: qsTr("글자수")

    contentItem: Item {
        Column {
            id: column
            x: 14
            y: 14
            width: 272
            spacing: 12

            Text {
                objectName: "lengthFilterTitle"
                width: 272
                text: qsTr("글자수 (공백 포함) · 빠른 선택은 최대 글자수")
                font.pixelSize: 13
                font.family: Theme.font_family
                font.weight: 600
                color: Theme.text
                wrapMode: Text.WordWrap
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }

            Item {
                id: fieldRow
                width: 272
                height: 34
                // Both boxes start from their text width + 20 and share what is left equally.
                readonly property real spare: width - 16 - tilde.width
                                              - minField.implicitWidth - maxField.implicitWidth

                FilterTextField {
                    id: minField
                    objectName: "minLengthField"
                    x: 0
                    width: Math.max(20, implicitWidth + fieldRow.spare / 2)
                    placeholder: qsTr("최소")
                    source: () => panel.known_min()
                    onEdited: (text) => {
                        panel.min_known = text
                        panel.min_touched = true
                        App.min_len = ResultsText.parse_length_limit(text)
                        App.options_changed()
                    }
                }
                Text {
                    id: tilde
                    x: minField.width + 8
                    width: Math.ceil(implicitWidth)
                    height: 34
                    text: "~"
                    color: Theme.text_faint
                    verticalAlignment: Text.AlignVCenter
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                FilterTextField {
                    id: maxField
                    objectName: "maxLengthField"
                    x: tilde.x + tilde.width + 8
                    width: Math.max(20, fieldRow.width - x)
                    placeholder: qsTr("최대")
                    source: () => panel.known_max()
                    onEdited: (text) => {
                        panel.max_known = text
                        panel.max_touched = true
                        App.max_len = ResultsText.parse_length_limit(text)
                        App.options_changed()
                    }
                }
                Binding {
                    target: minField
                    property: "text"
                    value: ResultsText.length_limit_text(App.min_len)
                    when: !panel.min_touched
                    restoreMode: Binding.RestoreNone
                }
                Binding {
                    target: maxField
                    property: "text"
                    value: ResultsText.length_limit_text(App.max_len)
                    when: !panel.max_touched
                    restoreMode: Binding.RestoreNone
                }
            }

            // Limits that no keyword can meet empty the list: say so where they are typed.
            Text {
                objectName: "lengthLimitsCrossed"
                visible: App.min_len > 0 && App.max_len > 0 && App.min_len > App.max_len
                width: 272
                text: qsTr("최소 글자수가 최대보다 커서 남는 결과가 없어요")
                font.pixelSize: 12
                font.family: Theme.font_family
                color: Theme.danger
                wrapMode: Text.Wrap
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                Accessible.ignored: !visible
            }

            Row {
                id: chipRow
                width: 272
                height: 28
                spacing: 6
                // No chip stretches, so all grow by the same amount until the row is full.
                readonly property real spare: {
                    let used = spacing * (chips.count - 1)
                    for (let i = 0; i < chips.count; ++i)
                        used += chips.itemAt(i) ? chips.itemAt(i).preferred_width : 0
                    return Math.max(0, (width - used) / Math.max(1, chips.count))
                }

                Repeater {
                    id: chips
                    model: panel.presets
                    delegate: LengthChip {
                        id: lengthChip
                        required property var modelData
                        required property int index
                        objectName: "lengthChip" + modelData
                        // The arrows move along the quick choices, as in a row of options.
                        Keys.onLeftPressed: (event) => panel.focus_chip(lengthChip.index - 1)
                        Keys.onRightPressed: (event) => panel.focus_chip(lengthChip.index + 1)
                        value: modelData
                        width: preferred_width + chipRow.spare
                        selected: Math.abs(App.max_len - value) < 1e-6 && Math.abs(App.min_len) < 1e-6
                        onClicked: panel.choose_chip(value)
                    }
                }
            }

            Item {
                width: 272
                height: noLimit.height
                FilterPanelButton {
                    id: noLimit
                    objectName: "noLimitButton"
                    x: Math.max(272 - width, 0)
                    width: Math.min(272, implicitWidth)
                    height: implicitHeight
                    label: qsTr("제한 없음")
                    onClicked: panel.clear_limits()
                }
            }
        }
    }
}
