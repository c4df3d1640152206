import QtQuick
import Tavolin

// One accent colour of the settings dialog: a 26 px disc; the chosen one gets a panel-coloured
// rim and a 2 px ring of its own colour around it. A click, or an assistive tool's press, reports
// `picked`. Assistive tools read it as a button named by its colour, checked while chosen.
Item {
    id: swatch

    required property int index
    property color colour: "transparent"
    property bool chosen: false
    // The colour's name, for assistive tools.
    property string colour_name: ""
    signal picked()

    width: 26
    height: 26

    Accessible.role: Accessible.Button
    Accessible.name: colour_name
    Accessible.checkable: true
    Accessible.checked: chosen
    Accessible.onPressAction: swatch.picked()

    Rectangle {
        id: disc
        anchors.fill: parent
        radius: 13
        color: swatch.colour
        border.width: swatch.chosen ? 3 : 0
        border.color: Theme.panel
    }

    Rectangle {
        id: ring
        objectName: "ring"
        x: -3
        y: -3
        width: 32
        height: 32
        radius: 16
        color: "transparent"
        border.width: swatch.chosen ? 2 : 0
        border.color: swatch.colour
        visible: swatch.chosen
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: swatch.picked()
    }
}
