import QtQuick
import Tavolin
import Tavolin.Backend
import "../globals/activation.js" as Activation

// "Restore {} excluded" at the end of the hint row, while the work has excluded keywords. A click,
// Space or Enter while it has the keys, or an assistive tool's press restores them.
Text {
    id: button
    objectName: "restoreExcludedButton"

    text: Placeholders.fill(qsTr("제외 {}개 되살리기"), App.excluded_count)
    height: 22
    font.pointSize: Theme.pt(11.5)
    font.family: Theme.font_family
    color: Theme.accent
    verticalAlignment: Text.AlignVCenter
    horizontalAlignment: Text.AlignLeft
    maximumLineCount: 1
    // Pressable, so it reads as a button rather than as plain text.
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.focusable: true
    Accessible.onPressAction: App.restore_excluded()

    activeFocusOnTab: true
    Keys.onPressed: (event) => Activation.handle(event, App.restore_excluded)

    FocusRing {
        target_radius: 4
        inside: true
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: App.restore_excluded()
    }
}
