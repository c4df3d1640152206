import QtQuick
import Tavolin
import "../globals/activation.js" as Activation

// The plain text button at the end of the two filter panels ("No limit", "Clear all"): its label
// width + 20, at least 28 px wide and high; the background shows only under the pointer.
Rectangle {
    id: button

    property string label
    signal clicked()

    implicitWidth: Math.max(28, label === "" ? 0 : Math.ceil(labelText.implicitWidth) + 20)
    implicitHeight: Math.max(28, labelText.implicitHeight)
    radius: 8
    border.width: 0
    border.color: Theme.border
    color: area.pressed ? Qt.darker(Theme.hover, 1.06)
                        : area.containsMouse ? Theme.hover : "transparent"
    Behavior on color { enabled: Theme.transitions; ColorAnimation { duration: 110; easing.type: Easing.Linear } }

    Accessible.role: Accessible.Button
    Accessible.name: label
    Accessible.onPressAction: button.clicked()
    Accessible.focusable: true
    activeFocusOnTab: true
    Keys.onPressed: (event) => Activation.handle(event, button.clicked)

    FocusRing { target_radius: button.radius }

    Text {
        id: labelText
        visible: button.label !== ""
        x: 10
        width: Math.max(0, button.width - 20)
        height: button.height
        text: button.label
        font.pixelSize: 13
        font.family: Theme.font_family
        font.weight: 400
        color: Theme.text
        verticalAlignment: Text.AlignVCenter
        horizontalAlignment: Text.AlignHCenter
        maximumLineCount: 1
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: button.clicked()
    }
}
