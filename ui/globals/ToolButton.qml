import QtQuick
import QtQuick.Controls.Basic as QQC
import Tavolin
import "activation.js" as Activation

// The command button of the toolbar and the panel headers: an icon glyph and a short label, or
// the glyph alone. Two size classes (regular, compact) and three looks:
//   "flat"     transparent at rest, hover colour under the pointer (toolbar, pattern header)
//   "outlined" panel colour with a 1 px border (groups header, copy format, export)
//   "primary"  filled with the accent colour (copy)
// The parts keep their natural widths and sit centred; a narrower button elides the label.
Item {
    id: root

    property string glyph: ""
    property string label: ""
    property bool compact: false
    // Off: the glyph alone shows (the label still names the button and shows as its tip), for a
    // row that needs the room.
    property bool label_shown: true
    readonly property bool _labelled: label !== "" && label_shown
    property string look: "flat"
    // What assistive technology reads; icon-only buttons must set it.
    property string accessible_name: label
    property color glyph_color: look === "primary" ? "#FFFFFF" : Theme.text_muted
    property color label_color: look === "primary" ? "#FFFFFF" : Theme.text
    property int label_weight: Font.Normal
    readonly property bool hovered: touch.containsMouse
    readonly property bool pressed: touch.pressed

    signal clicked()

    readonly property real glyph_size: compact ? 12 : 14
    readonly property real padding_left: _labelled ? (compact ? 10 : 12) : 0
    readonly property real padding_right: _labelled ? (compact ? 10 : 14) : 0
    readonly property real minimum_width: compact ? 28 : 34
    readonly property real _glyph_width: glyph !== "" ? glyph_size : 0
    readonly property real _label_width: _labelled ? Math.ceil(label_part.implicitWidth) : 0
    readonly property real _gap: glyph !== "" && _labelled ? 7 : 0
    readonly property real content_width: _glyph_width + _gap + _label_width

    implicitWidth: Math.max(minimum_width, padding_left + content_width + padding_right)
    // The width with the label shown, whether it shows or not.
    readonly property real labelled_width: label === "" ? implicitWidth
        : Math.max(minimum_width, (compact ? 20 : 26) + _glyph_width + (glyph !== "" ? 7 : 0)
                                  + Math.ceil(label_part.implicitWidth))
    implicitHeight: compact ? 28 : 34

    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: root.accessible_name
    Accessible.focusable: true
    Accessible.onPressAction: if (root.enabled) root.clicked()
    // Space or Enter presses it once; a held key does not repeat the command.
    Keys.onPressed: (event) => Activation.handle(event, () => { if (root.enabled) root.clicked() })

    function _surface(rest, hover, pressed) {
        if (touch.pressed) return pressed
        if (touch.containsMouse) return hover
        return rest
    }

    Rectangle {
        id: surface
        anchors.fill: parent
        radius: 8
        border.width: root.look === "outlined" ? 1 : 0
        border.color: Theme.border
        color: root.look === "primary"
               ? root._surface(Theme.accent, Theme.darker(Theme.accent, 0.08), Theme.darker(Theme.accent, 0.18))
               : root._surface(root.look === "outlined" ? Theme.panel : Qt.rgba(0, 0, 0, 0),
                               Theme.hover, Theme.darker(Theme.hover, 0.06))
        Behavior on color { enabled: Theme.transitions; ColorAnimation { duration: 110; easing.type: Easing.Linear } }
    }

    FocusRing { target_radius: 8 }

    Item {
        id: content
        readonly property real available: Math.max(0, root.width - root.padding_left - root.padding_right)
        x: root.padding_left + Math.max(0, (available - root.content_width) / 2)
        width: Math.min(available, root.content_width)
        height: root.height
        clip: root.content_width > available

        IconText {
            id: glyph_part
            visible: root.glyph !== ""
            x: 0
            width: root._glyph_width
            height: parent.height
            icon: root.glyph
            size: root.glyph_size
            color: root.glyph_color
            // The button itself carries the name; its glyph says nothing.
            Accessible.ignored: true
        }

        Text {
            id: label_part
            visible: root._labelled
            x: root._glyph_width + root._gap
            width: Math.max(0, content.width - x)
            height: parent.height
            text: root.label
            textFormat: Text.PlainText
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
            font.family: Theme.font_family
            font.pixelSize: 13
            font.weight: root.label_weight
            color: root.label_color
            Accessible.role: Accessible.StaticText
            Accessible.name: root.label
        }
    }

    MouseArea {
        id: touch
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: root.clicked()
    }

    // A press puts the name away until the pointer leaves: it never covers the menu the click
    // opened.
    property bool _tip_dismissed: false
    readonly property bool tip_wanted: !_labelled && accessible_name !== "" && touch.containsMouse && !touch.pressed
                                       && !_tip_dismissed
    Connections {
        target: touch
        function onPressed() { root._tip_dismissed = true }
        function onContainsMouseChanged() { if (!touch.containsMouse) root._tip_dismissed = false }
    }

    // An icon-only button names itself when the pointer rests on it.
    QQC.ToolTip {
        id: tip
        objectName: "toolTip"
        visible: root.tip_wanted
        delay: 600
        text: root.accessible_name
        padding: 6
        leftPadding: 8
        rightPadding: 8
        contentItem: Text {
            text: tip.text
            textFormat: Text.PlainText
            font.family: Theme.font_family
            font.pointSize: Theme.pt(12.5)
            color: Theme.surface
        }
        background: Rectangle {
            radius: 6
            color: Theme.text_strong
        }
    }
}
