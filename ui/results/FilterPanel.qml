import QtQuick
import QtQuick.Templates as T
import Tavolin
import Tavolin.Backend

// The word filter: keep only results with any of the include words, drop those with an exclude
// word. Both fields edit the window's lists directly and recompute at every change; a click
// outside closes the panel.
T.Popup {
    id: panel
    objectName: "filterPanel"

    x: 18
    y: 160
    width: 340
    height: column.implicitHeight + 28
    padding: 0
    // Opening moves no keyboard focus: the keys stay where they were (the window routes
    // the arrow keys to an open menu); a field inside takes the focus when clicked.
    focus: false
    closePolicy: T.Popup.CloseOnPressOutside | T.Popup.CloseOnEscape

    function clear_word_filters() {
        App.include_words = ""
        App.exclude_words = ""
        App.options_changed()
    }

    // The fields follow the window's lists both ways: typing writes the list, and a list changed
    // elsewhere (Clear all, undo, an opened work) shows in its field without counting as an edit.
    function show_lists() {
        if (includeField.text !== App.include_words) includeField.text = App.include_words
        if (excludeField.text !== App.exclude_words) excludeField.text = App.exclude_words
    }
    Component.onCompleted: show_lists()
    Connections {
        target: App
        function onInclude_words_changed() { panel.show_lists() }
        function onExclude_words_changed() { panel.show_lists() }
    }

    // Assistive tools read the popup by this name (Qt leaves a popup an unnamed dialog).
    Binding {
        target: panel.contentItem ? panel.contentItem.parent : null
        property: "Accessible.name"
        value: qsTr("포함·제외")
    }

    background: PopupCard {}

    contentItem: Item {
        Column {
            id: column
            x: 14
            y: 14
            width: 312
            spacing: 10

            Text {
                id: includeLabel
                width: 312
                text: qsTr("이 단어가 하나라도 들어간 것만")
                font.pointSize: Theme.pt(12.5)
                font.family: Theme.font_family
                color: Theme.text_muted
                maximumLineCount: 1
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            FilterTextField {
                id: includeField
                objectName: "includeWordsField"
                width: 312
                placeholder: qsTr("쉼표로 구분 · 예: 추천, 업체")
                accessible_name: includeLabel.text
                line_break_text: ", "
                source: () => App.include_words
                onEdited: (text) => {
                    App.include_words = text
                    App.options_changed()
                }
            }
            Text {
                id: excludeLabel
                width: 312
                text: qsTr("이 단어가 들어간 것은 빼기")
                font.pointSize: Theme.pt(12.5)
                font.family: Theme.font_family
                color: Theme.text_muted
                maximumLineCount: 1
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            FilterTextField {
                id: excludeField
                objectName: "excludeWordsField"
                width: 312
                placeholder: qsTr("쉼표로 구분 · 예: 무료, 중고")
                accessible_name: excludeLabel.text
                line_break_text: ", "
                source: () => App.exclude_words
                onEdited: (text) => {
                    App.exclude_words = text
                    App.options_changed()
                }
            }
            Item {
                width: 312
                height: Math.max(28, clearAll.implicitHeight)
                FilterPanelButton {
                    id: clearAll
                    objectName: "clearAllButton"
                    x: Math.max(312 - width, 0)
                    width: Math.min(312, implicitWidth)
                    height: parent.height
                    label: qsTr("모두 지우기")
                    onClicked: panel.clear_word_filters()
                }
            }
        }
    }
}
