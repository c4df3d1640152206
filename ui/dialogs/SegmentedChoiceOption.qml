import QtQuick
import Tavolin

// One option of a SegmentedChoice: its text, raised while current, tinted under the pointer.
Rectangle {
    id: option

    property int option_index: 0
    property string option_text: ""
    property bool is_current: false
    readonly property bool hovered: touch.containsMouse
    signal picked()

    implicitWidth: Math.ceil(label.implicitWidth) + 24
    width: implicitWidth
    height: 28
    radius: 6
    color: is_current ? Theme.panel : (hovered ? Theme.hover : Theme.alpha(Theme.hover, 0))
    Behavior on color { enabled: Theme.transitions; ColorAnimation { duration: 120; easing.type: Easing.Linear } }

    Accessible.role: Accessible.PageTab
    Accessible.name: option_text
    Accessible.selected: is_current
    Accessible.onPressAction: option.picked()

    Text {
        id: label
        x: 12
        width: option.width - 24
        height: 28
        text: option.option_text
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        font.family: Theme.font_family
        font.pointSize: Theme.pt(12.5)
        font.weight: option.is_current ? 600 : 400
        color: option.is_current ? Theme.text : Theme.text_muted
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    MouseArea {
        id: touch
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: option.picked()
    }
}
