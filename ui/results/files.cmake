# QML files of ui/results, paths relative to ui/.
list(APPEND TAVOLIN_QML_FILES
  results/ResultsColumn.qml
  results/SearchField.qml
  results/ToggleChip.qml
  results/ResultsList.qml
  results/ResultsListRow.qml
  results/ResultsScrollBar.qml
  results/ErrorBanner.qml
  results/EmptyState.qml
  results/EmptyStateExampleRow.qml
  results/RestoreExcludedButton.qml
  results/CopyMenu.qml
  results/ResultsMenu.qml
  results/SaveMenu.qml
  results/LengthFilterPanel.qml
  results/LengthChip.qml
  results/FilterPanel.qml
  results/FilterPanelButton.qml
)
list(APPEND TAVOLIN_QML_SOURCES
  results/length_limit.h results/length_limit.cpp
  results/results_text.h results/results_text.cpp
  results/results_viewport.h results/results_viewport.cpp
)
