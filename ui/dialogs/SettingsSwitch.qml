import QtQuick
import Tavolin

// An on/off switch: a track in the accent colour while on, a white knob sliding between x 3 and
// 19. A click or the accessible default action reports `toggled(!checked)`; the owner writes the
// setting, and `checked` follows it through the owner's binding.
Rectangle {
    id: track

    property bool checked: false
    property string accessible_name: ""
    signal toggled(bool value)

    implicitWidth: 38
    implicitHeight: 22
    radius: 11
    color: checked ? Theme.accent : Theme.input_border
    Behavior on color { enabled: Theme.transitions; ColorAnimation { duration: 140; easing.type: Easing.Linear } }

    Accessible.role: Accessible.CheckBox
    Accessible.name: accessible_name
    Accessible.checkable: true
    Accessible.checked: checked
    Accessible.onPressAction: track.toggled(!track.checked)
    Accessible.onToggleAction: track.toggled(!track.checked)

    Rectangle {
        id: knob
        objectName: "knob"
        x: track.checked ? 19 : 3
        y: 3
        width: 16
        height: 16
        radius: 8
        color: "#FFFFFF"
        // Ease-out: the cubic Bézier (0, 0, 0.58, 1).
        Behavior on x { NumberAnimation { duration: 140; easing.type: Easing.Bezier; easing.bezierCurve: [0, 0, 0.58, 1, 1, 1] } }
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: track.toggled(!track.checked)
    }
}
