import QtQuick
import QtQuick.Controls.Basic
import Tavolin
import "../globals/activation.js" as Activation

// The editor of one keyword group: colour dot, name, keyword count and menu button; the keywords
// area; the optional badge. The card only reports what the user does; the controller changes the
// work and sends the group's row back.
Rectangle {
    id: card

    // The group's row: name, text, color, count, id, optional.
    property var group
    property int index: 0

    readonly property int groupId: group ? group.id : 0
    readonly property bool isOptional: group ? group.optional : false
    readonly property int keywordCount: group ? group.count : 0
    readonly property string countText: Placeholders.fill(qsTr("{}개"), String(keywordCount))
    readonly property string badgeText: isOptional ? qsTr("옵션 · 빈 값 포함") : qsTr("옵션 그룹")
    readonly property string menuLabel: Placeholders.fill(qsTr("{} 메뉴"), (group ? group.name : ""))
    readonly property bool editing: nameField.activeFocus || keywordsArea.activeFocus
    readonly property alias nameField: nameField
    readonly property alias keywordsArea: keywordsArea
    readonly property alias menuButton: menuButton
    readonly property alias optionalBadge: badge

    signal show_menu()
    signal rename_committed(int group_id, string name)
    signal text_edited(int group_id, int position, int removed, string inserted, int utf8_position, int utf8_removed)
    signal undo_requested(int group_id)
    signal clear_requested(int group_id)
    signal delete_requested(int group_id)
    signal tidy_requested(int group_id)
    signal optional_toggled(int group_id)

    // The menu's rename entry: the name is selected so that typing replaces it.
    function focus_name() {
        nameField.forceActiveFocus(Qt.OtherFocusReason)
        nameField.selectAll()
    }

    width: 214
    implicitWidth: 214
    implicitHeight: 96
    radius: 12
    color: Theme.panel
    border.width: 1
    border.color: editing ? Theme.alpha(Theme.group_color(group ? group.color : 0), 0.75)
                          : Theme.border
    Behavior on border.color { enabled: Theme.transitions; ColorAnimation { duration: 150; easing.type: Easing.Linear } }

    Item {
        id: header
        x: 12; y: 10
        width: 190; height: 30

        // The card's dot is 10 px, larger than the shared 8 px ColorDot.
        Rectangle {
            id: dot
            x: 0; y: 10
            width: 10; height: 10
            radius: 5
            color: Theme.group_color(card.group ? card.group.color : 0)
        }

        OneLineInput {
            id: nameField
            objectName: "groupNameField"
            x: 18
            width: Math.max(0, countLabel.x - 8 - x)
            height: 30
            clip: true
            font.family: Theme.font_family
            font.pixelSize: 14
            font.weight: Font.DemiBold
            text_color: Theme.text
            selectedTextColor: Theme.text
            selectionColor: Theme.alpha(Theme.accent, 0.3)
            cursorDelegate: Rectangle { width: 1; color: Theme.text; visible: nameField.cursorVisible }
            verticalAlignment: TextInput.AlignVCenter
            selectByMouse: true
            activeFocusOnTab: true
            text: card.group ? card.group.name : ""
            Accessible.role: Accessible.EditableText
            // The card's two fields both carry the group's name; each says which field it is.
            Accessible.name: Placeholders.fill(qsTr("{}, 그룹 이름"), text)
            Accessible.editable: true
            Accessible.readOnly: false
            // Whether the user has changed the name here; from then on the field keeps what was
            // typed, since the controller stores the name without sending the row back.
            property bool user_owned: false

            // Every change that is not the row's name arriving is the user's: typing, the context
            // menu, an input method or an assistive tool setting the value.
            // Unfocused, a long name shows its beginning, not its end.
            onActiveFocusChanged: if (!activeFocus) cursorPosition = 0
            onTextChanged: {
                if (!activeFocus) cursorPosition = 0
                if (!user_owned) {
                    if (text === (card.group ? card.group.name : ""))
                        return
                    user_owned = true
                    text = text
                }
                card.rename_committed(card.groupId, text)
            }
            TextInputContextMenu { target: nameField }
        }

        Text {
            id: countLabel
            objectName: "groupCountLabel"
            x: menuButton.x - 8 - width
            height: 30
            width: Math.ceil(implicitWidth)
            text: card.countText
            font.family: Theme.font_family
            font.pixelSize: 12
            color: card.keywordCount <= 0 ? Theme.text_faint : Theme.text_muted
            verticalAlignment: Text.AlignVCenter
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        Rectangle {
            id: menuButton
            objectName: "groupMenuButton"
            x: header.width - width
            width: Math.max(28, Math.ceil(menuGlyph.implicitWidth))
            height: 30
            radius: 8
            color: menuArea.pressed ? Theme.darker(Theme.hover, 0.06)
                                    : menuArea.containsMouse ? Theme.hover : "transparent"
            Behavior on color { enabled: Theme.transitions; ColorAnimation { duration: 110; easing.type: Easing.Linear } }

            IconText {
                id: menuGlyph
                anchors.centerIn: parent
                height: 30
                icon: Icons.more
                size: 12
                color: Theme.text_muted
            }
            MouseArea {
                id: menuArea
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: card.show_menu()
            }
            activeFocusOnTab: true
            Keys.onPressed: (event) => Activation.handle(event, card.show_menu)
            FocusRing { target_radius: menuButton.radius }
            Accessible.role: Accessible.Button
            Accessible.name: card.menuLabel
            Accessible.focusable: true
            Accessible.onPressAction: card.show_menu()
        }
    }

    Rectangle {
        id: keywordsFrame
        x: 12; y: 48
        width: 190
        height: Math.max(0, card.height - 48 - 8 - 28 - 12)
        radius: 8
        color: Theme.surface_sunken
        border.width: 1
        border.color: keywordsArea.activeFocus ? Theme.accent : Theme.input_border
        Behavior on border.color { enabled: Theme.transitions; ColorAnimation { duration: 120; easing.type: Easing.Linear } }

        // The editor is the viewport: it lays out and paints only the lines in view, so drawing
        // after a key costs the same in a group of ten lines and of a million. The scroll bars
        // follow it.
        KeywordEditor {
            id: keywordsArea
            objectName: "groupKeywordsArea"
            property bool loaded: false

            anchors.fill: parent
            anchors.margins: 1
            font.family: Theme.font_family
            font.pointSize: Theme.pt(13.5)
            color: Theme.text
            selectedTextColor: Theme.text
            selectionColor: Theme.alpha(Theme.accent, 0.3)
            placeholderText: qsTr("한 줄에 하나씩 입력")
            placeholderTextColor: Theme.text_faint
            leftPadding: 8; rightPadding: 8; topPadding: 6; bottomPadding: 6
            cornerRadius: keywordsFrame.radius - anchors.margins
            activeFocusOnTab: true
            Accessible.role: Accessible.EditableText
            Accessible.name: Placeholders.fill(qsTr("{}, 키워드"), card.group ? card.group.name : "")
            Accessible.description: placeholderText
            Accessible.editable: true
            Accessible.multiLine: true
            Accessible.focusable: true

            // The editor owns its text from creation on; it reports every change after the first
            // load (typing, paste, cut, undo, an input method, an assistive tool setting the value)
            // as the edit alone, never the whole text: the program applies it where it falls (see
            // the README's Threads).
            onTextEdited: (position, removed, inserted, utf8Position, utf8Removed) => {
                if (loaded) card.text_edited(card.groupId, position, removed, inserted, utf8Position, utf8Removed)
            }

            // Nothing of its own left to undo: a table pasted here was split into groups and the
            // card made anew; the program takes the split back.
            onUndoBeyondHistory: if (loaded) card.undo_requested(card.groupId)
            onContextMenuRequested: (position) => keywordsMenu.openAt(position.x, position.y)
            TextInputContextMenu { id: keywordsMenu; target: keywordsArea }
        }

        ScrollBar {
            id: keywordsVerticalBar
            objectName: "groupKeywordsVerticalBar"
            orientation: Qt.Vertical
            x: keywordsFrame.width - 1 - width
            y: 1
            height: keywordsFrame.height - 2
            size: keywordsArea.height / Math.max(1, keywordsArea.contentHeight)
            position: keywordsArea.contentY / Math.max(1, keywordsArea.contentHeight)
            active: hovered || pressed || keywordsArea.moving
            policy: size < 1 ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff
            // Dragged or clicked: the editor follows; the binding above brings the bar back.
            onPositionChanged: keywordsArea.contentY = position * keywordsArea.contentHeight
        }
        ScrollBar {
            id: keywordsHorizontalBar
            objectName: "groupKeywordsHorizontalBar"
            orientation: Qt.Horizontal
            x: 1
            y: keywordsFrame.height - 1 - height
            width: keywordsFrame.width - 2
            size: keywordsArea.width / Math.max(1, keywordsArea.contentWidth)
            position: keywordsArea.contentX / Math.max(1, keywordsArea.contentWidth)
            active: hovered || pressed || keywordsArea.moving
            policy: size < 1 ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff
            onPositionChanged: keywordsArea.contentX = position * keywordsArea.contentWidth
        }
    }

    Rectangle {
        id: badge
        objectName: "groupOptionalBadge"
        x: 12
        y: card.height - 12 - 28
        height: 28
        width: row.implicitWidth
        radius: 14
        border.width: 1
        color: card.isOptional ? Theme.accent_soft : badgeArea.containsMouse ? Theme.hover : Theme.panel
        border.color: card.isOptional ? Theme.alpha(Theme.accent, 0.45) : Theme.border
        Behavior on color { enabled: Theme.transitions; ColorAnimation { duration: 120; easing.type: Easing.Linear } }
        Behavior on border.color { enabled: Theme.transitions; ColorAnimation { duration: 120; easing.type: Easing.Linear } }

        Row {
            id: row
            leftPadding: 11
            rightPadding: 12
            spacing: 5
            height: 28
            Loader {
                active: card.isOptional
                visible: active
                height: 28
                sourceComponent: IconText {
                    height: 28
                    icon: Icons.check
                    size: 11
                    color: Theme.accent
                }
            }
            Text {
                id: badgeLabel
                height: 28
                text: card.badgeText
                font.family: Theme.font_family
                font.pointSize: Theme.pt(12.5)
                font.weight: card.isOptional ? Font.DemiBold : Font.Normal
                color: card.isOptional ? Theme.accent : Theme.text_muted
                verticalAlignment: Text.AlignVCenter
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
        MouseArea {
            id: badgeArea
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: card.optional_toggled(card.groupId)
        }
        activeFocusOnTab: true
        Keys.onPressed: (event) => Activation.handle(event, () => card.optional_toggled(card.groupId))
        FocusRing { target_radius: badge.radius }
        Accessible.role: Accessible.CheckBox
        Accessible.focusable: true
        // Named by the words shown on it, so a screen reader says what the box switches.
        Accessible.name: card.badgeText
        Accessible.checkable: true
        Accessible.checked: card.isOptional
        Accessible.onPressAction: card.optional_toggled(card.groupId)
        Accessible.onToggleAction: card.optional_toggled(card.groupId)
    }

    Component.onCompleted: {
        keywordsArea.text = group ? group.text : ""
        keywordsArea.cursorPosition = 0
        keywordsArea.loaded = true
    }
}
