import QtQuick
import Tavolin
import Tavolin.Backend

// In place of the list when the last computation was refused: a warning glyph over the message,
// the pair centred in the results area.
Item {
    id: banner
    objectName: "errorBanner"

    width: 384
    implicitHeight: column.implicitHeight

    Column {
        id: column
        width: parent.width
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8

        IconText {
            objectName: "errorBannerGlyph"
            width: parent.width
            icon: Icons.warning
            size: 22
            color: Theme.warning
        }

        Text {
            objectName: "errorBannerText"
            width: parent.width
            text: App.error_text
            font.pixelSize: 13
            font.family: Theme.font_family
            color: Theme.text_muted
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            textFormat: Text.PlainText
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
}
