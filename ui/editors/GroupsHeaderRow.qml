import QtQuick
import Tavolin
import Tavolin.Backend

// Title and hint of the keyword groups, with the Paste table and Import file buttons. The hint
// takes what the others leave and is shortened first when the column narrows.
Item {
    id: header

    height: 34

    Text {
        id: title
        x: 0
        width: Math.ceil(implicitWidth)
        height: 34
        text: qsTr("키워드 그룹")
        font.family: Theme.font_family
        font.pixelSize: 15
        font.weight: Font.Bold
        color: Theme.text
        verticalAlignment: Text.AlignVCenter
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    Text {
        id: hint
        x: title.width + 8
        width: Math.max(0, pasteButton.x - 8 - x)
        height: 34
        text: qsTr("엑셀 여러 열을 그대로 붙여넣으면 열마다 그룹이 생겨요")
        font.family: Theme.font_family
        font.pixelSize: 12
        color: Theme.text_faint
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    ToolButton {
        id: pasteButton
        objectName: "pasteTableButton"
        x: importButton.x - 8 - width
        width: Math.max(28, implicitWidth)
        height: 34
        compact: true
        look: "outlined"
        glyph: Icons.paste
        label: qsTr("표 붙여넣기")
        onClicked: App.paste_as_new_group()
    }
    ToolButton {
        id: importButton
        objectName: "importFileButton"
        x: header.width - width
        width: Math.max(28, implicitWidth)
        height: 34
        compact: true
        look: "outlined"
        glyph: Icons.import
        label: qsTr("파일 가져오기")
        onClicked: App.import_keyword_file()
    }
}
