import QtQuick
import Tavolin
import Tavolin.Backend

// The search box over the results: magnifier, grey hint, and the input whose every edit narrows
// the list.
Rectangle {
    id: field

    readonly property alias input: input

    function focus_and_select() {
        input.forceActiveFocus()
        input.selectAll()
    }

    width: 384
    height: 34
    radius: 8
    color: Theme.hover_subtle
    border.width: 1
    border.color: input.activeFocus ? Theme.accent : area.containsMouse ? Theme.input_border : Theme.border
    Behavior on border.color { enabled: Theme.transitions; ColorAnimation { duration: 120; easing.type: Easing.Linear } }

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.IBeamCursor
        onPressed: input.forceActiveFocus()
    }

    IconText {
        objectName: "searchIcon"
        x: 8
        width: 16
        height: 34
        icon: Icons.search
        size: 12
        color: Theme.text_faint
    }

    Item {
        id: textArea
        x: 30
        width: field.width - 40
        height: 34
        clip: true

        Text {
            objectName: "searchPlaceholder"
            anchors.fill: parent
            visible: input.text === ""
            text: qsTr("결과에서 찾기   Ctrl+F")
            font.pixelSize: 13
            font.family: Theme.font_family
            color: Theme.text_faint
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
            maximumLineCount: 1
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            Accessible.ignored: !visible
        }

        TextInput {
            id: input
            objectName: "searchInput"
            anchors.fill: parent
            text: App.search_text
            font.pixelSize: 13
            font.family: Theme.font_family
            color: Theme.text
            selectedTextColor: Theme.text
            selectionColor: Theme.alpha(Theme.accent, 0.3)
            verticalAlignment: TextInput.AlignVCenter
            selectByMouse: true
            activeFocusOnTab: true
            Accessible.role: Accessible.EditableText
            Accessible.name: qsTr("결과에서 찾기")
            Accessible.editable: true
            Accessible.readOnly: false
            // A one-line field keeps one line, as FilterTextField does: pasted line breaks
            // become spaces, the cursor staying behind what was inserted.
            property bool mending: false
            // Every change that did not come from `search_text` is the user's: typing, cutting,
            // pasting, or an accessibility client setting the value.
            // The text and `search_text` are one value: the edit is stored there first, so the
            // controller emptying the search later always reaches the field.
            onTextChanged: {
                // Only the user's changes: a value set from outside is shown as it is.
                if (mending || text === App.search_text)
                    return
                if (/[\r\n]/.test(text)) {
                    const before = text.substring(0, cursorPosition).replace(/\r\n|\r|\n/g, " ")
                    const mended = text.replace(/\r\n|\r|\n/g, " ")
                    mending = true
                    remove(0, length)
                    insert(0, mended)
                    cursorPosition = before.length
                    mending = false
                }
                if (text === App.search_text)
                    return
                App.search_text = text
                App.search_changed(text)
            }

            TextInputContextMenu { target: input }
        }
    }
}
