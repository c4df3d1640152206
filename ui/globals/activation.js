.pragma library

// Whether a key press is the one that presses a focused control: Space, Return or Enter without
// Control, Alt or Meta, and not a held key's repeat (a held key presses once). Keys with those
// modifiers belong to the window's shortcuts.
function is_press(event) {
    if (event.modifiers & (Qt.ControlModifier | Qt.AltModifier | Qt.MetaModifier))
        return false
    return event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter
}

// Handles the press keys of a focused control: runs `action` once for a first press, swallows its
// repeats, and leaves every other key to the items below.
function handle(event, action) {
    if (!is_press(event)) {
        event.accepted = false
        return
    }
    event.accepted = true
    if (!event.isAutoRepeat)
        action()
}
