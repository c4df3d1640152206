import QtQuick
import QtQuick.Controls.Basic
import Tavolin
import Tavolin.Backend

// The left column: the keyword groups (header and the sideways strip of cards), the patterns card
// with the options row. It also opens the column's popups: they hang on the column, not on the
// cards and rows that a model reset destroys, and each kind exists at most once.
Item {
    id: root

    readonly property alias group_strip: groupsArea
    readonly property alias patterns_card: patternsCard

    property EditorPopup group_menu: null
    property EditorPopup chip_menu: null
    property EditorPopup insert_popup: null

    function open_group_menu(card) {
        if (group_menu)
            group_menu.close()
        const at = card.mapToItem(root, -54, 44)
        group_menu = groupMenuComponent.createObject(root, { card: card, x: at.x, y: at.y })
        group_menu.open()
    }

    function open_chip_menu(chip) {
        if (chip_menu)
            chip_menu.close()
        const at = chip.mapToItem(root, 0, 0)
        const menu = chipMenuComponent.createObject(root, { chip: chip, x: at.x })
        // Its bottom edge stays 6 px above the chip whatever entries it shows.
        menu.y = Qt.binding(() => at.y - 6 - menu.height)
        chip_menu = menu
        menu.open()
    }

    function open_insert_popup(row) {
        if (insert_popup)
            insert_popup.close()
        const at = row.mapToItem(root, 0, 0)
        insert_popup = insertPopupComponent.createObject(root, {
            row: row,
            group_list: App.groups,
            anchor_x: at.x + Math.min(row.plus_x, row.width - 228),
            anchor_y: at.y
        })
        insert_popup.open()
    }

    Component {
        id: groupMenuComponent
        GroupCardMenu { group_count: App.groups.count }
    }
    Component {
        id: chipMenuComponent
        PatternChipMenu {}
    }
    Component {
        id: insertPopupComponent
        PatternInsertPopup {}
    }

    GroupsHeaderRow {
        id: groupsHeader
        objectName: "groupsHeader"
        x: 0; y: 0
        width: root.width
    }

    ScrollView {
        id: groupsArea
        objectName: "groupCardsArea"
        x: 0
        y: 34 + 14
        width: root.width
        // Grows and shrinks with the window; a card never gets shorter than its 96 px minimum.
        height: Math.max(96 + 10, root.height - 34 - 14 - 14 - patternsCard.height)
        contentWidth: Math.max(strip.implicitWidth, width)
        contentHeight: height
        clip: true
        ScrollBar.vertical.policy: ScrollBar.AlwaysOff

        SidewaysWheel { flickable: groupsArea.contentItem }

        Row {
            id: strip
            objectName: "groupCardStrip"
            spacing: 12
            height: groupsArea.height

            Repeater {
                id: groupRepeater
                objectName: "groupRepeater"
                model: App.groups
                delegate: GroupCard {
                    id: card
                    group: model
                    index: model.index
                    height: strip.height - 10
                    onShow_menu: root.open_group_menu(card)
                    onRename_committed: (group_id, name) => App.rename_group(group_id, name)
                    onText_edited: (group_id, text) => App.group_text_edited(group_id, text)
                    onClear_requested: (group_id) => App.clear_group(group_id)
                    onDelete_requested: (group_id) => App.delete_group(group_id)
                    onTidy_requested: (group_id) => App.tidy_group(group_id)
                    onOptional_toggled: (group_id) => App.toggle_group_optional(group_id)
                }
            }

            AddGroupTile {
                objectName: "addGroupTile"
                height: strip.height - 10
            }
        }
    }

    PatternsCard {
        id: patternsCard
        objectName: "patternsCard"
        x: 0
        y: groupsArea.y + groupsArea.height + 14
        width: root.width
        onChip_menu_requested: (chip) => root.open_chip_menu(chip)
        onInsert_popup_requested: (row) => root.open_insert_popup(row)
    }
}
