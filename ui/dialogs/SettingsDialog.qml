import QtQuick
import Tavolin
import Tavolin.Backend

// The settings overlay: language, theme, accent colour, line endings, the CSV byte order mark and
// automatic save, then the list of shortcuts. Each control writes its setting on the window's
// interface at once and calls settings_changed(), which applies and saves it; there is no
// confirm step and the dialog keeps nothing of its own.
DialogFrame {
    id: dialog
    objectName: "settingsDialog"
    name: "settings"
    title: qsTr("설정")
    content_width: 476

    // The accents' names, in the order of Theme.accent_choices.
    readonly property var accent_names: [qsTr("파랑"), qsTr("초록"), qsTr("보라"), qsTr("주황"), qsTr("빨강"), qsTr("청록")]

    // The eight shortcuts the window's key handling offers, in two columns of four rows.
    readonly property var shortcut_keys: ["Ctrl+Shift+C", "Ctrl+S", "Ctrl+Shift+V", "Ctrl+Shift+S",
                                          "Ctrl+F", "Ctrl+O", "Ctrl+D", "Ctrl+N"]
    readonly property var shortcut_descriptions: [qsTr("결과 복사"), qsTr("결과 파일로 저장"), qsTr("표 붙여넣기"),
                                                  qsTr("작업 저장"), qsTr("결과에서 찾기"), qsTr("작업 열기"),
                                                  qsTr("중복 제거 켜기/끄기"), qsTr("새 작업")]

    Column {
        id: body
        width: 476
        spacing: 18

        SettingRow {
            objectName: "languageRow"
            label: qsTr("언어 · Language")
            SegmentedChoice {
                id: language_choice
                objectName: "languageChoice"
                width: implicitWidth
                height: 34
                options: [qsTr("자동"), "한국어", "English", "日本語", "中文"]
                onCurrentChanged: if (App.language_choice !== current) App.language_choice = current
                onSelected: App.settings_changed()
            }
        }

        SettingRow {
            objectName: "themeRow"
            label: qsTr("테마")
            SegmentedChoice {
                id: theme_choice
                objectName: "themeChoice"
                width: implicitWidth
                height: 34
                options: [qsTr("시스템"), qsTr("라이트"), qsTr("다크")]
                onCurrentChanged: if (App.theme !== current) App.theme = current
                onSelected: App.settings_changed()
            }
        }

        SettingRow {
            objectName: "accentRow"
            label: qsTr("강조 색")
            // Swatches placed by their index, so a rebuilt list (another scheme) is in
            // place at once, without waiting for a layout pass.
            Item {
                objectName: "accentSwatches"
                width: 196
                height: 26
                Repeater {
                    model: Theme.accent_choices
                    delegate: AccentSwatch {
                        required property var modelData
                        objectName: "accentSwatch" + index
                        x: index * (26 + 8)
                        colour: modelData
                        colour_name: dialog.accent_names[index] || ""
                        chosen: index === Theme.accent_index
                        onPicked: {
                            App.accent = index
                            App.settings_changed()
                        }
                    }
                }
            }
        }

        SettingRow {
            objectName: "lineEndingsRow"
            label: qsTr("줄바꿈 형식")
            note: qsTr("복사·TXT·CSV 저장에 적용")
            SegmentedChoice {
                id: line_endings_choice
                objectName: "lineEndingsChoice"
                width: implicitWidth
                height: 34
                options: ["Windows (CRLF)", "Unix (LF)"]
                onSelected: (index) => {
                    App.crlf = index === 0
                    App.settings_changed()
                }
            }
        }

        SettingRow {
            objectName: "bomRow"
            label: qsTr("CSV에 BOM 넣기")
            note: qsTr("엑셀에서 한글이 깨지지 않게")
            SettingsSwitch {
                objectName: "bomSwitch"
                width: 38
                height: 22
                checked: App.csv_bom
                accessible_name: qsTr("CSV에 BOM 넣기")
                onToggled: (value) => {
                    App.csv_bom = value
                    App.settings_changed()
                }
            }
        }

        SettingRow {
            objectName: "autosaveRow"
            label: qsTr("자동 저장 · 복원")
            note: qsTr("종료할 때 저장하고 다음 실행 때 이어서")
            SettingsSwitch {
                objectName: "autosaveSwitch"
                width: 38
                height: 22
                checked: App.autosave
                accessible_name: qsTr("자동 저장")
                onToggled: (value) => {
                    App.autosave = value
                    App.settings_changed()
                }
            }
        }

        Rectangle {
            objectName: "settingsDivider"
            width: 476
            height: 1
            color: Theme.border
        }

        Text {
            objectName: "shortcutsTitle"
            width: 476
            text: qsTr("단축키")
            textFormat: Text.PlainText
            font.family: Theme.font_family
            font.pixelSize: 13
            font.weight: 600
            color: Theme.text
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        ShortcutGrid {
            objectName: "shortcutGrid"
            width: 476
            keys: dialog.shortcut_keys
            descriptions: dialog.shortcut_descriptions
        }
    }

    // The choices follow the settings both ways: a pick writes the setting (above), and a change
    // from elsewhere moves the raised option.
    Binding { target: language_choice; property: "current"; value: App.language_choice }
    Binding { target: theme_choice; property: "current"; value: App.theme }
    Binding { target: line_endings_choice; property: "current"; value: App.crlf ? 0 : 1 }
}
