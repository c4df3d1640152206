import QtQuick
import QtQuick.Controls.Basic
import Tavolin
import "../globals/menu_hover.js" as MenuHover

// The frame of the edit column's popups: a panel with a border and rounded corners. Each one is
// built for one opening and released when it closes, so no state survives between openings.
Popup {
    id: popup

    padding: 0
    margins: 0
    // Opening moves no keyboard focus: the keys stay where they were (the window routes
    // the arrow keys to an open menu); a field inside takes the focus when clicked.
    focus: false
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    background: Rectangle {
        color: Theme.panel
        border.width: 1
        border.color: Theme.border
        radius: 10
    }
    onClosed: popup.destroy()

    // The name assistive tools read for the popup, after its opener (Qt leaves a popup an
    // unnamed dialog).
    property string access_name: ""
    Binding {
        target: popup.contentItem ? popup.contentItem.parent : null
        property: "Accessible.name"
        value: popup.access_name
    }

    // Qt keeps the hover its rows found before the popup was placed; look again now.
    onOpened: MenuHover.refresh(contentItem)
}
