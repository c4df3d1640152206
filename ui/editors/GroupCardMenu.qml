import QtQuick
import QtQuick.Controls.Basic
import Tavolin

// The menu of one group card: optional switch, rename, clean up, clear, and delete while the work
// has two or more groups. Every entry acts on the card's group as it is at the moment of the click.
PanelPopup {
    id: menu

    // The card that opened the menu; when it goes away (its row was removed) the menu closes.
    property GroupCard card
    property int group_count: 0
    property bool rename_on_close: false

    readonly property bool optional_group: card ? card.isOptional : false
    readonly property bool can_delete: group_count >= 2

    width: 256
    access_name: card ? card.menuLabel : ""
    height: entries.implicitHeight

    onCardChanged: if (!card) close()
    onClosed: {
        // The name field takes the focus after the popup gave it back to where it was.
        if (rename_on_close && card)
            card.focus_name()
    }

    function run(action) {
        if (card)
            action(card.groupId)
        close()
    }

    contentItem: Item {
        Column {
            id: entries
            x: 4
            topPadding: 4
            bottomPadding: 4
            width: 248

            MenuRow {
                objectName: "groupMenuOptional"
                width: 248
                // The check says the group is optional now; offering to make it optional shows
                // none, in the same place.
                icon: menu.optional_group ? Icons.check : ""
                keep_icon_space: true
                title: menu.optional_group ? qsTr("옵션 그룹 끄기") : qsTr("옵션 그룹으로")
                onClicked: menu.run((id) => menu.card.optional_toggled(id))
            }
            MenuRow {
                objectName: "groupMenuRename"
                width: 248
                icon: Icons.rename
                title: qsTr("이름 바꾸기")
                onClicked: {
                    menu.rename_on_close = true
                    menu.close()
                }
            }
            MenuRow {
                objectName: "groupMenuTidy"
                width: 248
                icon: Icons.filter
                title: qsTr("정리하기")
                subtitle: qsTr("중복·빈 줄 제거, 가나다순")
                onClicked: menu.run((id) => menu.card.tidy_requested(id))
            }
            MenuRow {
                objectName: "groupMenuClear"
                width: 248
                icon: Icons.close
                title: qsTr("내용 모두 지우기")
                onClicked: menu.run((id) => menu.card.clear_requested(id))
            }
            Loader {
                active: menu.can_delete
                visible: active
                width: 248
                sourceComponent: MenuRow {
                    objectName: "groupMenuDelete"
                    width: 248
                    icon: Icons.delete
                    title: qsTr("그룹 삭제")
                    danger: true
                    onClicked: menu.run((id) => menu.card.delete_requested(id))
                }
            }
        }
    }
}
