import QtQuick
import Tavolin

// The card behind the results column's popups: panel colour, 1 px border, radius 10, and a soft
// shadow 6 px below it. The shadow is a stack of translucent rounded layers growing from 9 px
// inside to 9 px outside the card, which reads as an 18 px blur without a graphics effect.
Rectangle {
    id: card

    color: Theme.panel
    border.width: 1
    border.color: Theme.border
    radius: 10

    Item {
        id: shadow
        objectName: "popupShadow"
        z: -1
        y: 6
        width: card.width
        height: card.height

        readonly property int layers: 9
        readonly property real blur: 18
        readonly property color tone: Theme.shadow
        // Each layer's alpha, so that where all of them overlap the shadow has its full alpha.
        readonly property real layer_alpha: 1 - Math.pow(1 - tone.a, 1 / layers)

        Repeater {
            model: shadow.layers
            delegate: Rectangle {
                required property int index
                readonly property real grow: -shadow.blur / 2 + shadow.blur * index / (shadow.layers - 1)
                x: -grow
                y: -grow
                width: Math.max(0, shadow.width + 2 * grow)
                height: Math.max(0, shadow.height + 2 * grow)
                radius: Math.max(0, card.radius + grow)
                color: Qt.rgba(shadow.tone.r, shadow.tone.g, shadow.tone.b, shadow.layer_alpha)
            }
        }
    }
}
