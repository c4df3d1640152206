import QtQuick
import Tavolin

// One icon glyph (an Icons entry). Drawn in the icon font where it is installed, else from the
// bundled SVG icon of the same glyph, tinted in `color`. Empty `icon` draws nothing but keeps
// its place.
Item {
    id: root

    property string icon: ""
    property color color: Theme.text_muted
    // The glyph's size in logical pixels (the icon font's pixel size).
    property real size: 14

    implicitWidth: size
    implicitHeight: size

    Accessible.role: Accessible.NoRole
    Accessible.name: root.icon

    Text {
        anchors.fill: parent
        visible: Theme.icon_font_available
        text: root.icon
        font.family: Theme.icon_font
        font.pixelSize: Math.max(1, Math.round(root.size))
        color: root.color
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        textFormat: Text.PlainText
        Accessible.ignored: true
    }

    GlyphImage {
        anchors.fill: parent
        visible: !Theme.icon_font_available
        glyph: root.icon
        color: root.color
        glyph_size: root.size
        Accessible.ignored: true
    }
}
