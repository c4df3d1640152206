import QtQuick
import QtQuick.Templates as T
import Tavolin

// Every popup of the window (menus and panels): a panel-coloured card with a border and rounded
// corners. Each one is built for one opening and released when it closes, so no state survives
// between openings.
T.Popup {
    id: popup

    // The name assistive tools read for the popup (Qt leaves a popup an unnamed dialog).
    property string access_name: ""
    // The control that opened it. A popup that closes with the keyboard focus inside, or that the
    // keyboard opened, hands the focus back to it, so the keys go on where the user left them.
    property Item opener: null
    // For an opener that its popup's action rebuilt (a card or row made anew): a function that
    // returns the control standing in its place.
    property var opener_after: null
    property bool _keyboard_opened: false

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    padding: 0
    margins: 0
    // Opening moves no keyboard focus: the keys stay where they were (the window routes the
    // arrow keys to an open menu, and Tab into an open panel's fields).
    focus: false
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside
    background: Rectangle {
        color: Theme.panel
        border.width: 1
        border.color: Theme.border
        radius: 10
    }

    Binding {
        target: popup.contentItem ? popup.contentItem.parent : null
        property: "Accessible.name"
        value: popup.access_name
    }

    // Qt keeps the hover the rows found before the popup was placed: once it is open, every
    // menu row looks again where the pointer is.
    function refresh_hover(item) {
        for (let i = 0; i < item.children.length; ++i) {
            const child = item.children[i]
            if (child.menu_entry === true) child.refresh_hover()
            else refresh_hover(child)
        }
    }
    function usable(item) {
        return item !== null && item !== undefined && item.visible && item.enabled && item.Window.window !== null
    }
    onOpened: {
        _keyboard_opened = opener !== null && opener.activeFocus
        refresh_hover(contentItem)
    }
    // Whether the keyboard focus was inside as it closed; it then moves, and Qt announces that.
    property bool _focus_inside: false
    onAboutToHide: {
        popup._focus_inside = popup.activeFocus
        if (!popup.activeFocus && !popup._keyboard_opened)
            return
        const target = usable(popup.opener) ? popup.opener : popup.opener_after ? popup.opener_after() : null
        if (usable(target))
            target.forceActiveFocus(Qt.PopupFocusReason)
    }
    onClosed: {
        // Assistive tools followed the highlighted entry; the focus never left its control, which
        // is announced again so that they leave the menu too.
        if (!popup._focus_inside) AccessEvents.focus_stayed(popup.opener !== null ? popup.opener : popup.parent)
        popup.destroy()
    }
}
