import QtQuick
import QtQuick.Controls.Basic
import Tavolin
import "../globals/activation.js" as Activation

// The editor line of one pattern: colour dot, the chips with the plus button in a sideways
// scrolling strip, the Auto badge, the number of combinations and the delete button. The row
// keeps no pattern data; every edit leaves through a callback with the row's index at that moment.
Item {
    id: row

    // The pattern's row: count_text, chips (a model of label, color, is_group), auto.
    property var pattern_row
    property int pattern_index: 0
    property bool can_delete: false
    // The pattern list around the row, which the wheel scrolls also over the chips.
    property Flickable pattern_list: null

    readonly property bool is_auto: pattern_row ? pattern_row.auto === true : false
    readonly property string count_text: pattern_row ? pattern_row.count_text : ""
    readonly property var chips: pattern_row ? pattern_row.chips : null
    readonly property int chip_count: chips ? chips.count : 0
    // The pointer anywhere over the row, also on a chip or a button, which take the hover of
    // what lies under them.
    readonly property bool hovered: rowHover.hovered || plusArea.containsMouse || deleteArea.containsMouse
                                    || chips_hovered
    readonly property bool chips_hovered: {
        for (let i = 0; i < chipRepeater.count; ++i) {
            const chip = chipRepeater.itemAt(i)
            if (chip && chip.hovered) return true
        }
        return false
    }
    readonly property alias plus_button: plusButton
    readonly property alias delete_button: deleteButton
    readonly property alias chip_strip: strip
    // Where the plus button's left edge is in the row, following the strip's scrolling.
    readonly property real plus_x: strip.x + plusButton.x - strip.contentX

    signal show_menu()
    signal insert_group(int pattern, int group_id)
    signal insert_text(int pattern, string text)
    signal token_action(int pattern, int token, int action)
    signal delete_clicked()
    signal delete_pattern_requested(int pattern)
    signal open_chip_menu(Item chip)

    onDelete_clicked: row.delete_pattern_requested(row.pattern_index)

    height: 40
    implicitHeight: 40

    Rectangle {
        id: background
        anchors.fill: parent
        radius: 8
        color: row.hovered ? Theme.hover_subtle : "transparent"
        HoverHandler { id: rowHover }
    }

    Rectangle {
        id: dot
        x: 8; y: 16
        width: 8; height: 8
        radius: 4
        color: Theme.pattern_color(row.pattern_index)
    }

    Flickable {
        id: strip
        objectName: "chipStrip"
        x: 8 + 8 + 10
        width: Math.max(0, (badgeLoader.active ? badgeLoader.x : countLabel.x) - 10 - x)
        height: 40
        clip: true
        contentWidth: Math.max(chipRow.implicitWidth, width)
        contentHeight: 40
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds

        SidewaysWheel { flickable: strip; outer: row.pattern_list }

        Row {
            id: chipRow
            y: 6
            spacing: 6
            height: 28

            Repeater {
                id: chipRepeater
                objectName: "chipRepeater"
                model: row.chips
                delegate: PatternChip {
                    id: chipDelegate
                    required property var model
                    objectName: "patternChip"
                    chip_item: model
                    index: model.index
                    chip_count: row.chip_count
                    onOpen_menu: row.open_chip_menu(chipDelegate)
                    onChip_action: (action) => row.token_action(row.pattern_index, chipDelegate.index, action)
                }
            }

            Rectangle {
                id: plusButton
                objectName: "patternPlusButton"
                width: Math.max(28, Math.ceil(plusGlyph.implicitWidth))
                height: 28
                radius: 8
                color: plusArea.pressed ? Theme.darker(Theme.hover, 0.06)
                                        : plusArea.containsMouse ? Theme.hover : "transparent"
                Behavior on color { enabled: Theme.transitions; ColorAnimation { duration: 110; easing.type: Easing.Linear } }

                IconText {
                    id: plusGlyph
                    anchors.centerIn: parent
                    height: 28
                    icon: Icons.add
                    size: 12
                    color: Theme.text_muted
                }
                MouseArea {
                    id: plusArea
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onClicked: row.show_menu()
                }
                activeFocusOnTab: true
                Keys.onPressed: (event) => Activation.handle(event, row.show_menu)
                FocusRing { target_radius: plusButton.radius }
                Accessible.role: Accessible.Button
                Accessible.focusable: true
                Accessible.name: Placeholders.fill(qsTr("패턴 {}에 넣기"), String(row.pattern_index + 1))
                Accessible.onPressAction: row.show_menu()
            }
        }
    }

    Loader {
        id: badgeLoader
        objectName: "patternAutoBadge"
        active: row.is_auto
        visible: active
        x: countLabel.x - 10 - width
        y: 10
        width: active && item ? (item as Item).implicitWidth : 0
        height: 20
        sourceComponent: Rectangle {
            implicitWidth: Math.ceil(autoText.implicitWidth) + 16
            height: 20
            objectName: "patternAutoPill"
            radius: 10
            // A hovered row takes the pill's own colour, so the pill steps up a shade with it.
            color: row.hovered ? Theme.hover : Theme.hover_subtle
            Text {
                id: autoText
                x: 8
                height: 20
                text: qsTr("자동")
                font.family: Theme.font_family
                font.pixelSize: 11
                color: Theme.text_faint
                verticalAlignment: Text.AlignVCenter
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
    }

    Text {
        id: countLabel
        objectName: "patternCountText"
        x: deleteButton.x - 10 - width
        width: Math.max(64, Math.ceil(implicitWidth))
        height: 40
        text: "× " + row.count_text
        font.family: Theme.font_family
        font.pixelSize: 13
        font.weight: Font.DemiBold
        color: Theme.text
        horizontalAlignment: Text.AlignRight
        verticalAlignment: Text.AlignVCenter
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    Rectangle {
        id: deleteButton
        objectName: "patternDeleteButton"
        x: row.width - 4 - width
        width: Math.max(28, Math.ceil(deleteGlyph.implicitWidth))
        height: 40
        radius: 8
        enabled: row.can_delete
        opacity: !row.can_delete ? 0 : (row.hovered || deleteArea.containsMouse || activeFocus ? 1 : 0.35)
        color: deleteArea.pressed ? Theme.darker(Theme.hover, 0.06)
                                  : deleteArea.containsMouse ? Theme.hover : "transparent"
        Behavior on color { enabled: Theme.transitions; ColorAnimation { duration: 110; easing.type: Easing.Linear } }

        IconText {
            id: deleteGlyph
            anchors.centerIn: parent
            height: 40
            icon: Icons.close
            size: 12
            color: Theme.text_muted
        }
        MouseArea {
            id: deleteArea
            anchors.fill: parent
            enabled: row.can_delete
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: row.delete_clicked()
        }
        // A stop only while it can delete: a disabled item takes no focus.
        activeFocusOnTab: true
        Keys.onPressed: (event) => Activation.handle(event, row.delete_clicked)
        FocusRing { target_radius: deleteButton.radius }
        Accessible.role: Accessible.Button
        Accessible.focusable: true
        Accessible.name: Placeholders.fill(qsTr("패턴 {} 삭제"), String(row.pattern_index + 1))
        Accessible.onPressAction: if (row.can_delete) row.delete_clicked()
    }
}
