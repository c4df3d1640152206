import QtQuick
import Tavolin

// A one-line text input that keeps one line: line breaks that arrive with a paste, an input
// method or an assistive tool become `line_break_text`, the cursor staying behind what was
// inserted. Hosts call keep_one_line() from their change handler and ignore changes made while
// `mending` is true.
// Unfocused, a text longer than the field ends in "…" instead of a glyph cut at the edge; hosts
// set `text_color` rather than `color`.
TextInput {
    id: input

    property color text_color: "black"
    readonly property bool eliding: !activeFocus && contentWidth > width + 0.5
    color: eliding ? "transparent" : text_color

    Text {
        objectName: input.objectName === "" ? "" : input.objectName + "Elided"
        visible: input.eliding
        width: input.width
        height: input.height
        text: input.displayText
        textFormat: Text.PlainText
        font: input.font
        color: input.text_color
        verticalAlignment: input.verticalAlignment
        elide: Text.ElideRight
        maximumLineCount: 1
        Accessible.ignored: true
    }

    // The field's right-click menu; a TextInputContextMenu placed inside the field sets it. The
    // Menu key and Shift+F10 open it below the caret, as in the keywords editor.
    property Item context_menu: null
    Keys.onPressed: (event) => {
        if (context_menu === null) return
        const mods = event.modifiers & ~Qt.KeypadModifier
        if ((event.key === Qt.Key_Menu && mods === Qt.NoModifier)
                || (event.key === Qt.Key_F10 && mods === Qt.ShiftModifier)) {
            const caret = cursorRectangle
            context_menu.openAt(Math.max(0, Math.min(caret.x, width)), Math.max(0, Math.min(caret.y + caret.height, height)))
            event.accepted = true
        }
    }

    // What a line break becomes; word lists use ", " so pasted lines stay separate words.
    property string line_break_text: " "
    property bool mending: false

    // Removed and inserted rather than assigned, so a host's binding of `text` stays in place
    // for later writes.
    function keep_one_line() {
        if (!/[\r\n]/.test(text)) return
        const before = OneLineText.line_breaks_replaced(text.substring(0, cursorPosition), line_break_text)
        const mended = OneLineText.line_breaks_replaced(text, line_break_text)
        mending = true
        remove(0, length)
        insert(0, mended)
        cursorPosition = before.length
        mending = false
    }
}
