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

    property PanelPopup group_menu: null
    property PanelPopup chip_menu: null
    property PanelPopup insert_popup: null

    function open_group_menu(card) {
        if (group_menu)
            group_menu.close()
        const at = card.mapToItem(root, -54, 44)
        // The card's action may rebuild the cards: the focus then goes to the card now in its place.
        const place = card.index
        group_menu = groupMenuComponent.createObject(root, {
            card: card,
            opener: card.menuButton,
            opener_after: () => {
                const now = groupRepeater.itemAt(Math.min(place, groupRepeater.count - 1))
                return now ? now.menuButton : null
            },
            x: at.x,
            y: at.y
        })
        group_menu.open()
    }

    function open_chip_menu(chip) {
        if (chip_menu)
            chip_menu.close()
        const at = chip.mapToItem(root, 0, 0)
        // Moving or removing the chip rebuilds its row: the focus then goes to the row's plus button.
        let row = chip.parent
        while (row && row.pattern_index === undefined) row = row.parent
        const pattern = row ? row.pattern_index : -1
        const menu = chipMenuComponent.createObject(root, {
            chip: chip,
            opener: chip,
            opener_after: () => root.plus_button_of(pattern),
            x: at.x
        })
        // Its bottom edge stays 6 px above the chip whatever entries it shows.
        menu.y = Qt.binding(() => at.y - 6 - menu.height)
        chip_menu = menu
        menu.open()
    }

    // Cards made anew while the user types in one (a table pasted there split into groups, or the
    // split taken back): the new card of the same group takes the keyboard back, the caret where
    // it was as far as the new text reaches, so the next key, Ctrl+Z included, goes on there.
    property int typing_group: -1
    property int typing_cursor: 0
    function note_typing_card() {
        for (let i = 0; i < groupRepeater.count; ++i) {
            const card = groupRepeater.itemAt(i)
            if (card && card.keywordsArea.activeFocus) {
                typing_group = card.groupId
                typing_cursor = card.keywordsArea.cursorPosition
            }
        }
    }
    function refocus_typing_card() {
        const id = typing_group
        typing_group = -1
        for (let i = 0; id >= 0 && i < groupRepeater.count; ++i) {
            const card = groupRepeater.itemAt(i)
            if (!card || card.groupId !== id || card.keywordsArea.activeFocus)
                continue
            card.keywordsArea.forceActiveFocus(Qt.OtherFocusReason)
            card.keywordsArea.cursorPosition = Math.min(typing_cursor, card.keywordsArea.length)
        }
    }
    Connections {
        target: App.groups
        function onModelAboutToBeReset() { root.note_typing_card() }
        function onRowsAboutToBeRemoved() { root.note_typing_card() }
        function onModelReset() { Qt.callLater(root.refocus_typing_card) }
        function onRowsRemoved() { Qt.callLater(root.refocus_typing_card) }
    }

    function plus_button_of(pattern) {
        const row = patternsCard.row_at(pattern)
        return row ? row.plus_button : null
    }

    function open_insert_popup(row) {
        if (insert_popup)
            insert_popup.close()
        // Inserting rebuilds the row: the focus then goes to the new row's plus button.
        const pattern = row.pattern_index
        const at = row.mapToItem(root, 0, 0)
        insert_popup = insertPopupComponent.createObject(root, {
            row: row,
            opener: row.plus_button,
            opener_after: () => root.plus_button_of(pattern),
            group_list: App.groups,
            anchor_x: at.x + row.plus_x,
            anchor_right: at.x + row.width - 8,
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
        // The strip's scroll bar, in the 10 px band under the cards: it shows while the pointer
        // is anywhere over the strip or the strip is being scrolled, so more cards to the side
        // are announced by more than a card cut at the edge.
        ScrollBar.horizontal: ScrollBar {
            id: stripBar
            objectName: "groupStripScrollBar"
            parent: groupsArea
            x: 0
            y: groupsArea.height - height
            width: groupsArea.width
            height: 10
            padding: 2
            policy: ScrollBar.AsNeeded
            readonly property bool shown: size < 1 && (stripHover.hovered || scrolledLately.running
                                                         || active || pressed || hovered)
            contentItem: Rectangle {
                objectName: "groupStripScrollThumb"
                implicitHeight: 6
                radius: 3
                color: Theme.text_faint
                opacity: stripBar.shown ? (stripBar.pressed || stripBar.hovered ? 0.8 : 0.5) : 0
                Behavior on opacity { NumberAnimation { duration: 150 } }
            }
            background: Item {}
        }

        HoverHandler { id: stripHover }
        // Any scroll (the wheel, a new card brought into view) shows the bar for a moment.
        Timer { id: scrolledLately; interval: 1200 }
        Connections {
            target: groupsArea.contentItem
            function onContentXChanged() { scrolledLately.restart() }
        }

        SidewaysWheel { flickable: groupsArea.contentItem as Flickable }

        // A group added to the work (the add tile, an import, a paste) is brought whole into
        // view, its menu button included; a whole new list (a work opened) starts at the left.
        function reveal_card(index) {
            const card = groupRepeater.itemAt(index)
            const view = groupsArea.contentItem as Flickable
            if (!card || !view) return
            // The strip places a new card only when it next lays out.
            strip.forceLayout()
            const margin = 4
            let x = view.contentX
            if (card.x + card.width + margin > x + view.width) x = card.x + card.width + margin - view.width
            if (card.x - margin < x) x = card.x - margin
            view.contentX = Math.max(0, Math.min(x, view.contentWidth - view.width))
        }
        Connections {
            target: App.groups
            function onRowsInserted(parent, first, last) { Qt.callLater(groupsArea.reveal_card, last) }
        }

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
                    required property var model
                    group: model
                    index: model.index
                    height: strip.height - 10
                    onShow_menu: root.open_group_menu(card)
                    onRename_committed: (group_id, name) => App.rename_group(group_id, name)
                    onText_edited: (group_id, position, removed, inserted, utf8_position, utf8_removed) =>
                        App.group_text_changed(group_id, position, removed, inserted, utf8_position, utf8_removed)
                    onUndo_requested: (group_id) => App.undo_in_group(group_id)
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
        // The group cards keep at least 200 px (the header, the spacings and the card's fixed
        // rows take 62 + 123); the pattern list gives way first.
        list_room: root.height - 62 - 123 - 200
        onChip_menu_requested: (chip) => root.open_chip_menu(chip)
        onInsert_popup_requested: (row) => root.open_insert_popup(row)
    }
}
