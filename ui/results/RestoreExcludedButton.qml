import QtQuick
import Tavolin
import Tavolin.Backend

// "Restore {} excluded" at the end of the hint row, while the work has excluded keywords.
Text {
    id: button
    objectName: "restoreExcludedButton"

    text: qsTr("제외 {}개 되살리기").replace("{}", String(App.excluded_count))
    height: 22
    font.pointSize: Theme.pt(11.5)
    font.family: Theme.font_family
    color: Theme.accent
    verticalAlignment: Text.AlignVCenter
    horizontalAlignment: Text.AlignLeft
    maximumLineCount: 1
    Accessible.role: Accessible.StaticText
    Accessible.name: text

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: App.restore_excluded()
    }
}
