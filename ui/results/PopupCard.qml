import QtQuick
import Tavolin

// The card behind the results column's popups: panel colour, 1 px border, radius 10. No shadow:
// the window draws none anywhere, like the software renderer it is designed for.
Rectangle {
    color: Theme.panel
    border.width: 1
    border.color: Theme.border
    radius: 10
}
