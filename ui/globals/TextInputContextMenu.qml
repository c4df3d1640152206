import QtQuick
import Qt.labs.platform as Platform

// The right-click menu of a text input: Cut, Copy, Paste, Select All, drawn by the platform's
// native menu (Qt's own texts, translated by Qt's translations). Put it inside the input:
//     TextField { id: field; TextInputContextMenu { target: field } }
// It fills its parent and takes only the right button, so typing and selecting are untouched.
Item {
    id: root

    // A TextInput or TextEdit, a Controls TextField or TextArea, or a KeywordEditor.
    property Item target: parent

    anchors.fill: parent

    // A one-line field opens it from the keyboard too (OneLineInput's Menu key and Shift+F10).
    Component.onCompleted: if (root.target && root.target.context_menu !== undefined) root.target.context_menu = root

    function open() {
        if (!root.target) return
        root.target.forceActiveFocus()
        menu.open()
    }

    // Opens below the point (x, y) of the target instead of at the pointer: for the Menu key.
    function openAt(x, y) {
        if (!root.target) return
        spot.x = x
        spot.y = y
        menu.open(spot)
    }

    Item { id: spot; width: 1; height: 0 }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.RightButton
        cursorShape: Qt.IBeamCursor
        onPressed: root.open()
    }

    Platform.Menu {
        id: menu
        objectName: "textInputContextMenu"

        Platform.MenuItem {
            text: qsTranslate("QLineEdit", "Cu&t")
            enabled: root.target && !root.target.readOnly && root.target.selectedText.length > 0
            onTriggered: root.target.cut()
        }
        Platform.MenuItem {
            text: qsTranslate("QLineEdit", "&Copy")
            enabled: root.target && root.target.selectedText.length > 0
            onTriggered: root.target.copy()
        }
        Platform.MenuItem {
            text: qsTranslate("QLineEdit", "&Paste")
            enabled: root.target && !root.target.readOnly && root.target.canPaste
            onTriggered: root.target.paste()
        }
        Platform.MenuSeparator {}
        Platform.MenuItem {
            text: qsTranslate("QLineEdit", "Select All")
            enabled: root.target && root.target.length > 0
            onTriggered: root.target.selectAll()
        }
    }
}
