# QML files of ui/editors, paths relative to ui/.
list(APPEND TAVOLIN_QML_FILES
  editors/EditColumn.qml
  editors/FilterTextField.qml
  editors/GroupsHeaderRow.qml
  editors/GroupCard.qml
  editors/GroupCardMenu.qml
  editors/AddGroupTile.qml
  editors/PatternsCard.qml
  editors/PatternRow.qml
  editors/PatternChip.qml
  editors/PatternChipMenu.qml
  editors/PatternInsertPopup.qml
  editors/FixedTextDialog.qml
  editors/OptionsPanel.qml
  editors/SeparatorChoice.qml
  editors/SidewaysWheel.qml
)
list(APPEND TAVOLIN_QML_SOURCES
  editors/one_line_text.h editors/one_line_text.cpp
  editors/keyword_editor.h editors/keyword_editor.cpp editors/keyword_editor_input.cpp
  editors/keyword_editor_view.cpp
  editors/line_widths.h editors/line_widths.cpp
  editors/shaped_line.h editors/shaped_line.cpp
  editors/input_method_echo.h editors/input_method_echo.cpp
  editors/selection_on_request.h editors/selection_on_request.cpp
  editors/keyword_editor_accessible.h editors/keyword_editor_accessible.cpp
)
# The keywords editor's text model: Qt Core only, so that it is tested without a window.
set(TAVOLIN_EDITOR_MODEL_SOURCES
  editors/text_run.h editors/text_run.cpp
  editors/text_blocks.h editors/text_blocks.cpp
  editors/keyword_text_model.h editors/keyword_text_model.cpp
  editors/big_text.h editors/big_text.cpp
)
