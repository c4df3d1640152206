# QML files of ui/globals, paths relative to ui/.
