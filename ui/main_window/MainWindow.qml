import QtQuick
import QtQuick.Window
import Tavolin
import Tavolin.Backend

// The one window: toolbar, the edit and results columns, the status line and the notice.
// Every size is fixed except the edit column's width (W − 468) and the body's height (H − 86).
Window {
    id: window
    objectName: "mainWindow"

    // Dialog flags: set only by the window's own buttons and keys, never by the controller.
    property bool examples_open: false
    property bool settings_open: false
    property bool about_open: false
    // Whether the keyboard ring shows: set by the window's focus follower (focus_reveal.h).
    property bool keyboard_focus_visible: false
    // What covers the rest of the window while a dialog is open: assistive tools read the
    // controls under it as not showing (platform/window_backend/access_rules.h).
    readonly property Item modal_layer: examples_open || settings_open || about_open ? dialog_layer : null

    width: 1320
    height: 820
    minimumWidth: 980
    minimumHeight: 620
    color: Theme.window_background
    title: (App.modified ? "\u2022 " : "") + Placeholders.fill(qsTr("{} - Tavolin"), App.work_name)

    // The controller's scheme, accent, icon font and UI font drive the globals.
    Binding { target: StylePalette; property: "color_scheme"; value: App.color_scheme }
    Binding { target: Theme; property: "accent_index"; value: App.accent }
    Binding { target: Theme; property: "icon_font"; value: App.icon_font }
    Binding { target: Theme; property: "ui_font"; value: App.ui_font }

    // The keyboard shortcuts, run by name by the window's key router (app/key_router.h), which
    // sees every key before the focused item does. Returns whether the key was used.
    function run_shortcut(name) {
        switch (name) {
        case "close_dialogs":
            if (!settings_open && !about_open && !examples_open) return false
            settings_open = false
            about_open = false
            examples_open = false
            return true
        case "recompute": App.recompute(); return true
        case "save_results": App.save_results(); return true
        case "save_work": App.save_work(); return true
        case "open_work": App.open_work(); return true
        case "new_work": App.start_new_work(); return true
        case "focus_search":
            // Not under an open dialog: the field would take the keys it cannot see.
            if (!settings_open && !about_open && !examples_open) results_column.focus_search()
            return true
        case "toggle_dedup":
            App.dedup = !App.dedup
            App.options_changed()
            return true
        case "open_settings": settings_open = true; return true
        case "copy_results": App.copy_results(0); return true
        case "paste_table": App.paste_as_new_group(); return true
        }
        return false
    }

    // The top focus scope; Enter in the work-name field hands the keys back to it.
    FocusScope {
        id: shortcut_scope
        objectName: "shortcutScope"
        anchors.fill: parent
        focus: true

        // ---- Toolbar -------------------------------------------------------------------------
        Rectangle {
            id: toolbar
            objectName: "toolbar"
            x: 0
            y: 0
            width: window.width
            height: 56
            color: Theme.panel

            readonly property real name_x: 18 + 24 + 6
            readonly property real slash_x: name_x + program_name.width + 6
            readonly property real box_x: slash_x + work_name_slash.width + 6
            // The box follows the name (120..320) and shares spare room with the spacer.
            readonly property real box_preferred: Math.min(320, Math.max(120, Math.ceil(work_name_field.contentWidth) + 20))
            readonly property real room: button_strip.x - 6 - 6 - box_x
            readonly property real box_width: Math.max(120, room >= box_preferred
                                                       ? Math.min(320, box_preferred + (room - box_preferred) / 2)
                                                       : room)

            Image {
                id: toolbar_icon
                objectName: "toolbarIcon"
                x: 18
                y: 16
                width: 24
                height: 24
                source: "qrc:/tavolin/logo.svg"
                sourceSize { width: 48; height: 48 }
                smooth: true
                Accessible.role: Accessible.Graphic
            }

            Text {
                id: program_name
                objectName: "programName"
                x: toolbar.name_x
                height: 56
                width: Math.ceil(implicitWidth)
                text: qsTr("Tavolin")
                textFormat: Text.PlainText
                verticalAlignment: Text.AlignVCenter
                font.family: Theme.font_family
                font.pixelSize: 14
                font.weight: Font.Bold
                color: Theme.text
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }

            Text {
                id: work_name_slash
                x: toolbar.slash_x
                height: 56
                width: Math.ceil(implicitWidth)
                text: "/"
                textFormat: Text.PlainText
                verticalAlignment: Text.AlignVCenter
                font.family: Theme.font_family
                font.pixelSize: 14
                color: Theme.text_faint
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }

            Rectangle {
                id: work_name_box
                objectName: "workNameBox"
                x: toolbar.box_x
                y: 12
                width: toolbar.box_width
                height: 32
                radius: 7
                color: work_name_field.activeFocus ? Theme.hover_subtle
                                                   : (work_name_hover.containsMouse ? Theme.hover : "transparent")
                border.width: work_name_field.activeFocus ? 1 : 0
                border.color: Theme.accent

                MouseArea {
                    id: work_name_hover
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.IBeamCursor
                    onPressed: (mouse) => {
                        work_name_field.forceActiveFocus()
                        mouse.accepted = false
                    }
                }

                OneLineInput {
                    id: work_name_field
                    objectName: "workNameField"
                    x: 10
                    y: 0
                    width: parent.width - 20
                    height: 32
                    clip: true
                    activeFocusOnTab: true
                    text: App.work_name
                    verticalAlignment: TextInput.AlignVCenter
                    selectByMouse: true
                    font.family: Theme.font_family
                    font.pixelSize: 14
                    text_color: Theme.text
                    selectedTextColor: Theme.text
                    selectionColor: Theme.alpha(Theme.accent, 0.3)
                    Accessible.role: Accessible.EditableText
                    Accessible.name: text
                    // Unfocused, a long name shows its beginning, not its end.
                    onActiveFocusChanged: if (!activeFocus) cursorPosition = 0
                    // Any change that did not come from `App.work_name` is the user's: typing,
                    // the context menu, an input method or an accessibility client setting the
                    // value. It writes the property first, then reports the whole name.
                    onTextChanged: {
                        if (!activeFocus) cursorPosition = 0
                        // Only the user's changes: a name set from outside is shown as it is.
                        if (mending || text === App.work_name) return
                        keep_one_line()
                        if (text === App.work_name) return
                        App.work_name = text
                        App.work_name_edited(text)
                    }
                    onAccepted: {
                        focus = false
                        shortcut_scope.forceActiveFocus()
                    }

                    TextInputContextMenu { target: work_name_field }
                }
            }

            Row {
                id: button_strip
                objectName: "toolbarButtonStrip"
                x: window.width - 12 - width
                y: (56 - height) / 2
                height: 34
                spacing: 2

                ToolButton {
                    objectName: "newWorkButton"
                    height: 34
                    glyph: Icons.new
                    label: qsTr("새 작업")
                    onClicked: App.start_new_work()
                }
                ToolButton {
                    objectName: "openButton"
                    height: 34
                    glyph: Icons.open
                    label: qsTr("열기")
                    onClicked: App.open_work()
                }
                ToolButton {
                    objectName: "saveWorkButton"
                    height: 34
                    glyph: Icons.save
                    label: qsTr("작업 저장")
                    onClicked: App.save_work()
                }
                ToolButton {
                    objectName: "examplesButton"
                    height: 34
                    glyph: Icons.examples
                    label: qsTr("예제")
                    onClicked: window.examples_open = true
                }
                Item {
                    objectName: "toolbarDivider"
                    width: 9
                    height: 34
                    Rectangle {
                        x: 4
                        y: (parent.height - 20) / 2
                        width: 1
                        height: 20
                        color: Theme.border
                    }
                }
                ToolButton {
                    objectName: "settingsButton"
                    height: 34
                    glyph: Icons.settings
                    accessible_name: qsTr("설정")
                    onClicked: window.settings_open = true
                }
                ToolButton {
                    objectName: "aboutButton"
                    height: 34
                    glyph: Icons.info
                    accessible_name: qsTr("프로그램 정보")
                    onClicked: window.about_open = true
                }
            }

            Rectangle {
                objectName: "toolbarBottomLine"
                x: 0
                y: 55
                width: parent.width
                height: 1
                color: Theme.border
            }
        }

        // ---- Body: the two columns ----------------------------------------------------------
        Item {
            id: body_row
            objectName: "bodyRow"
            x: 0
            y: 56
            width: window.width
            height: Math.max(0, window.height - 86)

            Item {
                id: edit_column_box
                objectName: "editColumnBox"
                x: 16
                y: 16
                width: Math.max(0, window.width - 468)
                height: Math.max(0, body_row.height - 32)

                EditColumn {
                    objectName: "editColumn"
                    anchors.fill: parent
                }
            }

            Item {
                id: results_column_box
                objectName: "resultsColumnBox"
                x: window.width - 436
                y: 16
                width: 420
                height: Math.max(0, body_row.height - 32)

                ResultsColumn {
                    id: results_column
                    objectName: "resultsColumn"
                    anchors.fill: parent
                }
            }
        }

        // ---- Status line --------------------------------------------------------------------
        Rectangle {
            id: status_line
            objectName: "statusLine"
            x: 0
            y: window.height - 30
            width: window.width
            height: 30
            color: Theme.panel

            Rectangle {
                objectName: "statusTopLine"
                x: 0
                y: 0
                width: parent.width
                height: 1
                color: Theme.border
            }

            Text {
                id: version_label
                objectName: "versionLabel"
                x: status_line.width - 18 - width
                width: Math.ceil(implicitWidth)
                height: 30
                text: "v" + App.version
                textFormat: Text.PlainText
                verticalAlignment: Text.AlignVCenter
                font.family: Theme.font_family
                font.pixelSize: 12
                color: Theme.text_faint
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }

            Text {
                id: autosave_label
                objectName: "autosaveLabel"
                x: version_label.x - 16 - width
                width: Math.ceil(implicitWidth)
                height: 30
                text: App.autosave_text
                textFormat: Text.PlainText
                verticalAlignment: Text.AlignVCenter
                font.family: Theme.font_family
                font.pixelSize: 12
                color: Theme.text_faint
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }

            Text {
                id: stats_label
                objectName: "statsLabel"
                x: 18
                width: Math.max(0, autosave_label.x - 16 - x)
                height: 30
                text: App.stats_text
                textFormat: Text.PlainText
                elide: Text.ElideRight
                verticalAlignment: Text.AlignVCenter
                font.family: Theme.font_family
                font.pixelSize: 12
                color: Theme.text_muted
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }

        // ---- Notice -------------------------------------------------------------------------
        Toast {
            id: toast
            objectName: "toast"
            window_width: window.width
            window_height: window.height
            // Text fields take input methods; buttons and lists do not.
            typing_field: window.activeFocusItem && window.activeFocusItem.cursorPosition !== undefined
                          ? window.activeFocusItem : null
        }

        // The dialogs place themselves inside this window-high layer, above the notice.
        Item {
            id: dialog_layer
            objectName: "dialogLayer"
            anchors.fill: parent

            DialogLayer {
                anchors.fill: parent
                host: window
            }
        }
    }
}
