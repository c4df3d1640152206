# QML files and C++ glue of ui/dialogs, paths relative to ui/.
list(APPEND TAVOLIN_QML_FILES
  dialogs/DialogLayer.qml
  dialogs/DialogFrame.qml
  dialogs/SettingsDialog.qml
  dialogs/SettingRow.qml
  dialogs/SegmentedChoice.qml
  dialogs/SegmentedChoiceOption.qml
  dialogs/SettingsSwitch.qml
  dialogs/AccentSwatch.qml
  dialogs/ShortcutGrid.qml
  dialogs/ShortcutRow.qml
  dialogs/AboutDialog.qml
  dialogs/ExamplePicker.qml
  dialogs/ExampleRow.qml
)
list(APPEND TAVOLIN_QML_SOURCES
  dialogs/maker_texts.h dialogs/maker_texts.cpp
)
