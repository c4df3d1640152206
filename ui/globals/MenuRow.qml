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
    readonly property bool hovered: touch.containsMouse

    signal clicked()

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
    Accessible.onPressAction: root.clicked()
    Keys.onReturnPressed: root.clicked()
    Keys.onEnterPressed: root.clicked()
    Keys.onSpacePressed: root.clicked()

    Rectangle {
        id: background
        anchors.fill: parent
        radius: 6
        color: touch.containsMouse || root.activeFocus ? Theme.hover : "transparent"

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
            onClicked: root.clicked()
        }
    }
}
