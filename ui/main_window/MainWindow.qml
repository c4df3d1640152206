import QtQuick
import Tavolin

Window {
    width: 1320
    height: 820
    minimumWidth: 980
    minimumHeight: 620
    visible: true
    title: "Tavolin"
    color: "#f5f5f7"

    EditColumn {
        objectName: "editColumn"
        x: 0; y: 0; width: parent.width / 2; height: parent.height
    }
    ResultsColumn {
        objectName: "resultsColumn"
        x: parent.width / 2; y: 0; width: parent.width / 2; height: parent.height
    }
}
