# QML files of ui/results, paths relative to ui/.
