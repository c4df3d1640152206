import QtQuick
import Tavolin

// The key cap of one shortcut: the key combination in a small bordered box, 22 px high.
Rectangle {
    id: cap

    property string key_text: ""
    readonly property real text_width: Math.ceil(key.implicitWidth)

    implicitWidth: text_width + 14
    implicitHeight: 22
    height: 22
    radius: 5
    color: Theme.hover_subtle
    border.width: 1
    border.color: Theme.border

    Text {
        id: key
        x: 7
        width: Math.max(0, cap.width - 14)
        height: 22
        text: cap.key_text
        textFormat: Text.PlainText
        verticalAlignment: Text.AlignVCenter
        font.family: Theme.font_family
        font.pointSize: Theme.pt(11.5)
        color: Theme.text_muted
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}
