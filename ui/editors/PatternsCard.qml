import QtQuick
import QtQuick.Controls.Basic
import Tavolin
import Tavolin.Backend

// The patterns card: header (title, count badge, hint, All orders, Add pattern), the list of
// pattern rows, a divider and the options row. Its height follows the number of patterns: 40 px
// a row up to four and a half rows, then the list scrolls.
Rectangle {
    id: card

    readonly property int pattern_count: App.patterns ? App.patterns.count : 0
    // The most the list may take: the edit column gives less in a low window, so that the group
    // cards keep room for several lines of keywords.
    property real list_room: 180
    // 40 px a row up to four and a half rows; in a low window at most list_room, cut half-way
    // through a row so the list shows at a glance that it scrolls.
    readonly property real list_height: {
        const full = Math.min(40 * pattern_count, 180)
        if (full <= list_room) return full
        return Math.min(full, Math.max(60, 40 * Math.floor((list_room - 20) / 40) + 20))
    }
    readonly property bool list_scrolls: 40 * pattern_count > list_height
    readonly property alias pattern_list: list
    readonly property alias options_panel: options
    property int last_pattern_count: 0

    signal chip_menu_requested(Item chip)
    signal insert_popup_requested(Item row)

    height: list_height + 123
    radius: 12
    color: Theme.panel
    border.width: 1
    border.color: Theme.border

    // A single new pattern is scrolled into view at the bottom; several new ones (an opened work,
    // all orders) show the first row. Runs after the rows exist.
    // The row of a pattern, or null.
    function row_at(index) {
        return rows.itemAt(index)
    }

    function keep_new_pattern_in_view() {
        const n = pattern_count
        if (n === last_pattern_count + 1)
            list.contentY = -Math.min(list.height - n * 40, 0)
        else if (n > last_pattern_count + 1)
            list.contentY = 0
        last_pattern_count = n
    }
    onPattern_countChanged: Qt.callLater(keep_new_pattern_in_view)
    Component.onCompleted: last_pattern_count = pattern_count

    Item {
        id: header
        x: 14; y: 12
        width: card.width - 28
        height: 32

        Text {
            id: title
            objectName: "patternsTitle"
            width: Math.ceil(implicitWidth)
            height: 32
            text: qsTr("조합 패턴")
            font.family: Theme.font_family
            font.pixelSize: 15
            font.weight: Font.Bold
            color: Theme.text
            verticalAlignment: Text.AlignVCenter
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        Loader {
            id: badge
            objectName: "patternCountBadge"
            // From the fifth pattern on, or sooner when a low window shortens the list.
            active: card.pattern_count > 4 || card.list_scrolls
            visible: active
            x: title.width + 6
            y: 5
            // No size of its own: a Loader with a set width forces it onto the pill, and at load
            // time that would be 0. The Loader takes the pill's size instead.
            sourceComponent: Rectangle {
                objectName: "patternCountPill"
                implicitWidth: Math.ceil(badgeText.implicitWidth) + 16
                implicitHeight: 22
                radius: 11
                color: Theme.accent_soft
                Text {
                    id: badgeText
                    objectName: "patternCountBadgeText"
                    anchors.centerIn: parent
                    text: Placeholders.fill(qsTr("{}개 · 스크롤"), String(card.pattern_count))
                    font.family: Theme.font_family
                    font.pointSize: Theme.pt(11.5)
                    font.weight: Font.DemiBold
                    color: Theme.accent
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
        }

        Text {
            id: hint
            objectName: "patternsHint"
            x: (badge.item ? badge.x + (badge.item as Item).width : title.width) + 6
            width: Math.max(0, allOrders.x - 6 - x)
            // With room for no more than a letter or two (a narrow window in Japanese), a lone
            // "…" says nothing: the hint steps aside.
            visible: width >= 40 || !truncated
            Accessible.ignored: !visible
            height: 32
            text: qsTr("칩을 눌러 순서를 바꾸고, + 로 그룹이나 고정 문구를 넣어요")
            font.family: Theme.font_family
            font.pixelSize: 12
            color: Theme.text_faint
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        ToolButton {
            id: allOrders
            objectName: "allOrdersButton"
            x: addPattern.x - 6 - width
            width: Math.max(28, implicitWidth)
            height: 32
            compact: true
            glyph: Icons.shuffle
            label: qsTr("모든 순서")
            onClicked: App.make_all_orders()
        }
        ToolButton {
            id: addPattern
            objectName: "addPatternButton"
            x: header.width - width
            width: Math.max(28, implicitWidth)
            height: 32
            compact: true
            glyph: Icons.add
            label: qsTr("패턴 추가")
            onClicked: App.add_pattern()
        }
    }

    Flickable {
        id: list
        objectName: "patternList"
        x: 14; y: 50
        width: Math.max(card.width - 28, 50)
        height: card.list_height
        contentWidth: width
        contentHeight: 40 * rows.count
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        flickableDirection: Flickable.VerticalFlick
        // Like the group strip's: shown while the pointer is over the list or it scrolls, a thin
        // thumb at the rows' right edge.
        ScrollBar.vertical: ScrollBar {
            id: listBar
            objectName: "patternListScrollBar"
            parent: list
            x: list.width - width
            y: 0
            width: 8
            height: list.height
            padding: 2
            policy: ScrollBar.AsNeeded
            readonly property bool shown: size < 1 && (listHover.hovered || active || pressed || hovered)
            contentItem: Rectangle {
                objectName: "patternListScrollThumb"
                implicitWidth: 4
                radius: 2
                color: Theme.text_faint
                opacity: listBar.shown ? (listBar.pressed || listBar.hovered ? 0.8 : 0.5) : 0
                Behavior on opacity { NumberAnimation { duration: 150 } }
            }
            background: Item {}
        }
        HoverHandler { id: listHover }

        Column {
            width: list.width
            Repeater {
                id: rows
                objectName: "patternRepeater"
                model: App.patterns
                delegate: PatternRow {
                    id: patternRow
                    required property var model
                    width: list.width
                    pattern_row: model
                    pattern_index: model.index
                    can_delete: card.pattern_count >= 2
                    pattern_list: list
                    onShow_menu: card.insert_popup_requested(patternRow)
                    onOpen_chip_menu: (chip) => card.chip_menu_requested(chip)
                    onInsert_group: (pattern, group_id) => App.add_group_to_pattern(pattern, group_id)
                    onInsert_text: (pattern, text) => App.add_text_to_pattern(pattern, text)
                    onToken_action: (pattern, token, action) => App.edit_pattern_token(pattern, token, action)
                    onDelete_pattern_requested: (pattern) => App.delete_pattern(pattern)
                }
            }
        }
    }

    Rectangle {
        id: divider
        x: 14
        y: 56 + card.list_height + 6
        width: card.width - 28
        height: 1
        color: Theme.border
    }

    OptionsPanel {
        id: options
        objectName: "optionsPanel"
        x: 14
        y: 75 + card.list_height
        width: card.width - 28
    }
}
