import QtQuick
import Tavolin

// One row of the settings dialog: its label (and note, when it has one) on the left, centred in
// the row's height, and its control at the right edge, at the top of the row.
Item {
    id: row

    property string label: ""
    property string note: ""
    // The control, placed by the row; give it its own implicit size.
    default property Item control

    width: 476
    implicitHeight: Math.max(label_column.implicitHeight, control ? control.height : 0)
    height: implicitHeight

    onControlChanged: if (control) control.parent = row

    Binding { target: row.control; property: "x"; value: row.width - row.control.width; when: row.control !== null }
    Binding { target: row.control; property: "y"; value: 0; when: row.control !== null }

    Column {
        id: label_column
        x: 0
        width: Math.max(0, row.width - 16 - (row.control ? row.control.width : 0))
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2

        Text {
            objectName: "settingLabel"
            width: parent.width
            text: row.label
            textFormat: Text.PlainText
            maximumLineCount: 1
            elide: Text.ElideRight
            font.family: Theme.font_family
            font.pointSize: Theme.pt(13.5)
            color: Theme.text
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        Text {
            objectName: "settingNote"
            visible: row.note !== ""
            width: parent.width
            text: row.note
            textFormat: Text.PlainText
            maximumLineCount: 1
            elide: Text.ElideRight
            font.family: Theme.font_family
            font.pointSize: Theme.pt(11.5)
            color: Theme.text_faint
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
}
