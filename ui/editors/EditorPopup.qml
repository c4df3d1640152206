import QtQuick
import QtQuick.Controls.Basic
import Tavolin

// The frame of the edit column's popups: a panel with a border and rounded corners. Each one is
// built for one opening and released when it closes, so no state survives between openings.
Popup {
    id: popup

    padding: 0
    margins: 0
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    background: Rectangle {
        color: Theme.panel
        border.width: 1
        border.color: Theme.border
        radius: 10
    }
    onClosed: popup.destroy()

    // What assistive tools read the popup as: a menu by default, named by its opener.
    property string access_name: ""
    property int access_role: Accessible.PopupMenu
    Binding {
        target: popup.contentItem ? popup.contentItem.parent : null
        property: "Accessible.name"
        value: popup.access_name
    }
    Binding {
        target: popup.contentItem ? popup.contentItem.parent : null
        property: "Accessible.role"
        value: popup.access_role
    }
}
