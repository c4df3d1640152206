import QtQuick
import Tavolin
import "../globals/activation.js" as Activation

// A quick choice of the length panel: sets the maximum to its value and clears the minimum.
Rectangle {
    id: chip

    property real value: 0
    property bool selected: false
    readonly property string label: Placeholders.fill(qsTr("{}자"), value)
    readonly property int preferred_width: Math.ceil(labelText.implicitWidth) + 23
    signal clicked()

    height: 28
    radius: 14
    border.width: 1
    color: selected ? Theme.accent_soft : area.containsMouse ? Theme.hover : Theme.panel
    border.color: selected ? Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 115 / 255)
                           : Theme.border
    Behavior on color { enabled: Theme.transitions; ColorAnimation { duration: 120; easing.type: Easing.Linear } }
    Behavior on border.color { enabled: Theme.transitions; ColorAnimation { duration: 120; easing.type: Easing.Linear } }

    Accessible.role: Accessible.CheckBox
    Accessible.checkable: true
    Accessible.checked: selected
    Accessible.name: label
    Accessible.onPressAction: chip.clicked()
    Accessible.focusable: true
    activeFocusOnTab: true
    Keys.onPressed: (event) => Activation.handle(event, chip.clicked)

    FocusRing { target_radius: chip.radius }

    Text {
        id: labelText
        x: 11
        width: Math.max(0, chip.width - 23)
        height: 28
        text: chip.label
        font.pointSize: Theme.pt(12.5)
        font.family: Theme.font_family
        font.weight: chip.selected ? 600 : 400
        color: chip.selected ? Theme.accent : Theme.text_muted
        verticalAlignment: Text.AlignVCenter
        horizontalAlignment: Text.AlignLeft
        maximumLineCount: 1
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: chip.clicked()
    }
}
