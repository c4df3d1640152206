import QtQuick

Window {
    width: 1320
    height: 820
    minimumWidth: 980
    minimumHeight: 620
    visible: true
    title: "Tavolin"
    color: "#f5f5f7"
}
