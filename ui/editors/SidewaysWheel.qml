import QtQuick

// Lets an ordinary (vertical) mouse wheel scroll a strip that only scrolls sideways. Put it in
// the flickable's content; a wheel that already turns sideways is left to the flickable itself.
WheelHandler {
    id: handler

    required property Flickable flickable

    target: null
    acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad
    onWheel: (event) => {
        const f = handler.flickable
        const room = f.contentWidth - f.width
        if (room <= 0 || event.angleDelta.x !== 0)
            return
        const step = event.pixelDelta.y !== 0 ? event.pixelDelta.y : event.angleDelta.y / 2
        f.contentX = Math.max(0, Math.min(room, f.contentX - step))
    }
}
