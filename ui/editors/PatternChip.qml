import QtQuick
import Tavolin
import "../globals/activation.js" as Activation

// One element of a pattern: a group (its name in the group's colour) or a fixed text (in quotes,
// neutral). A click opens the chip's menu; the menu's choice comes back through `chip_action`.
Rectangle {
    id: chip

    // The chip's ChipItem: label, color, is_group.
    property var chip_item
    property int index: 0
    // Length of the row's chip list, to know the last chip.
    property int chip_count: 0

    readonly property bool is_group: chip_item ? chip_item.is_group : false
    readonly property string label: chip_item ? chip_item.label : ""
    readonly property color base_color: is_group ? Theme.group_color(chip_item ? chip_item.color : 0)
                                                 : Theme.text_faint
    readonly property string shown_text: is_group ? label : "\"" + label + "\""
    readonly property bool last: index === chip_count - 1
    readonly property bool hovered: area.containsMouse

    signal chip_action(int action)
    signal open_menu()

    implicitWidth: Math.ceil(labelText.implicitWidth) + 24
    implicitHeight: 28
    width: implicitWidth
    height: 28
    radius: 14
    border.width: 1
    color: is_group ? Theme.alpha(base_color, hovered ? 0.26 : 0.15)
                    : (hovered ? Theme.hover : Theme.panel)
    border.color: is_group ? Theme.alpha(base_color, 0.6) : Theme.input_border
    Behavior on color { enabled: Theme.transitions; ColorAnimation { duration: 110; easing.type: Easing.Linear } }

    Text {
        id: labelText
        x: 12
        height: 28
        text: chip.shown_text
        font.family: Theme.font_family
        font.pointSize: Theme.pt(12.5)
        font.weight: chip.is_group ? Font.DemiBold : Font.Normal
        color: chip.is_group ? Theme.text : Theme.text_muted
        verticalAlignment: Text.AlignVCenter
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: chip.open_menu()
    }

    activeFocusOnTab: true
    Keys.onPressed: (event) => Activation.handle(event, chip.open_menu)
    FocusRing { target_radius: chip.radius }
    Accessible.role: Accessible.Button
    Accessible.focusable: true
    Accessible.name: Placeholders.fill(qsTr("패턴 칩 {}"), chip.label)
    Accessible.onPressAction: chip.open_menu()
}
