import QtQuick
import Tavolin

// The program's one-line text field: a rounded box with a grey hint. A host binds `text` from its
// own property and writes that property back in `edited`; a write from outside only changes what
// the field shows, so the host never hears of its own writes.
Rectangle {
    id: root

    property alias text: input.text
    property string placeholder
    // What assistive tools call the field: its visible label where it has one, else its hint.
    property string accessible_name: placeholder
    // The editable text itself, for hosts that move focus into it or select its text.
    readonly property alias input: input
    readonly property bool hovered: boxArea.containsMouse
    // What a line break in inserted text becomes; word lists use ", " so pasted lines stay
    // separate words.
    property string line_break_text: " "
    // For a field whose text mirrors a property: a function returning that property's current
    // value. With it, any change that does not match the property is the user's, also a value
    // set by an assistive tool, which the text input reports without a textEdited.
    property var source: null

    // After every change the user makes, with the whole new text.
    signal edited(string text)
    // Enter; the text stays as it is.
    signal accepted(string text)

    // Minimum = preferred = the text's natural width + the two 10 px paddings; hosts may fix the
    // width instead.
    implicitWidth: Math.ceil(input.contentWidth) + 20
    implicitHeight: 34
    height: 34
    radius: 8
    color: Theme.hover_subtle
    border.width: 1
    border.color: input.activeFocus ? Theme.accent
                                    : boxArea.containsMouse ? Theme.input_border : Theme.border
    Behavior on border.color { enabled: Theme.transitions; ColorAnimation { duration: 120; easing.type: Easing.Linear } }

    // Focuses the input also from the side paddings, and feeds the hover border.
    MouseArea {
        id: boxArea
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.IBeamCursor
        onPressed: input.forceActiveFocus()
    }

    Item {
        id: textArea
        x: 10
        width: Math.max(0, root.width - 20)
        height: 34
        clip: true

        Text {
            objectName: root.objectName === "" ? "" : root.objectName + "Placeholder"
            anchors.fill: parent
            visible: input.text === ""
            text: root.placeholder
            font.family: Theme.font_family
            font.pixelSize: 13
            color: Theme.text_faint
            verticalAlignment: Text.AlignVCenter
            horizontalAlignment: Text.AlignLeft
            elide: Text.ElideRight
            maximumLineCount: 1
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            Accessible.ignored: !visible
        }

        TextInput {
            id: input
            objectName: root.objectName === "" ? "" : root.objectName + "Input"
            anchors.fill: parent
            font.family: Theme.font_family
            font.pixelSize: 13
            color: Theme.text
            selectedTextColor: Theme.text
            selectionColor: Theme.alpha(Theme.accent, 0.3)
            verticalAlignment: TextInput.AlignVCenter
            horizontalAlignment: TextInput.AlignLeft
            selectByMouse: true
            activeFocusOnTab: true
            persistentSelection: false
            Accessible.role: Accessible.EditableText
            Accessible.name: root.accessible_name
            Accessible.editable: true
            Accessible.readOnly: false

            property bool mending: false

            function report() {
                // A single-line field keeps one line: pasted line breaks become spaces, the
                // cursor staying behind what was inserted. Removed and inserted rather than
                // assigned, so a host's binding of `text` stays in place for later writes.
                if (/[\r\n]/.test(text)) {
                    const before = text.substring(0, cursorPosition).replace(/\r\n|\r|\n/g, root.line_break_text)
                    const mended = text.replace(/\r\n|\r|\n/g, root.line_break_text)
                    mending = true
                    remove(0, length)
                    insert(0, mended)
                    cursorPosition = before.length
                    mending = false
                }
                root.edited(text)
            }
            onTextChanged: {
                // Unfocused, a field shows the beginning of its text, not the end.
                if (!activeFocus) cursorPosition = 0
                if (!mending && root.source && text !== root.source()) report()
            }
            onActiveFocusChanged: if (!activeFocus) cursorPosition = 0
            onTextEdited: if (!mending && !root.source) report()
            onAccepted: root.accepted(text)

            TextInputContextMenu { target: input }

        }
    }
}
