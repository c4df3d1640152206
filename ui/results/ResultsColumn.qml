import QtQuick
import Tavolin
import Tavolin.Backend

// The right column: kept count with Copy, copy format and Export; the summary; the search field;
// the filter row; then the error banner, the empty state or the results list; and the hint row.
// The column's popups hang under the controls that open them.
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
        if (min <= 0) return Placeholders.fill(qsTr("{}자 이하"), max)
        if (max <= 0) return Placeholders.fill(qsTr("{}자 이상"), min)
        return Placeholders.fill(qsTr("{}~{}자"), min, max)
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

    function open_popup(component, previous, opener, place) {
        if (previous)
            previous.close()
        const popup = component.createObject(root, { opener: opener })
        if (popup === null)
            return null
        place(popup)
        popup.open()
        return popup
    }
    // The two menus: right-aligned with the header's buttons, and under the summary line, which
    // stays readable while a menu is open.
    function place_menu(menu) {
        const buttons = menu.opener.parent
        menu.x = Qt.binding(() => buttons.mapToItem(root, buttons.width, 0).x - menu.width)
        menu.y = Qt.binding(() => header.y + header.height + 4)
    }
    // The two panels: left-aligned with the filter row, just under it.
    function place_panel(panel) {
        panel.x = Qt.binding(() => filterRow.x)
        panel.y = Qt.binding(() => panel.opener.mapToItem(root, 0, panel.opener.height).y + 4)
    }
    function open_copy_menu() {
        if (has_results) copy_menu = open_popup(copyMenuComponent, copy_menu, copyFormatButton, place_menu)
    }
    function open_save_menu() {
        if (has_results) save_menu = open_popup(saveMenuComponent, save_menu, exportButton, place_menu)
    }
    function open_length_filter_panel() {
        length_panel = open_popup(lengthPanelComponent, length_panel, lengthChip, place_panel)
    }
    function open_filter_panel() {
        filter_panel = open_popup(filterPanelComponent, filter_panel, wordChip, place_panel)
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

            // The count and its unit always show whole: when the buttons leave too little room
            // (a long count next to long button labels), the count's font gives way, never a
            // character of the count or of its unit.
            Row {
                id: countGroup
                objectName: "keptCountGroup"
                width: Math.max(0, 384 - 6 - actions.width)
                height: countRow.height
                spacing: 6

                Text {
                    id: keptCount
                    objectName: "keptCount"
                    // The count's own size, its natural width at that size, and the room that
                    // the unit leaves it.
                    readonly property int natural_size: ResultsText.count_font_size(App.result_count_text)
                    readonly property real natural_width: Math.ceil(naturalMetrics.advanceWidth)
                    readonly property real room: Math.max(0, countGroup.width - 6 - keptCountUnit.width)
                    // Shrinks only as far as the room asks: the width scales with the size (a
                    // pixel kept spare for the rounding of glyph advances).
                    readonly property int fitted_size: natural_width <= room || natural_width <= 0
                                                       ? natural_size
                                                       : Math.max(8, Math.floor(natural_size * (room - 1) / natural_width))
                    // As wide as it is drawn, so the unit keeps its usual gap.
                    width: Math.min(Math.ceil(fittedMetrics.advanceWidth), room)
                    height: parent.height
                    text: App.result_count_text
                    font.pixelSize: fitted_size
                    font.family: Theme.font_family
                    font.weight: 700
                    color: Theme.text
                    verticalAlignment: Text.AlignBottom
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text

                    TextMetrics {
                        id: naturalMetrics
                        font.family: Theme.font_family
                        font.weight: 700
                        font.pixelSize: keptCount.natural_size
                        text: keptCount.text
                    }
                    TextMetrics {
                        id: fittedMetrics
                        font: keptCount.font
                        text: keptCount.text
                    }
                }
                Text {
                    id: keptCountUnit
                    objectName: "keptCountUnit"
                    width: Math.ceil(implicitWidth)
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

        // While a slow computation runs, its busy text takes the summary's line: the summary
        // describes the result being replaced, and the line always has room for the whole text
        // in every language.
        Item {
            width: 384
            height: Math.max(summaryLine.implicitHeight, busyIndicator.implicitHeight)

            Text {
                id: summaryLine
                objectName: "summaryLine"
                visible: !App.busy
                width: 384
                text: App.summary_text
                font.pixelSize: 12
                font.family: Theme.font_family
                color: Theme.text_muted
                elide: Text.ElideRight
                maximumLineCount: 1
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                Accessible.ignored: !visible
            }
            Text {
                id: busyIndicator
                objectName: "busyIndicator"
                visible: App.busy
                width: Math.ceil(implicitWidth)
                text: qsTr("계산 중…")
                font.pixelSize: 12
                font.family: Theme.font_family
                color: Theme.text_faint
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                Accessible.ignored: !visible
            }
        }
    }

    SearchField {
        id: searchField
        objectName: "searchField"
        x: 18
        y: header.y + header.height + 12
    }

    // The chips keep their regular paddings and 6 px gaps while they fit the row's 384 px. Long
    // labels (English, Japanese, an active filter) first narrow the gaps to 3 and the paddings
    // to 6 and 7; only what still does not fit comes off the longest label, which is elided.
    Row {
        id: filterRow
        objectName: "filterRow"
        x: 18
        y: searchField.y + 34 + 12
        width: 384
        height: 28
        spacing: fit.spacing

        readonly property var chips: [dedupChip, sortChip, lengthChip, wordChip]
        QtObject {
            id: fit
            readonly property real natural: {
                let sum = 3 * 6
                for (const chip of filterRow.chips) sum += chip.natural_width
                return sum
            }
            readonly property real excess: natural - 384
            // Up to 3 px from each of the three gaps, then up to 5 + 5 px from each chip.
            readonly property int spacing: excess <= 0 ? 6 : 6 - Math.min(3, Math.ceil(excess / 3))
            readonly property int padding_cut: Math.max(0, Math.min(5, Math.ceil((excess - 9) / 8)))
            readonly property real label_excess: Math.max(0, excess - 3 * (6 - spacing) - 8 * padding_cut)
            // The longest label gives up what is left, down to the second longest; any rest comes
            // off both alike, and so on.
            readonly property real label_limit: {
                if (label_excess <= 0) return Number.MAX_VALUE
                const needs = filterRow.chips.map(c => c.label_need).sort((a, b) => b - a)
                let cut = label_excess
                for (let k = 1; k <= needs.length; ++k) {
                    const next = k < needs.length ? needs[k] : 0
                    const room = (needs[k - 1] - next) * k
                    if (cut <= room) return needs[k - 1] - cut / k
                    cut -= room
                }
                return 0
            }
        }

        ToggleChip {
            id: dedupChip
            objectName: "dedupChip"
            pad_left: 11 - fit.padding_cut
            pad_right: 12 - fit.padding_cut
            label_room: Math.floor(fit.label_limit)
            label: qsTr("중복 제거")
            checked: App.dedup
            shows_check: true
            onClicked: {
                App.dedup = !App.dedup
                App.options_changed()
            }
        }
        ToggleChip {
            id: sortChip
            objectName: "sortChip"
            pad_left: 11 - fit.padding_cut
            pad_right: 12 - fit.padding_cut
            label_room: Math.floor(fit.label_limit)
            label: qsTr("가나다순")
            checked: App.sort
            shows_check: true
            onClicked: {
                App.sort = !App.sort
                App.options_changed()
            }
        }
        ToggleChip {
            id: lengthChip
            objectName: "lengthButton"
            pad_left: 11 - fit.padding_cut
            pad_right: 12 - fit.padding_cut
            label_room: Math.floor(fit.label_limit)
            label: root.length_filter_label
            checked: App.min_len > 0 || App.max_len > 0
            onClicked: root.open_length_filter_panel()
        }
        ToggleChip {
            id: wordChip
            objectName: "wordFilterButton"
            pad_left: 11 - fit.padding_cut
            pad_right: 12 - fit.padding_cut
            label_room: Math.floor(fit.label_limit)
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
