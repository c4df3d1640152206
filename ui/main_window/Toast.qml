import QtQuick
import Tavolin
import "../globals/activation.js" as Activation
import Tavolin.Backend

// The notice: a message card centred 20 px above the status line, with an optional action
// button. It fades and slides 12 px while `App.toast_visible` changes, and is neither drawn nor
// clickable once faded out. It never gets wider than the window less 16 px on each side: a
// longer message is elided.
Item {
    id: root

    property real window_width: 0
    property real window_height: 0
    // The text field the user is typing in (null when none): the notice stands above it rather
    // than over it.
    property Item typing_field: null
    readonly property real resting_y: window_height - 94
    readonly property rect field_rect: {
        // Looked at again when the window's size moves the fields.
        if (!typing_field || !parent || window_width <= 0 || window_height <= 0) return Qt.rect(0, 0, 0, 0)
        return typing_field.mapToItem(parent, 0, 0, typing_field.width, typing_field.height)
    }
    readonly property bool covers_field: field_rect.width > 0
        && field_rect.x < x + width && field_rect.x + field_rect.width > x
        && field_rect.y < resting_y + height && field_rect.y + field_rect.height > resting_y
    // Above the field when it has room there; a field too tall for that stays covered.
    readonly property real shown_y: covers_field && field_rect.y - 8 - height >= 8 ? field_rect.y - 8 - height : resting_y
    readonly property bool has_action: App.toast_action_text !== ""
    readonly property real padding_right: has_action ? 6 : 16
    readonly property real message_natural: Math.ceil(message.implicitWidth)
    readonly property real action_width: has_action ? Math.ceil(action_label.implicitWidth) + 24 : 0
    readonly property real preferred_width: 16 + message_natural + (has_action ? 12 + action_width : 0) + padding_right
    readonly property real fade_ms: 180

    width: Math.max(0, Math.min(preferred_width, window_width - 32))
    height: 44
    x: (window_width - width) / 2
    y: App.toast_visible ? shown_y : shown_y + 12
    opacity: App.toast_visible ? 1 : 0
    visible: opacity > 0.01

    Behavior on y { NumberAnimation { duration: root.fade_ms; easing.type: Easing.Bezier; easing.bezierCurve: [0, 0, 0.58, 1, 1, 1] } }
    Behavior on opacity { NumberAnimation { duration: root.fade_ms; easing.type: Easing.Bezier; easing.bezierCurve: [0, 0, 0.58, 1, 1, 1] } }

    // The card inverts the scheme: light in the dark scheme, dark in the light one.
    Rectangle {
        id: card
        objectName: "toastCard"
        anchors.fill: parent
        radius: 10
        color: Theme.text_strong
    }

    Text {
        id: message
        objectName: "toastMessage"
        x: 16
        width: Math.max(0, root.width - 16 - root.padding_right - (root.has_action ? 12 + root.action_width : 0))
        height: 44
        text: App.toast_text
        textFormat: Text.PlainText
        elide: Text.ElideRight
        maximumLineCount: 1
        verticalAlignment: Text.AlignVCenter
        font.family: Theme.font_family
        font.pixelSize: 13
        color: Theme.surface
        Accessible.role: Accessible.StaticText
        Accessible.name: App.toast_text
    }

    // The action: its label takes the accent of the opposite scheme, so it reads on the card.
    Item {
        id: toast_action
        objectName: "toastAction"
        visible: root.has_action
        x: message.x + message.width + 12
        width: root.action_width
        height: 44

        Rectangle {
            objectName: "toastActionButton"
            x: 0
            y: 6
            width: parent.width
            height: 32
            radius: 7
            // A keyboard stop while the notice shows its action; Space or Enter runs it.
            enabled: App.toast_visible && root.has_action
            activeFocusOnTab: true
            Keys.onPressed: (event) => Activation.handle(event, App.toast_action_clicked)
            Accessible.role: Accessible.Button
            Accessible.name: App.toast_action_text
            Accessible.focusable: true
            Accessible.onPressAction: if (App.toast_visible && root.has_action) App.toast_action_clicked()
            color: action_touch.containsMouse || activeFocus
                   ? (Theme.dark ? Theme.alpha("#14171c", 0.14) : Theme.alpha("#ffffff", 0.14))
                   : "transparent"

            Text {
                id: action_label
                objectName: "toastActionLabel"
                x: 12
                width: Math.ceil(implicitWidth)
                height: 32
                text: App.toast_action_text
                textFormat: Text.PlainText
                verticalAlignment: Text.AlignVCenter
                font.family: Theme.font_family
                font.pixelSize: 13
                font.weight: Font.DemiBold
                color: {
                    const list = Theme.dark ? Theme.accent_choices_light : Theme.accent_choices_dark
                    const i = Theme.accent_index
                    return i >= 0 && i < list.length ? list[i] : "transparent"
                }
                // The button says it; its caption adds nothing.
                Accessible.ignored: true
            }

            FocusRing {
                target_radius: 7
                border.color: action_label.color
            }

            MouseArea {
                id: action_touch
                objectName: "toastActionTouch"
                anchors.fill: parent
                // Not while the notice hides: a fading button must not run an action.
                enabled: App.toast_visible && root.has_action
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: App.toast_action_clicked()
            }
        }
    }
}
