import QtQuick
import Tavolin
import "../globals/activation.js" as Activation

// The example card: name, summary of its groups and a preview of its first keywords, with an
// arrow. A click, or the accessible default action, reports `clicked`.
Rectangle {
    id: card

    // The row of `examples` the card shows.
    required property int index
    required property string name
    required property string subtitle
    required property string preview
    signal clicked()

    readonly property bool hovered: area.containsMouse

    width: 384
    height: 76
    radius: 10
    color: hovered ? Theme.accent_soft : Theme.panel
    border.width: 1
    border.color: hovered ? Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 127 / 255)
                          : Theme.border
    Behavior on color { enabled: Theme.transitions; ColorAnimation { duration: 120; easing.type: Easing.Linear } }
    Behavior on border.color { enabled: Theme.transitions; ColorAnimation { duration: 120; easing.type: Easing.Linear } }

    activeFocusOnTab: true
    Keys.onPressed: (event) => Activation.handle(event, card.clicked)
    FocusRing { target_radius: card.radius; inside: true }
    Accessible.role: Accessible.Button
    Accessible.focusable: true
    Accessible.name: name
    Accessible.onPressAction: card.clicked()

    Column {
        id: texts
        x: 14
        width: card.width - 40 - arrow.width
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4

        Text {
            width: parent.width
            text: card.name
            font.pixelSize: 14
            font.family: Theme.font_family
            font.weight: 600
            color: Theme.text
            clip: true
            maximumLineCount: 1
            textFormat: Text.PlainText
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Text {
            width: parent.width
            text: card.subtitle
            font.pixelSize: 12
            font.family: Theme.font_family
            color: Theme.text_muted
            clip: true
            maximumLineCount: 1
            textFormat: Text.PlainText
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Text {
            width: parent.width
            text: card.preview
            font.pixelSize: 12
            font.family: Theme.font_family
            color: Theme.text_faint
            elide: Text.ElideRight
            maximumLineCount: 1
            textFormat: Text.PlainText
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }

    IconText {
        id: arrow
        x: card.width - 14 - width
        y: 14
        width: 12
        height: 48
        icon: Icons.right
        size: 12
        color: card.hovered ? Theme.accent : Theme.text_faint
        // Decoration: the card's button already says what it does.
        Accessible.ignored: true
    }

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: card.clicked()
    }
}
