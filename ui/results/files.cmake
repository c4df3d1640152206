# QML files of ui/results, paths relative to ui/.
list(APPEND TAVOLIN_QML_FILES
  results/ResultsColumn.qml
)
