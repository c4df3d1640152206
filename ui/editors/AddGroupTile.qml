import QtQuick
import Tavolin
import "../globals/activation.js" as Activation
import Tavolin.Backend

// The tile after the last group card that appends an empty group.
Rectangle {
    id: tile

    readonly property bool hovered: area.containsMouse

    width: 64
    radius: 12
    border.width: 1
    color: hovered ? Theme.accent_soft : "transparent"
    border.color: hovered ? Theme.alpha(Theme.accent, 0.6) : Theme.border
    Behavior on color { enabled: Theme.transitions; ColorAnimation { duration: 120; easing.type: Easing.Linear } }
    Behavior on border.color { enabled: Theme.transitions; ColorAnimation { duration: 120; easing.type: Easing.Linear } }

    Column {
        anchors.verticalCenter: parent.verticalCenter
        width: 64
        spacing: 6
        IconText {
            width: 64
            height: 16
            icon: Icons.add
            size: 16
            color: tile.hovered ? Theme.accent : Theme.text_faint
        }
        Text {
            width: 64
            text: qsTr("그룹")
            font.family: Theme.font_family
            font.pixelSize: 12
            color: tile.hovered ? Theme.accent : Theme.text_faint
            horizontalAlignment: Text.AlignHCenter
            Accessible.ignored: true
        }
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: App.append_group()
    }
    activeFocusOnTab: true
    Keys.onPressed: (event) => Activation.handle(event, App.append_group)
    FocusRing { target_radius: tile.radius }
    Accessible.role: Accessible.Button
    Accessible.focusable: true
    Accessible.name: qsTr("그룹 추가")
    Accessible.onPressAction: App.append_group()
}
