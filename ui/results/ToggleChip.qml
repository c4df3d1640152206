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
    // The paddings and the label's room; the filter row narrows them when its chips would not
    // fit its width otherwise (a label that must give way is elided).
    property real pad_left: 11
    property real pad_right: 12
    // Measured apart from the shown label, whose width follows the room it is given.
    readonly property real label_need: Math.ceil(labelMetrics.advanceWidth)
    property real label_room: label_need
    // The width at the regular paddings.
    readonly property real natural_width: 11 + check_width + (check_glyph !== "" ? 5 : 0) + label_need + 12

    readonly property bool label_cut: label_room < label_need
    implicitWidth: pad_left + check_width + (check_glyph !== "" ? 5 : 0)
                   + (label_cut ? label_room : Math.ceil(labelText.implicitWidth)) + pad_right
    width: implicitWidth
    height: 28
    radius: 14
    border.width: 1
    color: checked ? Theme.accent_soft : area.containsMouse ? Theme.hover : Theme.panel
    border.color: checked ? Theme.alpha(Theme.accent, 0.45) : Theme.border
    Behavior on color { enabled: Theme.transitions; ColorAnimation { duration: 120; easing.type: Easing.Linear } }
    Behavior on border.color { enabled: Theme.transitions; ColorAnimation { duration: 120; easing.type: Easing.Linear } }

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
        x: chip.pad_left
        width: chip.check_width
        height: 28
        icon: chip.check_glyph
        size: 11
        color: chip.checked ? Theme.accent : Theme.text_faint
    }

    TextMetrics {
        id: labelMetrics
        font: labelText.font
        text: chip.label
    }

    Text {
        id: labelText
        objectName: chip.objectName === "" ? "" : chip.objectName + "Label"
        x: chip.pad_left + chip.check_width + (chip.check_glyph !== "" ? 5 : 0)
        // Its own width unless it must give way (then elided).
        width: chip.label_cut ? chip.label_room : undefined
        height: 28
        elide: Text.ElideRight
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
