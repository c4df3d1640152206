# QML files of ui/editors, paths relative to ui/.
list(APPEND TAVOLIN_QML_FILES
  editors/EditColumn.qml
  editors/FilterTextField.qml
)
