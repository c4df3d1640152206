import QtQuick
import QtQuick.Controls.Basic
import Tavolin

// What the plus button of a pattern row offers: one entry per group, then the fixed-text entry,
// which turns the popup into the fixed-text form. The popup sits above the row with its left edge
// over the plus button, and keeps its bottom edge there when the form makes it taller.
EditorPopup {
    id: popup

    // The row that opened the popup; it closes when the row goes away.
    property Item row
    // The groups to offer (the window's groups model).
    property var group_list
    property bool fixed_text_mode: false
    // The row's top edge and the popup's left edge, in the popup's parent, taken when it opens.
    property real anchor_x: 0
    property real anchor_y: 0

    width: 220
    height: (fixed_text_mode ? formLoader.implicitHeight : menuLoader.implicitHeight) + 8
    x: anchor_x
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
        fixed_text_mode = false
        close()
    }
    function cancel() {
        fixed_text_mode = false
        close()
    }

    contentItem: Item {
        Loader {
            id: menuLoader
            x: 4; y: 4
            width: 212
            active: !popup.fixed_text_mode
            visible: active
            sourceComponent: Column {
                width: 212

                Text {
                    x: 10
                    width: 202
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
                Repeater {
                    objectName: "insertGroupRepeater"
                    model: popup.group_list
                    delegate: MenuRow {
                        objectName: "insertGroupEntry"
                        width: 212
                        show_dot: true
                        dot_color: Theme.group_color(model.color)
                        title: model.name
                        subtitle: qsTr("{}개").replace("{}", () => String(model.count))
                        onClicked: popup.insert_group(model.id)
                    }
                }
                Item {
                    width: 212
                    height: 9
                    Rectangle { y: 4; width: 212; height: 1; color: Theme.border }
                }
                MenuRow {
                    objectName: "insertFixedTextEntry"
                    width: 212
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
