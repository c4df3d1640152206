# QML files of ui/main_window, paths relative to ui/.
list(APPEND TAVOLIN_QML_FILES
  main_window/MainWindow.qml
  main_window/Toast.qml
)
