import QtQuick
import Tavolin

// The frame every dialog of the window shares: a backdrop that takes every click, hover and wheel
// turn outside the panel, the centred panel with its title and close button, and the dialog's own
// content below them. `name` prefixes the objectNames of the frame's parts.
Item {
    id: frame

    property string name: ""
    property string panel_name: name + "Panel"
    property string title: ""
    property real content_width: 476
    // The dialog's rows, stacked 18 px apart below the title.
    default property alias content: body.data

    signal close_requested()

    // Takes the keyboard focus for the dialog itself, none of its controls: assistive tools then
    // follow the dialog, and the control under the backdrop stops reading and drawing as focused.
    // When the dialog goes, the window's key router hands the focus back to that control.
    function take_focus() { panel.forceActiveFocus(Qt.OtherFocusReason) }

    Rectangle {
        objectName: frame.name + "Backdrop"
        anchors.fill: parent
        color: Theme.backdrop
    }

    MouseArea {
        objectName: frame.name + "BackdropArea"
        anchors.fill: parent
        hoverEnabled: true
        // Every button: a right-click must not reach a field's text menu under the backdrop.
        acceptedButtons: Qt.AllButtons
        onClicked: (mouse) => { if (mouse.button === Qt.LeftButton) frame.close_requested() }
        onWheel: (wheel) => { wheel.accepted = true }
    }

    Rectangle {
        id: panel
        objectName: frame.panel_name
        width: frame.content_width + 44
        height: 22 + column.height + 22
        x: Math.round((frame.width - width) / 2)
        y: Math.round((frame.height - height) / 2)
        radius: 14
        color: Theme.panel
        border.width: 1
        border.color: Theme.border

        // Assistive tools read the panel as the dialog, named by its title, with its controls
        // inside it.
        Accessible.role: Accessible.Dialog
        Accessible.name: frame.title
        Accessible.focusable: true

        // Clicks on the panel that hit no control stop here.
        MouseArea {
            anchors.fill: parent
            hoverEnabled: true
            acceptedButtons: Qt.AllButtons
        }

        Column {
            id: column
            x: 22
            y: 22
            width: frame.content_width
            spacing: 18

            Item {
                id: header
                width: frame.content_width
                height: Math.max(title.implicitHeight, 28)

                Text {
                    id: title
                    objectName: frame.name + "Title"
                    width: frame.content_width - close_button.width
                    height: header.height
                    text: frame.title
                    textFormat: Text.PlainText
                    verticalAlignment: Text.AlignVCenter
                    font.family: Theme.font_family
                    font.pixelSize: 17
                    font.weight: 700
                    color: Theme.text
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }

                ToolButton {
                    id: close_button
                    objectName: frame.name + "CloseButton"
                    x: frame.content_width - width
                    width: Math.max(28, implicitWidth)
                    height: header.height
                    compact: true
                    look: "flat"
                    glyph: Icons.close
                    accessible_name: qsTr("닫기")
                    activeFocusOnTab: false
                    onClicked: frame.close_requested()
                }
            }

            Column {
                id: body
                width: frame.content_width
                spacing: 18
            }
        }
    }
}
