.pragma library

// The one popup of the window that is open. A popup that opens closes the one before it, so the
// keys can never reach a popup that another one covers or that the user has stopped looking at.
var current = null

function opening(popup) {
    const previous = current
    current = popup
    if (previous && previous !== popup && previous.visible) previous.close()
}

function closed(popup) {
    if (current === popup) current = null
}

// Whether the open popup lies over the point (x, y) of `item`: the pointer there is on the popup,
// whatever Qt's hover says of the items beneath (it looks again when they change under a resting
// pointer, and then forgets the popup).
function covers(item, x, y) {
    const popup = current
    if (!popup || !popup.visible || !popup.background) return false
    const at = popup.background.mapFromItem(item, x, y)
    return at.x >= 0 && at.y >= 0 && at.x < popup.background.width && at.y < popup.background.height
}
