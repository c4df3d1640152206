import QtQuick
import QtQuick.Controls.Basic
import Tavolin
import Tavolin.Backend

// The separator drop-down: space, none, comma, hyphen, underscore, custom. Its index is the
// window's `separator`; the entries are texts of the current language, so a language change
// renames them without touching the choice.
ComboBox {
    id: box

    // The entry texts. Reading App.language ties every binding that shows them to the language
    // switch, also the list entries, whose texts come from this function.
    function choice_text(i) {
        App.language
        switch (i) {
        case 0: return qsTr("공백")
        case 1: return qsTr("없음")
        case 2: return qsTr("쉼표 ,")
        case 3: return qsTr("하이픈 -")
        case 4: return qsTr("밑줄 _")
        case 5: return qsTr("직접 입력")
        }
        return ""
    }

    // An entry's text: what is cut for want of room is the name, never the sign it ends with
    // ("Underscore _"), which tells the entries apart.
    component ChoiceLabel: Item {
        id: label
        property string text
        property real left_padding: 0
        property real right_padding: 0
        property font text_font
        readonly property int split: {
            const at = text.lastIndexOf(" ")
            return at > 0 && at === text.length - 2 && /^[!-\/:-@\[-`{-~]$/.test(text.charAt(at + 1)) ? at : -1
        }
        implicitWidth: left_padding + Math.ceil(nameText.implicitWidth) + Math.ceil(signText.implicitWidth) + right_padding
        Text {
            id: nameText
            x: label.left_padding
            width: Math.max(0, label.width - label.left_padding - label.right_padding - signText.width)
            height: label.height
            text: label.split < 0 ? label.text : label.text.substring(0, label.split)
            font: label.text_font
            color: Theme.text
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
            maximumLineCount: 1
            Accessible.ignored: true
        }
        Text {
            id: signText
            x: nameText.x + Math.min(nameText.width, Math.ceil(nameText.implicitWidth))
            width: Math.ceil(implicitWidth)
            height: label.height
            text: label.split < 0 ? "" : label.text.substring(label.split)
            font: label.text_font
            color: Theme.text
            verticalAlignment: Text.AlignVCenter
            Accessible.ignored: true
        }
    }

    model: 6
    currentIndex: App.separator >= 0 && App.separator < 6 ? App.separator : -1
    displayText: choice_text(currentIndex)
    font.family: Theme.font_family
    font.pointSize: Theme.pt(12.5)
    hoverEnabled: true

    onActivated: (index) => {
        App.separator = index
        App.options_changed()
    }

    // The list never takes the keyboard focus: assistive tools hear each highlighted entry as the
    // focus moving to it, and the box again once the list has closed.
    onHighlightedIndexChanged: {
        if (!popup.visible || highlightedIndex < 0 || !popup.contentItem) return
        AccessEvents.focus_moved(popup.contentItem.itemAtIndex(highlightedIndex))
    }
    Connections {
        target: box.popup
        function onClosed() { if (box.activeFocus) AccessEvents.focus_moved(box) }
    }

    // Alt+Down and Alt+Up open the list, as drop-downs do everywhere; the box itself would take
    // them as plain arrows and change the choice.
    Keys.onPressed: (event) => {
        if ((event.key === Qt.Key_Down || event.key === Qt.Key_Up) && (event.modifiers & Qt.AltModifier)) {
            if (!box.popup.visible) box.popup.open()
            event.accepted = true
        }
    }

    Accessible.role: Accessible.ComboBox
    Accessible.name: displayText

    background: Rectangle {
        radius: 8
        color: box.pressed ? Theme.darker(Theme.hover, 0.06) : box.hovered ? Theme.hover : Theme.hover_subtle
        border.width: 1
        border.color: box.activeFocus || box.popup.visible ? Theme.accent
                                                           : box.hovered ? Theme.input_border : Theme.border
        Behavior on border.color { enabled: Theme.transitions; ColorAnimation { duration: 120; easing.type: Easing.Linear } }
    }
    contentItem: ChoiceLabel {
        objectName: "separatorChoiceLabel"
        left_padding: 10
        // Clear of the chevron, which lies over the content's right end.
        right_padding: Math.max(4, x + width - box.indicator.x + 4)
        text: box.displayText
        text_font: box.font
    }
    indicator: IconText {
        x: box.width - width - 8
        y: (box.height - height) / 2
        width: 12
        height: 12
        icon: Icons.down
        size: 10
        color: Theme.text_muted
    }
    delegate: ItemDelegate {
        id: entry
        required property int index
        width: box.width - 8
        x: 4
        height: 32
        highlighted: box.highlightedIndex === index
        contentItem: ChoiceLabel {
            text: box.choice_text(entry.index)
            text_font: box.font
        }
        background: Rectangle {
            radius: 6
            color: entry.highlighted || entry.hovered ? Theme.hover : "transparent"
        }
        Accessible.name: box.choice_text(entry.index)
        Accessible.selected: entry.highlighted
        Accessible.focused: entry.highlighted
    }
    popup: Popup {
        id: list_popup
        y: box.height + 4
        // Kept inside the window: the row sits near the window's bottom edge.
        margins: 4
        width: box.width
        padding: 0
        topPadding: 4
        bottomPadding: 4
        implicitHeight: contentItem.implicitHeight + 8
        contentItem: ListView {
            clip: true
            implicitHeight: contentHeight
            model: box.popup.visible ? box.delegateModel : null
            currentIndex: box.highlightedIndex
        }
        background: Rectangle {
            color: Theme.panel
            border.width: 1
            border.color: Theme.border
            radius: 10
        }
        // Assistive tools read the open list by the caption of the choice.
        Binding {
            target: list_popup.contentItem ? list_popup.contentItem.parent : null
            property: "Accessible.name"
            value: qsTr("구분자")
        }
    }
}
