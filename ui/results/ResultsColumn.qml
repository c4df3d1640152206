import QtQuick
import Tavolin
import Tavolin.Backend

// The right column: kept count with Copy, copy format and Export; the summary; the search field;
// the filter row; then the error banner, the empty state or the results list; and the hint row.
// The column's popups hang on it at fixed offsets from its top-left corner.
Rectangle {
    id: root
    objectName: "resultsColumn"

    // The column is a card of its own.
    color: Theme.panel
    border.width: 1
    border.color: Theme.border
    radius: 12

    readonly property bool has_results: App.results !== null && App.results.count > 0
    readonly property string length_filter_label: {
        const min = App.min_len, max = App.max_len
        if (min <= 0 && max <= 0) return qsTr("글자수")
        if (min <= 0) return qsTr("{}자 이하").replace("{}", String(max))
        if (max <= 0) return qsTr("{}자 이상").replace("{}", String(min))
        return qsTr("{}~{}자").replace("{}", String(min)).replace("{}", String(max))
    }
    readonly property string word_filter_label:
        App.include_words === "" && App.exclude_words === "" ? qsTr("포함·제외") : qsTr("단어 필터 켜짐")

    // The popup of each kind that is open (null when none); opening one closes its predecessor.
    property QtObject copy_menu: null
    property QtObject save_menu: null
    property QtObject length_panel: null
    property QtObject filter_panel: null

    // Ctrl+F: the window's shortcut layer calls this.
    function focus_search() {
        searchField.focus_and_select()
    }

    function open_popup(component, previous) {
        if (previous)
            previous.close()
        const popup = component.createObject(root)
        if (popup === null)
            return null
        // A closed popup is dropped; the next opening builds a fresh one.
        popup.closed.connect(popup.destroy)
        popup.open()
        return popup
    }
    function open_copy_menu() {
        if (has_results) copy_menu = open_popup(copyMenuComponent, copy_menu)
    }
    function open_save_menu() {
        if (has_results) save_menu = open_popup(saveMenuComponent, save_menu)
    }
    function open_length_filter_panel() {
        length_panel = open_popup(lengthPanelComponent, length_panel)
    }
    function open_filter_panel() {
        filter_panel = open_popup(filterPanelComponent, filter_panel)
    }

    Component { id: copyMenuComponent; CopyMenu {} }
    Component { id: saveMenuComponent; SaveMenu {} }
    Component { id: lengthPanelComponent; LengthFilterPanel {} }
    Component { id: filterPanelComponent; FilterPanel {} }

    Column {
        id: header
        x: 18
        y: 18
        width: 384
        spacing: 2

        Item {
            id: countRow
            width: 384
            height: Math.max(countGroup.implicitHeight, 34)

            Row {
                id: countGroup
                width: Math.max(0, 384 - 6 - actions.width)
                height: countRow.height
                spacing: 6
                clip: true

                Text {
                    id: keptCount
                    objectName: "keptCount"
                    height: parent.height
                    text: App.result_count_text
                    font.pixelSize: ResultsText.count_font_size(App.result_count_text)
                    font.family: Theme.font_family
                    font.weight: 700
                    color: Theme.text
                    verticalAlignment: Text.AlignBottom
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                Text {
                    objectName: "keptCountUnit"
                    height: parent.height
                    // Stands 5 px higher than the count, whatever the count's size.
                    transform: Translate { y: -5 }
                    text: qsTr("개")
                    font.pixelSize: 15
                    font.family: Theme.font_family
                    color: Theme.text_muted
                    verticalAlignment: Text.AlignBottom
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                Text {
                    objectName: "busyIndicator"
                    visible: App.busy
                    height: parent.height
                    text: qsTr("계산 중…")
                    font.pixelSize: 12
                    font.family: Theme.font_family
                    color: Theme.text_faint
                    verticalAlignment: Text.AlignBottom
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    Accessible.ignored: !visible
                }
            }

            Row {
                id: actions
                anchors.right: parent.right
                y: (countRow.height - height) / 2
                height: 34
                spacing: 6
                opacity: root.has_results ? 1 : 0.4

                ToolButton {
                    id: copyButton
                    objectName: "copyButton"
                    height: 34
                    enabled: root.has_results
                    look: "primary"
                    glyph: Icons.copy
                    label: qsTr("복사")
                    glyph_color: Theme.surface_sunken
                    label_color: Theme.surface_sunken
                    label_weight: 600
                    onClicked: if (root.has_results) App.copy_results(0)
                }
                ToolButton {
                    id: copyFormatButton
                    objectName: "copyFormatButton"
                    height: 34
                    enabled: root.has_results
                    look: "outlined"
                    glyph: Icons.down
                    accessible_name: qsTr("복사 형식")
                    onClicked: root.open_copy_menu()
                }
                ToolButton {
                    id: exportButton
                    objectName: "exportButton"
                    height: 34
                    enabled: root.has_results
                    look: "outlined"
                    glyph: Icons.save
                    label: qsTr("내보내기")
                    onClicked: root.open_save_menu()
                }
            }
        }

        Text {
            objectName: "summaryLine"
            width: 384
            text: App.summary_text
            font.pixelSize: 12
            font.family: Theme.font_family
            color: Theme.text_muted
            elide: Text.ElideRight
            maximumLineCount: 1
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }

    SearchField {
        id: searchField
        objectName: "searchField"
        x: 18
        y: header.y + header.height + 12
    }

    Row {
        id: filterRow
        objectName: "filterRow"
        x: 18
        y: searchField.y + 34 + 12
        width: 384
        height: 28
        spacing: 6

        ToggleChip {
            objectName: "dedupChip"
            label: qsTr("중복 제거")
            checked: App.dedup
            shows_check: true
            onClicked: {
                App.dedup = !App.dedup
                App.options_changed()
            }
        }
        ToggleChip {
            objectName: "sortChip"
            label: qsTr("가나다순")
            checked: App.sort
            shows_check: true
            onClicked: {
                App.sort = !App.sort
                App.options_changed()
            }
        }
        ToggleChip {
            objectName: "lengthButton"
            label: root.length_filter_label
            checked: App.min_len > 0 || App.max_len > 0
            onClicked: root.open_length_filter_panel()
        }
        ToggleChip {
            objectName: "wordFilterButton"
            label: root.word_filter_label
            checked: App.include_words !== "" || App.exclude_words !== ""
            onClicked: root.open_filter_panel()
        }
    }

    Rectangle {
        id: divider
        objectName: "resultsDivider"
        x: 18
        y: filterRow.y + 28 + 12
        width: 384
        height: 1
        color: Theme.border
    }

    // One slot for the error banner, the empty state or the list; it takes every spare pixel.
    Item {
        id: resultsArea
        objectName: "resultsArea"
        x: 18
        y: divider.y + 1 + 12
        width: 384
        height: Math.max(50, hintRow.y - 12 - y)
        clip: true

        Loader {
            anchors.fill: parent
            active: App.error_text !== ""
            sourceComponent: ErrorBanner {}
        }
        Loader {
            anchors.fill: parent
            active: App.error_text === "" && App.no_keywords
            sourceComponent: EmptyState {}
        }
        Loader {
            id: listLoader
            anchors.fill: parent
            active: App.error_text === "" && !App.no_keywords
            sourceComponent: ResultsList {}
        }
    }

    Item {
        id: hintRow
        x: 18
        y: root.height - 10 - 22
        width: 384
        height: 22

        Text {
            objectName: "resultsHint"
            width: Math.max(0, hintRow.width - (restoreLoader.active ? restoreLoader.width + 8 : 0))
            height: 22
            text: root.has_results ? qsTr("두 번 클릭하면 한 줄 복사 · × 는 결과에서 제외") : ""
            font.pointSize: Theme.pt(11.5)
            font.family: Theme.font_family
            color: Theme.text_faint
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
            maximumLineCount: 1
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Loader {
            id: restoreLoader
            anchors.right: parent.right
            height: 22
            active: App.excluded_count > 0
            sourceComponent: RestoreExcludedButton {}
        }
    }
}
