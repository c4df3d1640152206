// The shared components, loaded from the real QML module: sizes and layout of ToolButton and
// MenuRow, IconText's colours, ColorDot's centring, and clicks through mouse and accessibility.
#include <QtQml/qqmlextensionplugin.h>
#include <QAccessible>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlListReference>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QSvgRenderer>
#include <QtTest>
#include <memory>

#include "ui/globals/icons.h"
#include "ui/globals/style_palette.h"
#include "ui/globals/theme.h"

// Each test hands QML text to show(), which builds it with one shared engine, puts the item at the
// top left of a fresh window and returns both. The tests then read properties and child positions,
// or send mouse, key and accessibility actions and count clicks with a signal spy. Colour scheme
// and accent live in process-wide singletons that some tests change, so init() resets them first.
// Many parts are reached by their index among childItems(), so the order of children inside the
// components matters here.
Q_IMPORT_QML_PLUGIN(TavolinPlugin)

class KitTests : public QObject {
    Q_OBJECT

    QQmlEngine engine_;

    // Builds `qml` inside a shown window so mouse events and text layout work.
    std::unique_ptr<QQuickWindow> show(const QByteArray& qml, QQuickItem** root) {
        QQmlComponent component(&engine_);
        // The two imports are put before every snippet, so a snippet holds just its root object.
        // The URL names no real file; it serves as the base for relative paths and shows up in
        // error messages.
        component.setData("import QtQuick\nimport Tavolin\n" + qml, QUrl("qrc:/kit_test.qml"));
        QObject* object = component.create();
        // A QML mistake gives a null object: the errors are logged and *root ends up null, so
        // callers must check their pointer with QVERIFY before using it.
        if (object == nullptr) qWarning() << component.errors();
        auto window = std::make_unique<QQuickWindow>();
        window->resize(400, 200);
        *root = qobject_cast<QQuickItem*>(object);
        // The visual parent puts the item in the window's scene; without it the item would be
        // neither drawn nor reached by clicks. The snippets set no position, so item and window
        // coordinates agree.
        if (*root != nullptr) (*root)->setParentItem(window->contentItem());
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get())) qWarning() << "window not exposed";
        // No hover left from an earlier test: really move, so the window sees where the pointer is.
        QTest::mouseMove(window.get(), QPoint(398, 198));
        QTest::mouseMove(window.get(), QPoint(399, 199));
        return window;
    }

    // Searches all descendants by objectName, but not `root` itself, and returns null when there
    // is no match of type T.
    template <typename T = QQuickItem>
    static T* find(QQuickItem* root, const char* name) {
        return root->findChild<T*>(QString::fromLatin1(name));
    }

private slots:
    // Runs once, before any component is built: the engine needs this path to resolve `import
    // Tavolin` from the resources.
    void initTestCase() { engine_.addImportPath(QStringLiteral("qrc:/")); }

    // Qt Test calls this before each test and each data row, so the light scheme and accent 0 are
    // the starting point for the expected colours below.
    void init() {
        tvl::StylePalette::instance().set_color_scheme(tvl::StylePalette::light);
        tvl::Theme::instance().set_accent_index(0);
    }

    void tool_button_sizes_by_class_data() {
        QTest::addColumn<QByteArray>("props");
        QTest::addColumn<double>("pad_left");
        QTest::addColumn<double>("pad_right");
        QTest::addColumn<double>("min_width");
        QTest::newRow("regular labelled") << QByteArray("glyph: Icons.new; label: 'New work'") << 12.0 << 14.0 << 34.0;
        QTest::newRow("compact labelled")
            << QByteArray("compact: true; glyph: Icons.paste; label: 'Paste'") << 10.0 << 10.0 << 28.0;
        QTest::newRow("icon only") << QByteArray("glyph: Icons.settings; accessible_name: 'Settings'") << 0.0 << 0.0
                                   << 34.0;
        // A single space counts as a label, so this row gets the labelled padding of 12 and 14,
        // not the zero padding of the icon-only button.
        QTest::newRow("a space is a label") << QByteArray("glyph: Icons.add; label: ' '") << 12.0 << 14.0 << 34.0;
        QTest::newRow("label only") << QByteArray("label: 'Copy'") << 12.0 << 14.0 << 34.0;
    }
    void tool_button_sizes_by_class() {
        QFETCH(QByteArray, props);
        QFETCH(double, pad_left);
        QFETCH(double, pad_right);
        QFETCH(double, min_width);
        QQuickItem* button = nullptr;
        auto window = show("ToolButton { " + props + " }", &button);
        QVERIFY(button);
        QCOMPARE(button->property("padding_left").toDouble(), pad_left);
        QCOMPARE(button->property("padding_right").toDouble(), pad_right);
        const double content = button->property("content_width").toDouble();
        // The padded content sets the width until the minimum takes over. For a regular labelled
        // button, content of 50 gives 12 + 50 + 14 = 76, while content of 5 gives 31 and the width
        // stays at 34.
        QCOMPARE(button->implicitWidth(), std::max(min_width, pad_left + content + pad_right));
        // Without a label the button must be exactly 34 wide, which also fails if the glyph alone
        // outgrows the minimum.
        if (button->property("label").toString().isEmpty()) QCOMPARE(button->implicitWidth(), 34.0);
    }

    void tool_button_centres_its_parts_and_clicks() {
        QQuickItem* button = nullptr;
        auto window = show("ToolButton { width: 200; height: 34; glyph: Icons.open; label: 'Open' }", &button);
        QVERIFY(button);
        const double content = button->property("content_width").toDouble();
        QQuickItem* glyph = button->childItems().at(2)->childItems().at(0);  // content → glyph part
        const double x = glyph->mapToItem(button, QPointF(0, 0)).x();
        // The content is centred in the space between the paddings, not in the whole button: 26 is
        // 12 left plus 14 right. With content of 60 the glyph starts at 12 + (200 - 26 - 60) / 2 =
        // 69.
        QCOMPARE(x, 12 + (200 - 26 - content) / 2);
        QSignalSpy clicked(button, SIGNAL(clicked()));
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, QPoint(100, 17));
        QCOMPARE(clicked.count(), 1);
        // The same click on the disabled button must leave the count at 1.
        button->setEnabled(false);
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, QPoint(100, 17));
        QCOMPARE(clicked.count(), 1);
    }

    void tool_button_keys_and_accessibility_respect_enabled() {
        QQuickItem* button = nullptr;
        auto window = show("ToolButton { glyph: Icons.settings; accessible_name: 'Settings' }", &button);
        QVERIFY(button);
        QSignalSpy clicked(button, SIGNAL(clicked()));
        // Key events go to the item with active focus, so the button needs it before Space and
        // Return can each add one click.
        button->forceActiveFocus();
        QTest::keyClick(window.get(), Qt::Key_Space);
        QTest::keyClick(window.get(), Qt::Key_Return);
        QCOMPARE(clicked.count(), 2);
        QAccessibleInterface* a11y = QAccessible::queryAccessibleInterface(button);
        QVERIFY(a11y);
        QCOMPARE(a11y->role(), QAccessible::Button);
        QCOMPARE(a11y->text(QAccessible::Name), QStringLiteral("Settings"));
        // The press action reaches the button without a mouse or key event, as a screen reader
        // would do it, and must end in the same clicked signal.
        a11y->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(clicked.count(), 3);
        button->setEnabled(false);
        // Disabling has to stop this route too, not just the mouse and the keys, so the count
        // stays at 3.
        a11y->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTest::keyClick(window.get(), Qt::Key_Space);
        QCOMPARE(clicked.count(), 3);
    }

    void tool_button_surfaces_follow_look_and_scheme() {
        QQuickItem* root = nullptr;
        auto window = show(
            "Row { ToolButton { objectName: 'primary'; look: 'primary'; label: 'Copy' }"
            " ToolButton { objectName: 'outlined'; look: 'outlined'; label: 'Export' } }",
            &root);
        QVERIFY(root);
        // Reads the colour of the button's first child anew on each call, which lets the
        // QTRY_COMPARE lines below poll it until it settles. Comparing rgba() values leaves out
        // differences in how a QColor stores the same colour.
        auto surface = [&](const char* name) {
            return find(root, name)->childItems().at(0)->property("color").value<QColor>();
        };
        QCOMPARE(surface("primary").rgba(), QColor(0x3D, 0x63, 0xF5).rgba());
        QCOMPARE(surface("outlined").rgba(), QColor(0xFF, 0xFF, 0xFF).rgba());
        tvl::Theme::instance().set_accent_index(1);
        QTRY_COMPARE(surface("primary").rgba(), QColor(0x0E, 0x9A, 0x65).rgba());
        tvl::StylePalette::instance().set_color_scheme(tvl::StylePalette::dark);
        QTRY_COMPARE(surface("outlined").rgba(), QColor(0x1F, 0x20, 0x23).rgba());
        // An accent has its own shade in each scheme: accent 1 is 0E9A65 in light and 3ECF8E in
        // dark.
        QTRY_COMPARE(surface("primary").rgba(), QColor(0x3E, 0xCF, 0x8E).rgba());
    }

    void menu_row_places_its_parts() {
        QQuickItem* row = nullptr;
        auto window = show(
            "MenuRow { width: 300; title: 'Delete group'; subtitle: 'Ctrl+D';"
            " icon: Icons.delete; show_dot: true; dot_color: 'red' }",
            &row);
        QVERIFY(row);
        QCOMPARE(row->height(), 32.0);
        QQuickItem* background = row->childItems().at(0);
        const auto parts = background->childItems();  // dot, icon, title, subtitle, touch
        QCOMPARE(parts.at(0)->x(), 10.0);
        QCOMPARE(parts.at(1)->x(), 28.0);
        QCOMPARE(parts.at(2)->x(), 53.0);
        // The title and the subtitle share the row from both ends: the subtitle ends 12 before the
        // right edge, at 288, and the title takes what is left up to a gap of 9.
        QCOMPARE(parts.at(3)->x() + parts.at(3)->width(), 300.0 - 12.0);
        QCOMPARE(parts.at(2)->x() + parts.at(2)->width(), parts.at(3)->x() - 9.0);
    }

    void menu_row_title_only_and_danger() {
        QQuickItem* row = nullptr;
        auto window = show("MenuRow { width: 200; title: 'Clear'; danger: true }", &row);
        QVERIFY(row);
        // The title is still child 2 here: an unused dot and icon stay in the child list but take
        // no room, so the title moves from 53 to 10.
        QQuickItem* title = row->childItems().at(0)->childItems().at(2);
        QCOMPARE(title->x(), 10.0);
        QCOMPARE(title->property("color").value<QColor>().rgba(), QColor(0xD6, 0x34, 0x45).rgba());
        // 22 is the left inset of 10 plus the right inset of 12. A title 41.3 wide is rounded up
        // to 42 and gives a row of 64.
        QCOMPARE(row->implicitWidth(), std::ceil(title->implicitWidth()) + 22.0);
        QSignalSpy clicked(row, SIGNAL(clicked()));
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, QPoint(100, 16));
        QCOMPARE(clicked.count(), 1);
    }

    // font.pixelSize holds whole numbers, so 12.5 px has to go through pointSize. Twice that width
    // is compared with the same text at 25 px.
    void fractional_font_sizes_render_at_their_pixel_size() {
        QQuickItem* root = nullptr;
        auto window = show(
            "Row { Text { objectName: 'half'; text: '가나다 Tavolin'; font.pointSize: Theme.pt(12.5) }"
            " Text { objectName: 'double'; text: '가나다 Tavolin'; font.pixelSize: 25 } }",
            &root);
        QVERIFY(root);
        const double half = find(root, "half")->implicitWidth();
        const double twice = find(root, "double")->implicitWidth();
        // Rounding 12.5 to 12 or 13 would double to 24 or 26, about 4% away from 25, so the limit
        // of 0.04 is just tight enough to notice it.
        QVERIFY2(qAbs(half * 2 - twice) / twice < 0.04, qPrintable(QStringLiteral("%1 vs %2").arg(half).arg(twice)));
    }

    void color_dot_stays_centred() {
        QQuickItem* root = nullptr;
        auto window = show(
            "Row { ColorDot { objectName: 'tall'; height: 32; color: 'red' }"
            " ColorDot { objectName: 'short'; height: 6 } }",
            &root);
        QVERIFY(root);
        // A top of 12 in a height of 32 fits a centred dot of 8: (32 - 8) / 2. In a height of 6
        // that sum would give -1, and the next check wants 0 instead.
        QCOMPARE(find(root, "tall")->childItems().at(0)->y(), 12.0);
        QCOMPARE(find(root, "short")->childItems().at(0)->y(), 0.0);
    }

    void icon_text_takes_the_muted_colour() {
        QQuickItem* icon = nullptr;
        auto window = show("IconText { icon: Icons.search }", &icon);
        QVERIFY(icon);
        QCOMPARE(icon->property("color").value<QColor>().rgba(), QColor(0x58, 0x61, 0x70).rgba());
        tvl::StylePalette::instance().set_color_scheme(tvl::StylePalette::dark);
        // Read once, without polling: the icon's colour has to follow the scheme at once.
        QCOMPARE(icon->property("color").value<QColor>().rgba(), QColor(0xB0, 0xB4, 0xBC).rgba());
        // The tinted drawing really shows the glyph in that colour.
        // The tinted drawing really shows the glyph in that colour (edges are blended with the
        // white window, so look for the pixel nearest to it).
        const QImage frame = window->grabWindow();
        // Setting TVL_KIT_DUMP saves the top left 40 by 40 pixels, enlarged eight times, to look
        // at by eye.
        if (qEnvironmentVariableIsSet("TVL_KIT_DUMP")) frame.copy(0, 0, 40, 40).scaled(320, 320).save("/tmp/icon.png");
        int nearest = INT_MAX;
        for (int y = 0; y < 14; ++y)
            for (int x = 0; x < 14; ++x) {
                const QColor c(frame.pixel(x, y));
                // The distance is the sum of the three channel differences. A white pixel is 79 +
                // 75 + 67 = 221 away, so an area left blank fails the limit of 48 below.
                nearest = std::min(nearest,
                                   std::abs(c.red() - 0xB0) + std::abs(c.green() - 0xB4) + std::abs(c.blue() - 0xBC));
            }
        QVERIFY2(nearest < 48, qPrintable(QString::number(nearest)));
    }

    void text_input_context_menu_edits_its_target() {
        QQuickItem* root = nullptr;
        auto window = show(
            "TextInput { width: 200; height: 30; text: 'alpha beta';"
            " TextInputContextMenu { objectName: 'menuHost'; target: parent } }",
            &root);
        QVERIFY(root);
        // The menu is looked up as a plain QObject by its own objectName, which differs from the
        // name given to its host in the snippet.
        QObject* menu = root->findChild<QObject*>(QStringLiteral("textInputContextMenu"));
        QVERIFY(menu);
        QQmlListReference items(menu, "items");
        QVERIFY(items.isValid());
        QCOMPARE(items.count(), 5);  // Cut, Copy, Paste, separator, Select All
        auto item = [&](int i) { return items.at(i); };
        QVERIFY(!item(0)->property("enabled").toBool());  // nothing selected: no cut, no copy
        QVERIFY(!item(1)->property("enabled").toBool());
        // Invoking the signal runs the entry's handler without opening the menu or clicking in it.
        QMetaObject::invokeMethod(item(4), "triggered");  // Select All
        QCOMPARE(root->property("selectedText").toString(), QStringLiteral("alpha beta"));
        QVERIFY(item(0)->property("enabled").toBool());
        // Cut comes before Paste on purpose: it empties the field and supplies the clipboard text
        // that the paste puts back.
        QMetaObject::invokeMethod(item(0), "triggered");  // Cut
        QCOMPARE(root->property("text").toString(), QString());
        QVERIFY(item(2)->property("enabled").toBool());
        QMetaObject::invokeMethod(item(2), "triggered");  // Paste it back
        QCOMPARE(root->property("text").toString(), QStringLiteral("alpha beta"));
        root->setProperty("readOnly", true);
        // The paste left the text unselected, so it is selected again; a disabled Cut is then due
        // to readOnly and not to an empty selection.
        QMetaObject::invokeMethod(item(4), "triggered");
        QVERIFY(!item(0)->property("enabled").toBool());  // read-only: copy only
        QVERIFY(item(1)->property("enabled").toBool());
        QVERIFY(!item(2)->property("enabled").toBool());
    }

    void menu_row_default_action_clicks() {
        QQuickItem* row = nullptr;
        auto window = show("MenuRow { width: 200; title: 'Rename'; icon: Icons.rename }", &row);
        QVERIFY(row);
        QSignalSpy clicked(row, SIGNAL(clicked()));
        // The row is pressed through accessibility alone, with its title serving as the accessible
        // name.
        QAccessibleInterface* a11y = QAccessible::queryAccessibleInterface(row);
        QCOMPARE(a11y->role(), QAccessible::Button);
        QCOMPARE(a11y->text(QAccessible::Name), QStringLiteral("Rename"));
        a11y->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(clicked.count(), 1);
    }

    void every_icon_drawing_is_a_valid_svg() {
        QCOMPARE(tvl::icon_glyphs().size(), std::size_t(23));
        for (const tvl::IconGlyph& glyph : tvl::icon_glyphs()) {
            // The cast keeps 16 bits, so each code point must fit in one UTF-16 unit.
            const QString path = tvl::icon_svg_path(QString(QChar(char16_t(glyph.code_point))));
            QVERIFY2(QSvgRenderer(path).isValid(), qPrintable(path));
        }
        // Text that is no known glyph, or no text at all, gives an empty path rather than a guess.
        QCOMPARE(tvl::icon_svg_path(QStringLiteral("a")), QString());
        QCOMPARE(tvl::icon_svg_path(QString()), QString());
    }

    void every_icon_glyph_has_a_drawing() {
        QQuickItem* root = nullptr;
        auto window = show(
            "Item { property var names: ['add','check','close','copy','delete','down',"
            "'filter','import','info','left','link','more','new','open','paste','right',"
            "'save','search','settings','shuffle','examples','rename','warning'];"
            " function glyphs() { return names.map(n => Icons[n]) } }",
            &root);
        QVERIFY(root);
        QVariant glyphs;
        // A QML function without declared types returns its value as a QVariant, so the return
        // argument has to be one as well.
        QMetaObject::invokeMethod(root, "glyphs", Q_RETURN_ARG(QVariant, glyphs));
        const QStringList list = glyphs.toStringList();
        QCOMPARE(list.size(), 23);
        for (const QString& g : list) {
            // A name that Icons lacks gives undefined rather than a single character, and fails
            // here.
            QCOMPARE(g.size(), 1);
            // indexOf finds the first equal glyph, so the position leads back to the icon's name
            // as long as no two names share a glyph.
            QVERIFY(QFile::exists(QStringLiteral(":/tavolin/icons/%1.svg")
                                      .arg(root->property("names").toStringList().at(list.indexOf(g)))));
        }
        // Position 20 is 'examples'; its glyph is pinned to U+F0E2, so reordering the names above
        // breaks this check.
        QCOMPARE(list.at(20), QString(QChar(0xF0E2)));
    }
};

QTEST_MAIN(KitTests)
#include "kit_tests.moc"
