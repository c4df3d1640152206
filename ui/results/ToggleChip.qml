import QtQuick
import Tavolin
import "../globals/activation.js" as Activation

// A checkable chip of the filter row: the two option toggles (with a check glyph while on) and
// the Length and Word filter buttons (label only, checked while their filter is active).
Rectangle {
    id: chip

    property string label
    property bool checked: false
    // The toggles show the check glyph while checked; the filter buttons never do.
    property bool shows_check: false
    signal clicked()

    readonly property string check_glyph: shows_check && checked ? Icons.check : ""
    readonly property real check_width: check_glyph !== "" ? 11 : 0

    implicitWidth: 11 + check_width + (check_glyph !== "" ? 5 : 0) + Math.ceil(labelText.implicitWidth) + 12
    width: implicitWidth
    height: 28
    radius: 14
    border.width: 1
    color: checked ? Theme.accent_soft : area.containsMouse ? Theme.hover : Theme.panel
    border.color: checked ? Theme.alpha(Theme.accent, 0.45) : Theme.border
    Behavior on color { ColorAnimation { duration: 120; easing.type: Easing.Linear } }
    Behavior on border.color { ColorAnimation { duration: 120; easing.type: Easing.Linear } }

    // A keyboard stop of its own: Space or Enter acts as a click.
    activeFocusOnTab: true
    Keys.onPressed: (event) => Activation.handle(event, chip.clicked)

    Accessible.role: Accessible.CheckBox
    Accessible.focusable: true
    Accessible.checkable: true
    Accessible.checked: checked
    Accessible.name: label
    Accessible.onPressAction: chip.clicked()
    Accessible.onToggleAction: chip.clicked()

    IconText {
        objectName: chip.objectName === "" ? "" : chip.objectName + "Check"
        visible: chip.check_glyph !== ""
        x: 11
        width: chip.check_width
        height: 28
        icon: chip.check_glyph
        size: 11
        color: chip.checked ? Theme.accent : Theme.text_faint
    }

    Text {
        id: labelText
        x: 11 + chip.check_width + (chip.check_glyph !== "" ? 5 : 0)
        height: 28
        text: chip.label
        font.pointSize: Theme.pt(12.5)
        font.family: Theme.font_family
        font.weight: chip.checked ? 600 : 400
        color: chip.checked ? Theme.accent : Theme.text_muted
        verticalAlignment: Text.AlignVCenter
        maximumLineCount: 1
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    FocusRing { target_radius: chip.radius }

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: chip.clicked()
    }
}
