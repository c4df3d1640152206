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

    // The spacing between the row's cells: 10, narrowed (down to 4) only when the row is so
    // short that the two boxes would get less than 48 px each.
    readonly property int fixed_without_spacing: separatorLabel.width + choice.wanted_width + (custom ? 70 : 0) + 6
                                                 + prefixLabel.width + suffixLabel.width
    readonly property int spacing_count: custom ? 8 : 7
    readonly property int spacing: {
        const room = width - fixed_without_spacing - 2 * 48
        if (room >= 10 * spacing_count) return 10
        return Math.max(4, Math.floor(room / spacing_count))
    }

    // Widths of the prefix and suffix boxes: start from their text widths (at most 200), then
    // share the row's spare width by the stretch factors 1 : 1 : 0.001 (the filler), each box
    // stopping at 200. When the row is too short for the texts, the wider box gives way first,
    // then both alike, down to 24 px (the text scrolls inside its box): the row never runs out
    // of its card.
    readonly property var box_widths: {
        const fixed = fixed_without_spacing + spacing_count * spacing
        let p = Math.min(prefixBox.implicitWidth, 200)
        let s = Math.min(suffixBox.implicitWidth, 200)
        let free = width - fixed - p - s
        if (free < 0) {
            const room = Math.max(48, width - fixed)
            const small = Math.min(p, s)
            if (small <= room / 2) {
                if (p >= s) p = room - s; else s = room - p
            } else {
                p = room / 2
                s = room / 2
            }
            return [Math.max(24, p), Math.max(24, s)]
        }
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
        x: separatorLabel.width + panel.spacing
        width: wanted_width
        height: 34
    }
    Loader {
        id: customLoader
        active: panel.custom
        visible: active
        x: choice.x + choice.width + panel.spacing
        width: 70
        height: 34
        sourceComponent: FilterTextField {
            objectName: "customSeparatorInput"
            width: 70
            text: App.custom_separator
            source: () => App.custom_separator
            placeholder: qsTr("예: +")
            accessible_name: qsTr("직접 입력")
            onEdited: (text) => {
                App.custom_separator = text
                App.options_changed()
            }
        }
    }
    OptionLabel {
        id: prefixLabel
        x: choice.x + choice.width + panel.spacing + (panel.custom ? 70 + panel.spacing : 0) + 6 + panel.spacing
        text: qsTr("앞")
    }
    FilterTextField {
        id: prefixBox
        objectName: "prefixInput"
        x: prefixLabel.x + prefixLabel.width + panel.spacing
        width: panel.box_widths[0]
        text: App.prefix
        source: () => App.prefix
        placeholder: qsTr("모든 결과 앞에")
        accessible_name: prefixLabel.text
        onEdited: (text) => {
            App.prefix = text
            App.options_changed()
        }
    }
    OptionLabel {
        id: suffixLabel
        x: prefixBox.x + prefixBox.width + panel.spacing
        text: qsTr("뒤")
    }
    FilterTextField {
        id: suffixBox
        objectName: "suffixInput"
        x: suffixLabel.x + suffixLabel.width + panel.spacing
        width: panel.box_widths[1]
        text: App.suffix
        source: () => App.suffix
        placeholder: qsTr("모든 결과 뒤에")
        accessible_name: suffixLabel.text
        onEdited: (text) => {
            App.suffix = text
            App.options_changed()
        }
    }
}
