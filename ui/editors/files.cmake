# QML files of ui/editors, paths relative to ui/.
