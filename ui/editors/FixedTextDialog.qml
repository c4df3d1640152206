import QtQuick
import Tavolin

// The small form in which a fixed text for a pattern is typed: title, input, Cancel and Insert.
// Insert and Enter hand over the text as typed; the popup around it closes either way.
Item {
    id: form

    readonly property alias input: field.input
    readonly property alias text: field.text

    signal insert(string text)
    signal cancel()

    implicitHeight: column.implicitHeight

    component FormButton: Rectangle {
        id: button
        property string label
        property bool primary: false
        signal activated()

        width: Math.max(28, Math.ceil(buttonLabel.implicitWidth) + 20)
        height: 28
        radius: 8
        color: primary
               ? (area.pressed ? Theme.darker(Theme.accent, 0.18)
                               : area.containsMouse ? Theme.darker(Theme.accent, 0.08) : Theme.accent)
               : (area.pressed ? Theme.darker(Theme.hover, 0.06)
                               : area.containsMouse ? Theme.hover : "transparent")
        Behavior on color { enabled: Theme.transitions; ColorAnimation { duration: 110; easing.type: Easing.Linear } }

        Text {
            id: buttonLabel
            anchors.centerIn: parent
            height: 28
            text: button.label
            font.family: Theme.font_family
            font.pixelSize: 13
            font.weight: button.primary ? Font.DemiBold : Font.Normal
            color: button.primary ? Theme.surface_sunken : Theme.text
            verticalAlignment: Text.AlignVCenter
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        MouseArea {
            id: area
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: button.activated()
        }
        Accessible.role: Accessible.Button
        Accessible.name: label
        Accessible.onPressAction: button.activated()
    }

    Column {
        id: column
        x: 8
        width: parent.width - 16
        topPadding: 8
        bottomPadding: 8
        spacing: 8

        Text {
            id: fieldLabel
            width: parent.width
            text: qsTr("고정 문구")
            font.family: Theme.font_family
            font.pixelSize: 12
            color: Theme.text_muted
            elide: Text.ElideRight
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        FilterTextField {
            id: field
            objectName: "fixedTextField"
            width: parent.width
            placeholder: qsTr("예: 잘하는 곳")
            accessible_name: fieldLabel.text
            onAccepted: (text) => form.insert(text)
        }

        Row {
            anchors.right: parent.right
            spacing: 6
            FormButton {
                objectName: "fixedTextCancel"
                label: qsTr("취소")
                onActivated: form.cancel()
            }
            FormButton {
                objectName: "fixedTextInsert"
                label: qsTr("넣기")
                primary: true
                onActivated: form.insert(field.text)
            }
        }
    }

    Component.onCompleted: field.input.forceActiveFocus(Qt.OtherFocusReason)
}
