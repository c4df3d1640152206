import QtQuick
import Tavolin
import Tavolin.Backend

// The options row under the patterns: separator choice (with the custom separator input while
// "custom" is chosen), prefix and suffix. The two text boxes share the free width equally up to
// 200 px each, from their text widths up; what is left stays empty at the right.
Item {
    id: panel

    readonly property alias separator_choice: choice
    readonly property alias prefix_field: prefixBox
    readonly property alias suffix_field: suffixBox
    readonly property bool custom: App.separator === 5

    // Widths of the prefix and suffix boxes: start from their text widths (at most 200), then
    // share the row's spare width by the stretch factors 1 : 1 : 0.001 (the filler), each box
    // stopping at 200.
    readonly property var box_widths: {
        const fixed = separatorLabel.width + 128 + (custom ? 70 + 10 : 0) + 6
                      + prefixLabel.width + suffixLabel.width + 7 * 10
        let p = Math.min(prefixBox.implicitWidth, 200)
        let s = Math.min(suffixBox.implicitWidth, 200)
        let free = width - fixed - p - s
        let growP = p < 200, growS = s < 200
        while (free > 0 && (growP || growS)) {
            const share = free / ((growP ? 1 : 0) + (growS ? 1 : 0) + 0.001)
            if (growP && p + share > 200) { free -= 200 - p; p = 200; growP = false; continue }
            if (growS && s + share > 200) { free -= 200 - s; s = 200; growS = false; continue }
            if (growP) p += share
            if (growS) s += share
            break
        }
        return [p, s]
    }

    height: 34

    component OptionLabel: Text {
        width: Math.ceil(implicitWidth)
        height: 34
        font.family: Theme.font_family
        font.pointSize: Theme.pt(12.5)
        color: Theme.text_muted
        verticalAlignment: Text.AlignVCenter
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    OptionLabel {
        id: separatorLabel
        x: 0
        text: qsTr("구분자")
    }
    SeparatorChoice {
        id: choice
        objectName: "separatorChoice"
        x: separatorLabel.width + 10
        width: 128
        height: 34
    }
    Loader {
        id: customLoader
        active: panel.custom
        visible: active
        x: choice.x + 128 + 10
        width: 70
        height: 34
        sourceComponent: FilterTextField {
            objectName: "customSeparatorInput"
            width: 70
            text: App.custom_separator
            source: () => App.custom_separator
            placeholder: qsTr("예: +")
            onEdited: (text) => {
                App.custom_separator = text
                App.options_changed()
            }
        }
    }
    OptionLabel {
        id: prefixLabel
        x: choice.x + 128 + 10 + (panel.custom ? 70 + 10 : 0) + 6 + 10
        text: qsTr("앞")
    }
    FilterTextField {
        id: prefixBox
        objectName: "prefixInput"
        x: prefixLabel.x + prefixLabel.width + 10
        width: panel.box_widths[0]
        text: App.prefix
        source: () => App.prefix
        placeholder: qsTr("모든 결과 앞에")
        onEdited: (text) => {
            App.prefix = text
            App.options_changed()
        }
    }
    OptionLabel {
        id: suffixLabel
        x: prefixBox.x + prefixBox.width + 10
        text: qsTr("뒤")
    }
    FilterTextField {
        id: suffixBox
        objectName: "suffixInput"
        x: suffixLabel.x + suffixLabel.width + 10
        width: panel.box_widths[1]
        text: App.suffix
        source: () => App.suffix
        placeholder: qsTr("모든 결과 뒤에")
        onEdited: (text) => {
            App.suffix = text
            App.options_changed()
        }
    }
}
