import QtQuick
import Tavolin

// The keyboard focus mark of a control that is not a text field: a 2 px accent ring just outside
// the control's edge (or just inside it). Put it inside the control. It shows while the control
// has the active focus and the keyboard is in use, as platform toolkits show it: a key press shows
// it, a pointer press hides it until the next key (the window's `keyboard_focus_visible`, kept by
// platform/window_backend/focus_reveal.h; a window without it always shows the ring).
Rectangle {
    // The control whose focus it marks and whose corners it follows.
    property Item target: parent
    property real target_radius: 8
    // Drawn inside the edge instead, for controls that sit flush with a clipping edge.
    property bool inside: false
    // Whether the control wants its ring now (a list marks its current row instead, when it has one).
    property bool wanted: true

    x: inside ? 0 : -2
    y: inside ? 0 : -2
    width: target ? target.width + (inside ? 0 : 4) : 0
    height: target ? target.height + (inside ? 0 : 4) : 0
    radius: target_radius + (inside ? 0 : 2)
    color: "transparent"
    border.width: 2
    border.color: Theme.alpha(Theme.accent, 0.6)
    visible: wanted && target !== null && target.activeFocus
             && !(Window.window && Window.window.keyboard_focus_visible === false)
}
