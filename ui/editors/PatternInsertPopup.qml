import QtQuick
import QtQuick.Controls.Basic
import Tavolin

// What the plus button of a pattern row offers: one entry per group, then the fixed-text entry,
// which turns the popup into the fixed-text form. The popup sits above the row with its left edge
// over the plus button, and keeps its bottom edge there when the form makes it taller.
PanelPopup {
    id: popup

    // The row that opened the popup; it closes when the row goes away.
    property PatternRow row
    // The groups to offer (the window's groups model).
    property var group_list
    property bool fixed_text_mode: false
    // The row's top edge and the popup's left edge, in the popup's parent, taken when it opens.
    property real anchor_x: 0
    property real anchor_y: 0

    // The right end the popup must not pass (the row's end, in the popup's parent).
    property real anchor_right: Infinity
    // The room above the row, from the top of the window: the group list scrolls rather than
    // the popup running up over the window's edge and down over its own "+".
    readonly property real room_above: parent ? parent.mapToItem(null, 0, anchor_y).y - 6 - 8
                                              : Infinity
    // The widest entry (with the scroll bar's room while the list scrolls), set by the menu.
    property real menu_need: 212
    // The menu is as wide as its widest entry, from 212 up to the edit column's width: a
    // group's name is not shortened while it fits the column.
    readonly property real entries_width: Math.max(212, Math.min(menu_need, (parent ? parent.width : 480) - 8))

    width: fixed_text_mode ? 220 : entries_width + 8
    height: (fixed_text_mode ? formLoader.implicitHeight : menuLoader.implicitHeight) + 8
    x: Math.min(anchor_x, anchor_right - width)
    y: anchor_y - 6 - height

    onRowChanged: if (!row) close()
    access_name: row ? row.plus_button.Accessible.name : ""

    // A group entry: append the group to the row's pattern, then close.
    function insert_group(group_id) {
        if (row)
            row.insert_group(row.pattern_index, group_id)
        close()
    }
    // The form's Insert and Enter: a non-empty text goes to the row as typed; the popup closes.
    function insert_text(text) {
        if (row && text !== "")
            row.insert_text(row.pattern_index, text)
        // Closed before the form goes, so the focus it holds returns to the plus button.
        close()
        fixed_text_mode = false
    }
    function cancel() {
        close()
        fixed_text_mode = false
    }

    contentItem: Item {
        Loader {
            id: menuLoader
            x: 4; y: 4
            width: popup.entries_width
            active: !popup.fixed_text_mode
            visible: active
            sourceComponent: Column {
                id: menuColumn
                width: popup.entries_width

                readonly property real widest_entry: {
                    let widest = 0
                    for (let i = 0; i < groupRepeater.count; ++i) {
                        const entry = groupRepeater.itemAt(i)
                        if (entry) widest = Math.max(widest, Math.ceil(entry.implicitWidth))
                    }
                    return Math.max(widest, Math.ceil(fixedTextEntry.implicitWidth))
                }
                Binding {
                    target: popup
                    property: "menu_need"
                    value: menuColumn.widest_entry + (groupList.interactive ? 12 : 0)
                }

                Text {
                    x: 10
                    width: parent.width - 10
                    height: 26
                    text: qsTr("그룹 넣기")
                    font.family: Theme.font_family
                    font.pointSize: Theme.pt(11.5)
                    color: Theme.text_faint
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                Flickable {
                    id: groupList
                    objectName: "insertGroupList"
                    readonly property real room: popup.room_above - 8 - 26 - 9 - 32
                    // Cut half-way through an entry when it scrolls, so it shows that it does.
                    readonly property real fitted: Math.max(48, 32 * Math.floor((room - 16) / 32) + 16)
                    width: parent.width
                    height: Math.min(contentHeight, fitted)
                    contentWidth: width
                    contentHeight: groupColumn.height
                    interactive: contentHeight > height
                    boundsBehavior: Flickable.StopAtBounds
                    clip: true

                    Column {
                        id: groupColumn
                        width: groupList.width
                        Repeater {
                            id: groupRepeater
                            objectName: "insertGroupRepeater"
                            model: popup.group_list
                            delegate: MenuRow {
                                required property var model
                                objectName: "insertGroupEntry"
                                width: groupColumn.width - (groupList.interactive ? 12 : 0)
                                show_dot: true
                                dot_color: Theme.group_color(model.color)
                                title: model.name
                                subtitle: Placeholders.fill(qsTr("{}개"), String(model.count))
                                onClicked: popup.insert_group(model.id)
                            }
                        }
                    }

                    ResultsScrollBar {
                        objectName: "insertGroupScrollBar"
                        parent: groupList
                        x: groupList.width - width
                        width: 10
                        height: groupList.height
                        visible: groupList.interactive
                        position: groupList.contentY
                        max_position: Math.max(0, groupList.contentHeight - groupList.height)
                        page: groupList.height
                        content: groupList.contentHeight
                        onMoved: (value) => groupList.contentY = Math.max(0, Math.min(max_position, value))
                    }
                }
                Item {
                    width: parent.width
                    height: 9
                    Rectangle { y: 4; width: parent.width; height: 1; color: Theme.border }
                }
                MenuRow {
                    id: fixedTextEntry
                    objectName: "insertFixedTextEntry"
                    width: parent.width
                    icon: Icons.rename
                    title: qsTr("고정 문구 넣기")
                    subtitle: qsTr("예: 잘하는 곳")
                    onClicked: popup.fixed_text_mode = true
                }
            }
        }
        Loader {
            id: formLoader
            x: 4; y: 4
            width: 212
            active: popup.fixed_text_mode
            visible: active
            sourceComponent: FixedTextDialog {
                width: 212
                onInsert: (text) => popup.insert_text(text)
                onCancel: popup.cancel()
            }
        }
    }
}
