import QtQuick
import Tavolin
import Tavolin.Backend

// The about overlay: the logo, name, version and freeware line, what the program does, who made
// it, links to the maker's site and the program's page, and the font credit. The links open in
// the browser through App.open_url and leave the dialog open.
DialogFrame {
    id: dialog
    objectName: "aboutDialog"
    name: "about"
    title: qsTr("프로그램 정보")
    content_width: 476

    Item {
        id: logo_row
        objectName: "aboutLogoRow"
        width: 476
        height: Math.max(64, name_block.implicitHeight)

        Image {
            objectName: "aboutLogo"
            width: 64
            height: 64
            source: "qrc:/tavolin/logo.png"
            sourceSize { width: 128; height: 128 }
            fillMode: Image.PreserveAspectFit
            smooth: true
            mipmap: true
            Accessible.role: Accessible.Graphic
        }

        Column {
            id: name_block
            x: 80
            width: 396
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4

            Text {
                objectName: "aboutProgramName"
                width: parent.width
                text: "Tavolin"
                textFormat: Text.PlainText
                font.family: Theme.font_family
                font.pixelSize: 18
                font.weight: 700
                color: Theme.text
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Text {
                objectName: "aboutVersion"
                width: parent.width
                text: Placeholders.fill(qsTr("버전 {} · Windows 10/11 · 무설치 단일 EXE"), App.version)
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.family: Theme.font_family
                font.pointSize: Theme.pt(12.5)
                color: Theme.text_muted
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Text {
                objectName: "aboutFreeware"
                width: parent.width
                text: qsTr("프리웨어 · 개인·기업 무료 · 광고 없음 · 완전 오프라인")
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.family: Theme.font_family
                font.pointSize: Theme.pt(12.5)
                color: Theme.text_muted
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
    }

    Text {
        objectName: "aboutDescription"
        width: 476
        text: qsTr("여러 그룹의 키워드를 여러 패턴으로 조합해 마케팅 키워드를 대량으로 만들어요. 검색광고 틈새 키워드, 쇼핑몰 상품 키워드, SEO 글 제목, AI 프롬프트 변형에 쓰세요.")
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.family: Theme.font_family
        font.pixelSize: 13
        color: Theme.text_muted
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    Column {
        objectName: "aboutMakerBlock"
        width: 476
        spacing: 6

        Text {
            objectName: "aboutMakerCaption"
            width: 476
            text: qsTr("개발 · 배포")
            textFormat: Text.PlainText
            font.family: Theme.font_family
            font.pixelSize: 12
            color: Theme.text_faint
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Text {
            objectName: "aboutMakerLine"
            width: 476
            text: qsTr(Maker.maker_line)
            textFormat: Text.PlainText
            font.family: Theme.font_family
            font.pixelSize: 14
            font.weight: 600
            color: Theme.text
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }

    Row {
        objectName: "aboutLinkRow"
        width: 476
        height: 34
        spacing: 8

        ToolButton {
            objectName: "aboutSiteLink"
            width: implicitWidth
            height: 34
            look: "primary"
            glyph: Icons.link
            label: qsTr(Maker.site_link_label)
            label_weight: 600
            glyph_color: Theme.surface_sunken
            label_color: Theme.surface_sunken
            activeFocusOnTab: false
            onClicked: App.open_url(Maker.site_url)
        }
        ToolButton {
            objectName: "aboutProgramPageLink"
            width: implicitWidth
            height: 34
            look: "outlined"
            glyph: Icons.link
            label: qsTr("프로그램 페이지 · 업데이트")
            glyph_color: Theme.text_muted
            label_color: Theme.text
            activeFocusOnTab: false
            onClicked: App.open_url(Maker.program_page_url)
        }
    }

    Rectangle {
        objectName: "aboutDivider"
        width: 476
        height: 1
        color: Theme.border
    }

    Text {
        objectName: "aboutCredit"
        width: 476
        text: qsTr(Maker.credit)
        textFormat: Text.PlainText
        font.family: Theme.font_family
        font.pointSize: Theme.pt(11.5)
        color: Theme.text_faint
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}
