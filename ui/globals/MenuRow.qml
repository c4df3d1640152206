import QtQuick
import Tavolin

// One entry of a popup menu: [colour dot] [icon] title ........ subtitle. 32 px high, padding
// 10 left and 12 right, 9 between the parts; the title takes the room left over.
Item {
    id: root

    property string title: ""
    property string subtitle: ""
    property string icon: ""
    property bool danger: false
    property color dot_color: "transparent"
    property bool show_dot: false
    readonly property bool hovered: touch.containsMouse && !_stale_hover
    // Marks the row as a menu entry for the window's key router, which moves `key_current` with
    // the arrow keys while the menu is open (the menu never holds the keyboard focus).
    readonly property bool menu_entry: true
    property bool key_current: false

    signal clicked()

    // Looks again whether the pointer is over the row. A popup is placed after its rows are made,
    // and Qt keeps the hover it found where a row first stood (the last row of a menu opened
    // under the pointer looked chosen): the popup calls this once it is open, for every row.
    function refresh_hover() {
        if (!touch.containsMouse) return
        const here = root.mapFromItem(null, _pointer_in_window.x, _pointer_in_window.y)
        _stale_hover = here.x < 0 || here.y < 0 || here.x >= width || here.y >= height
    }
    // Where the pointer was, in window coordinates, at the last hover event; and whether the row
    // has moved away from it since.
    property point _pointer_in_window
    property bool _stale_hover: false

    // Keeps the icon's place while no icon shows, so the titles of a menu stay aligned.
    property bool keep_icon_space: false

    readonly property bool _icon_space: icon !== "" || keep_icon_space
    readonly property real _title_x: 10 + (show_dot ? 9 + 9 : 0) + (_icon_space ? 16 + 9 : 0)
    // The title is never shortened to make room: it keeps its whole width (cut only when the
    // row is too narrow for it alone), and the subtitle takes what is left, elided.
    readonly property real _subtitle_width: subtitle === "" ? 0
        : Math.min(Math.ceil(subtitle_text.implicitWidth),
                   Math.max(0, width - 12 - 9 - _title_x - Math.ceil(title_text.implicitWidth)))
    readonly property real _title_width: Math.max(0, width - 12 - _title_x - (subtitle !== "" ? _subtitle_width + 9 : 0))

    implicitWidth: _title_x + Math.ceil(title_text.implicitWidth)
                   + (subtitle !== "" ? 9 + Math.ceil(subtitle_text.implicitWidth) : 0) + 12
    implicitHeight: 32
    height: 32

    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: root.title
    Accessible.focusable: true
    // The arrows move the highlight, not the focus: assistive tools read it as both.
    Accessible.focused: root.key_current
    Accessible.selected: root.key_current
    Accessible.onPressAction: root.clicked()
    // Menus take no focus and a click gives none, so a row has the focus only when the user
    // reached it with the keyboard (Tab): it is then the keyboard's row.
    onActiveFocusChanged: key_current = activeFocus
    Keys.onReturnPressed: root.clicked()
    Keys.onEnterPressed: root.clicked()
    Keys.onSpacePressed: root.clicked()

    Rectangle {
        id: background
        anchors.fill: parent
        radius: 6
        // Nothing looks chosen when a menu opens: the pointer's row, or the row the user reached
        // with the keyboard.
        color: root.hovered || root.key_current ? Theme.hover : "transparent"

        Item {
            id: dot_part
            visible: root.show_dot
            x: 10
            width: 9
            height: 32
            Rectangle {
                x: 0
                y: 11.5
                width: 9
                height: 9
                radius: 4.5
                color: root.dot_color
            }
        }

        IconText {
            id: icon_part
            visible: root.icon !== ""
            x: 10 + (root.show_dot ? 9 + 9 : 0)
            width: 16
            height: 32
            icon: root.icon
            size: 13
            color: root.danger ? Theme.danger : Theme.text_muted
        }

        Text {
            id: title_text
            objectName: "menuRowTitle"
            x: root._title_x
            width: root._title_width
            height: 32
            text: root.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
            font.family: Theme.font_family
            font.pixelSize: 13
            color: root.danger ? Theme.danger : Theme.text
            Accessible.role: Accessible.StaticText
            Accessible.name: root.title
        }

        Text {
            id: subtitle_text
            objectName: "menuRowSubtitle"
            visible: root.subtitle !== ""
            x: root.width - 12 - width
            width: root._subtitle_width
            height: 32
            text: root.subtitle
            textFormat: Text.PlainText
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
            font.family: Theme.font_family
            font.pointSize: Theme.pt(11.5)
            color: Theme.text_faint
            Accessible.role: Accessible.StaticText
            Accessible.name: root.subtitle
        }

        MouseArea {
            id: touch
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            function track() {
                root._pointer_in_window = touch.mapToItem(null, touch.mouseX, touch.mouseY)
                root._stale_hover = false
            }
            onEntered: track()
            onPositionChanged: track()
            onClicked: root.clicked()
        }
    }
}
