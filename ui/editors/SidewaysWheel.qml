import QtQuick

// Lets an ordinary (vertical) mouse wheel scroll a strip that only scrolls sideways. Put it in
// the flickable's content; a wheel that already turns sideways is left to the flickable itself.
// A strip inside a list that scrolls up and down (`outer`) leaves the vertical wheel to that list
// while it can scroll, as the rest of the list's rows do; Shift and the wheel then scroll the strip.
WheelHandler {
    id: handler

    required property Flickable flickable
    property Flickable outer: null

    target: null
    acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad
    onWheel: (event) => {
        if (event.angleDelta.x !== 0)
            return
        const step = event.pixelDelta.y !== 0 ? event.pixelDelta.y : event.angleDelta.y / 2
        const o = handler.outer
        if (o && !(event.modifiers & Qt.ShiftModifier) && o.contentHeight > o.height) {
            o.contentY = Math.max(0, Math.min(o.contentHeight - o.height, o.contentY - step))
            return
        }
        const f = handler.flickable
        const room = f.contentWidth - f.width
        if (room <= 0)
            return
        f.contentX = Math.max(0, Math.min(room, f.contentX - step))
    }
}
