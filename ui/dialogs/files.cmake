# QML files of ui/dialogs, paths relative to ui/.
