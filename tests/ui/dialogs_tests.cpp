// The settings dialog, the about dialog and the example picker in the real program: opening and
// closing them, each setting reaching the interface and the settings file, the maker's links, a
// picked example, their place in the smallest window, and what assistive technology sees.
#include <QAccessible>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>
#include <cmath>
#include <memory>

#include "app/main_window.h"
#include "core/maker.h"
#include "tests/ui/ui_harness.h"
#include "ui/globals/theme.h"

using tvl::testing::UiHarness;

namespace {

// Passes a null item through as null, so a lookup that found nothing can go straight in. Qt may
// also return null for an object that has no accessible interface, which is why press_action
// checks the result again.
QAccessibleInterface* access(QQuickItem* item) { return item ? QAccessible::queryAccessibleInterface(item) : nullptr; }

// Presses through the accessibility interface, as a screen reader would, so neither the item's
// position nor whatever covers it plays a part. False means that the item is null, has no
// accessible interface or offers no actions. True only means that the press was requested, because
// doAction reports nothing back, so the tests check the effect afterwards.
bool press_action(QQuickItem* item) {
    QAccessibleInterface* a = access(item);
    if (!a || !a->actionInterface()) return false;
    a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    UiHarness::settle(0);
    return true;
}

// Runs the layout pass of the next frame and drops items that were replaced, so that a list rebuilt
// by a change of scheme or language stands in its place before the next click.
void lay_out(UiHarness& ui) {
    // The picture is thrown away. Grabbing the window renders a frame, and rendering runs the
    // pending polish and layout that give new items their final positions.
    ui.window()->grabWindow();
    // Ordinary event processing can leave objects released with deleteLater waiting for an outer
    // event loop. Sending the DeferredDelete events with a null receiver destroys them all now, so
    // a lookup by name cannot meet an item that has already been replaced.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    UiHarness::settle(0);
}

// Searches depth first, an item before its children, and returns the first match, so with a
// repeated name the earlier one in childItems order wins. It follows visual children, which
// include the delegates that a Repeater creates.
QQuickItem* find_item(QQuickItem* root, const QString& name) {
    if (!root) return nullptr;
    if (root->objectName() == name) return root;
    for (QQuickItem* child : root->childItems())
        if (QQuickItem* found = find_item(child, name)) return found;
    return nullptr;
}

// A null item, or one without a text property, reads as empty text, so a comparison with a real
// label fails as a normal test failure and does not crash.
QString text_of(QQuickItem* item) { return item ? item->property("text").toString() : QString(); }

// A string_view need not end in a zero byte, so its length is passed along. The cast turns the
// unsigned size into Qt's signed length type.
QString from_utf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

// Qt Test runs the private slots as tests and feeds a slot from the one of the same name ending in
// _data; the helpers above them are not run by themselves. Each test starts a UiHarness of its
// own, so settings and open dialogs do not carry over to the next. A dialog is open while its
// boolean property on the window is true. Tests flip that property directly or go through clicks,
// keys and accessible actions, then compare the items, the application object and the settings
// file.
class DialogsTests : public QObject {
    Q_OBJECT

    bool is_open(UiHarness& ui, const char* name) { return ui.window()->property(name).toBool(); }

    // Reads the file afresh on each call, so the result shows what is on disk at that moment. A
    // file that is missing or does not hold a JSON object gives an empty object, whose values read
    // as 0, false or empty text.
    QJsonObject settings_file(UiHarness& ui) {
        QFile file(QDir(ui.settings_dir()).filePath(QStringLiteral("settings.json")));
        if (!file.open(QIODevice::ReadOnly)) return {};
        return QJsonDocument::fromJson(file.readAll()).object();
    }

    // Opens the settings dialog from its toolbar button.
    QQuickItem* open_settings(UiHarness& ui) {
        // The dialog is looked up only after the click, since its item exists only while it is
        // open. If the click did not open it the result is null, so callers wrap the call in
        // QVERIFY.
        ui.click(ui.item(QStringLiteral("settingsButton")));
        return ui.item(QStringLiteral("settingsDialog"));
    }

private slots:
    // Pictures for review (scripts/review.sh): each dialog in both schemes, Korean and English,
    // and the settings dialog in Japanese and Chinese at the smallest window.
    void review_pictures() {
        if (qEnvironmentVariableIsEmpty("TVL_REVIEW_DIR")) QSKIP("TVL_REVIEW_DIR is not set");
        UiHarness ui;
        QVERIFY(ui.start());
        // Three dialogs in two languages and two schemes make twelve pictures. Two at the smallest
        // size and two with the pointer over a control follow, sixteen in all.
        const struct {
            const char* flag;
            const char* name;
        } dialogs[] = {{"settings_open", "settings"}, {"about_open", "about"}, {"examples_open", "examples"}};
        for (const auto& dialog : dialogs) {
            ui.window()->setProperty(dialog.flag, true);
            for (int language : {1, 2}) {
                ui.set_language(language);
                for (int theme : {1, 2}) {
                    ui.set_theme(theme);
                    ui.settle(300);
                    QVERIFY(ui.save_scene(QStringLiteral("dialog-%1-%2-%3")
                                              .arg(QLatin1String(dialog.name), language == 1 ? "ko" : "en",
                                                   theme == 1 ? "light" : "dark")));
                }
            }
            // Closed before the next one opens, so that each picture shows a single dialog.
            ui.window()->setProperty(dialog.flag, false);
        }
        // The loops above end with theme 2, so everything from here on is pictured in the dark
        // scheme.
        ui.resize(980, 620);
        ui.window()->setProperty("settings_open", true);
        for (int language : {3, 4}) {
            ui.set_language(language);
            ui.settle(300);
            QVERIFY(ui.save_scene(QStringLiteral("dialog-settings-minimum-%1").arg(language == 3 ? "ja" : "zh")));
        }
        // The language is still 4 from the loop above, so both hover pictures show the Chinese
        // texts.
        ui.hover(ui.item(QStringLiteral("themeChoiceOption1")));
        ui.settle(300);
        QVERIFY(ui.save_scene(QStringLiteral("dialog-settings-hover")));
        ui.window()->setProperty("settings_open", false);
        ui.window()->setProperty("about_open", true);
        ui.hover(ui.item(QStringLiteral("aboutSiteLink")));
        ui.settle(300);
        QVERIFY(ui.save_scene(QStringLiteral("dialog-about-hover")));
    }

    // Each dialog opens from its toolbar button (and the settings also from Ctrl+,), and closes by
    // Escape, by its close button and by a click on the backdrop; a click on its panel keeps it.
    void open_and_close_data() {
        // Each row names the items that one run of open_and_close looks up: the toolbar button,
        // the dialog with its backdrop, the panel inside it and the close button. The flag is the
        // window property that says whether the dialog is open, and a key of 0 means that it has
        // no shortcut.
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("flag");
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("panel");
        QTest::addColumn<QString>("close");
        QTest::newRow("examples") << "examplesButton" << 0 << "examples_open"
                                  << "examplePicker"
                                  << "examplePickerCard"
                                  << "examplePickerCloseButton";
        // The key is cast because a value must have exactly the type of its column, here int and
        // not the Qt::Key enum. The string literals need no cast, as Qt Test stores them as
        // QString.
        QTest::newRow("settings") << "settingsButton" << int(Qt::Key_Comma) << "settings_open"
                                  << "settingsDialog"
                                  << "settingsPanel"
                                  << "settingsCloseButton";
        QTest::newRow("about") << "aboutButton" << 0 << "about_open"
                               << "aboutDialog"
                               << "aboutPanel"
                               << "aboutCloseButton";
    }
    void open_and_close() {
        QFETCH(QString, button);
        QFETCH(int, key);
        QFETCH(QString, flag);
        QFETCH(QString, dialog);
        QFETCH(QString, panel);
        QFETCH(QString, close);
        // Kept in a variable because is_open takes a plain char pointer, which is valid only as
        // long as these bytes live.
        const QByteArray flag_name = flag.toUtf8();
        UiHarness ui;
        QVERIFY(ui.start());
        // Nothing of the dialog exists before it is first opened, which also gives the later
        // checks that it has gone a meaning.
        QVERIFY(!ui.item(dialog));

        // Button, then Escape.
        ui.click(ui.item(button));
        QVERIFY(is_open(ui, flag_name));
        QVERIFY(ui.item(dialog));
        ui.press(Qt::Key_Escape);
        QVERIFY(!is_open(ui, flag_name));
        // The flag falls at once but the item may go a little later, so this check is retried
        // until it holds or times out, while the flag is checked directly.
        QTRY_VERIFY(!ui.item(dialog));

        // The shortcut, where there is one.
        if (key != 0) {
            ui.press(Qt::Key(key), Qt::ControlModifier);
            QVERIFY(is_open(ui, flag_name));
            ui.press(Qt::Key_Escape);
            QVERIFY(!is_open(ui, flag_name));
        }

        // A click on the panel's blank space keeps it; the close button closes it.
        ui.click(ui.item(button));
        QQuickItem* panel_item = ui.item(panel);
        QVERIFY(panel_item);
        // The point is relative to the panel, 6 px in from its left and bottom edges: in a panel
        // 400 px high that is (6, 394). It has to miss every control, or the click would test
        // something else.
        ui.click(panel_item, QPointF(6, panel_item->height() - 6));
        QVERIFY(is_open(ui, flag_name));
        ui.click(ui.item(close));
        QVERIFY(!is_open(ui, flag_name));

        // A click on the dimmed area beside the panel closes it.
        ui.click(ui.item(button));
        QVERIFY(is_open(ui, flag_name));
        QQuickItem* backdrop = ui.item(dialog);
        // The dialog item spans the backdrop as well as the panel. The panel is centred and far
        // narrower than the window, so a point 10 px from the top left corner falls on the dimmed
        // part.
        ui.click(backdrop, QPointF(10, 10));
        QVERIFY(!is_open(ui, flag_name));
        QTRY_VERIFY(!ui.item(dialog));
    }

    // With the keyboard in a group's text, Ctrl+, still opens the settings and Escape closes them.
    void keys_reach_the_window_from_a_text_field() {
        UiHarness ui;
        QVERIFY(ui.start());
        QQuickItem* area = ui.item(QStringLiteral("groupKeywordsArea"));
        QVERIFY(area);
        ui.click(area);
        // Without the keyboard focus in the text area, the shortcut below would not show that keys
        // get past a text field to the window.
        QVERIFY(area->hasActiveFocus());
        ui.press(Qt::Key_Comma, Qt::ControlModifier);
        QVERIFY(is_open(ui, "settings_open"));
        ui.press(Qt::Key_Escape);
        QVERIFY(!is_open(ui, "settings_open"));
        // Escape with every dialog open closes them all at once.
        for (const char* flag : {"examples_open", "settings_open", "about_open"}) ui.window()->setProperty(flag, true);
        ui.press(Qt::Key_Escape);
        for (const char* flag : {"examples_open", "settings_open", "about_open"}) QVERIFY(!is_open(ui, flag));
    }

    // The selector alone: an empty list, a current index out of range, a pick of the current one.
    void segmented_choice_edges() {
        UiHarness ui;
        QVERIFY(ui.start());
        // Borrowing the engine of an item that is already running lets the small component below
        // import the program's own QML module. qmlEngine gives null for an object that no QML
        // engine created, hence the check.
        QQmlEngine* engine = qmlEngine(ui.item(QStringLiteral("dialogLayer")));
        QVERIFY(engine);
        QQmlComponent component(engine);
        component.setData("import QtQuick\nimport Tavolin\nSegmentedChoice { objectName: \"probe\" }", QUrl());
        // create() hands ownership to the caller and returns null when the source does not load;
        // the error text is then printed by the check below. Declared after the harness, the
        // object is destroyed before it.
        std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));
        auto* choice = qobject_cast<QQuickItem*>(object.get());
        // This sets only the visual parent, which places the item in the window's scene. The
        // unique_ptr still owns it.
        choice->setParentItem(ui.item(QStringLiteral("dialogLayer")));
        // With no options only the inner margins are left, 3 px on either side, making 6.
        QCOMPARE(choice->implicitWidth(), 6.0);

        choice->setProperty("options", QStringList{"A", "BB", "CCC"});
        // Three options have the indexes 0 to 2, so 7 matches none of them. The loop below checks
        // that no option is marked, so the index is not pulled back to the last one.
        choice->setProperty("current", 7);
        UiHarness::settle(0);
        QList<QQuickItem*> options;
        // The selector names its options after itself, so the object name probe leads to
        // probeOption0, probeOption1 and probeOption2.
        for (int i = 0; i < 3; ++i) options << find_item(choice, QStringLiteral("probeOption%1").arg(i));
        for (QQuickItem* option : options) {
            QVERIFY(option);
            QVERIFY(!option->property("is_current").toBool());
        }
        // The signal is declared in QML, so there is no C++ member to point to and the spy has to
        // find it by its text signature.
        QSignalSpy selected(choice, SIGNAL(selected(int)));
        QVERIFY(press_action(options[1]));
        QCOMPARE(choice->property("current").toInt(), 1);
        QVERIFY(options[1]->property("is_current").toBool());
        QVERIFY(press_action(options[1]));
        // The second press hits an option that is already current, yet it must signal again. Two
        // presses therefore give two entries, and the second one carries index 1 as well.
        QCOMPARE(selected.count(), 2);
        QCOMPARE(selected.at(1).at(0).toInt(), 1);
    }

    // A fresh dialog shows the settings in effect, and a change from elsewhere moves the controls.
    void settings_show_current_values() {
        tvl::testing::HarnessOptions options;
        // Every value that the checks below read comes from this text, so they do not rest on the
        // program's defaults.
        options.settings_json = R"({"theme": 2, "accent": 4, "autosave": false, "crlf": true,
                                    "csv_bom": true, "recent": [], "language": "auto"})";
        UiHarness ui(options);
        QVERIFY(ui.start());
        QVERIFY(open_settings(ui));
        QVERIFY(ui.item(QStringLiteral("themeChoiceOption2"))->property("is_current").toBool());
        QVERIFY(ui.item(QStringLiteral("languageChoiceOption0"))->property("is_current").toBool());
        // The order of the options runs against the flag: option 0 stands for crlf true and option
        // 1 for crlf false.
        QVERIFY(ui.item(QStringLiteral("lineEndingsChoiceOption0"))->property("is_current").toBool());
        QVERIFY(ui.item(QStringLiteral("bomSwitch"))->property("checked").toBool());
        QVERIFY(!ui.item(QStringLiteral("autosaveSwitch"))->property("checked").toBool());
        for (int i = 0; i < 6; ++i)
            QCOMPARE(ui.item(QStringLiteral("accentSwatch%1").arg(i))->property("chosen").toBool(), i == 4);

        // The controller (or another path) changes settings while the dialog is open.
        ui.set_theme(1);
        // These changes bypass the dialog's controls, so the controls can follow only if they keep
        // reading the application's values after they were created.
        ui.app().set_crlf(false);
        ui.app().set_csv_bom(false);
        ui.set_accent(1);
        // A change of scheme can rebuild the option lists, so the items are looked up again only
        // after the old ones have gone.
        lay_out(ui);
        QVERIFY(ui.item(QStringLiteral("themeChoiceOption1"))->property("is_current").toBool());
        QVERIFY(!ui.item(QStringLiteral("themeChoiceOption2"))->property("is_current").toBool());
        QVERIFY(ui.item(QStringLiteral("lineEndingsChoiceOption1"))->property("is_current").toBool());
        QVERIFY(!ui.item(QStringLiteral("bomSwitch"))->property("checked").toBool());
        QVERIFY(ui.item(QStringLiteral("accentSwatch1"))->property("chosen").toBool());
        // The swatches show the light scheme's colours now.
        QCOMPARE(ui.item(QStringLiteral("accentSwatch0"))->property("colour").value<QColor>(), QColor("#3d63f5"));
    }

    // Every control writes its setting on the interface and the settings file at once.
    void settings_reach_app_and_file() {
        UiHarness ui;
        QVERIFY(ui.start());
        // Opening applies nothing.
        QFile::remove(QDir(ui.settings_dir()).filePath(QStringLiteral("settings.json")));
        // The file was removed just before this, so finding it after the dialog opens would mean
        // that opening alone had saved something. That removal goes unchecked because the file may
        // not have existed yet.
        QVERIFY(open_settings(ui));
        QVERIFY(!QFile::exists(QDir(ui.settings_dir()).filePath(QStringLiteral("settings.json"))));

        ui.click(ui.item(QStringLiteral("themeChoiceOption2")));
        lay_out(ui);
        // One click is followed to every place it must reach: the application object, the file on
        // disk, the shared Theme and the colour of a swatch that is already on screen.
        QCOMPARE(ui.app().theme(), 2);
        QCOMPARE(settings_file(ui).value("theme").toInt(), 2);
        QVERIFY(tvl::Theme::instance().dark());
        QCOMPARE(ui.item(QStringLiteral("accentSwatch0"))->property("colour").value<QColor>(), QColor("#7d95ff"));

        ui.click(ui.item(QStringLiteral("accentSwatch3")));
        QCOMPARE(ui.app().accent(), 3);
        QCOMPARE(tvl::Theme::instance().accent_index(), 3);
        QCOMPARE(settings_file(ui).value("accent").toInt(), 3);
        for (int i = 0; i < 6; ++i)
            QCOMPARE(ui.item(QStringLiteral("accentSwatch%1").arg(i))->property("chosen").toBool(), i == 3);

        // The option to click depends on the value found here, so the click is always a real
        // change. If crlf is true, option 1 is clicked and both the application and the file must
        // then say false.
        const bool crlf = ui.app().crlf();
        ui.click(
            ui.item(crlf ? QStringLiteral("lineEndingsChoiceOption1") : QStringLiteral("lineEndingsChoiceOption0")));
        QCOMPARE(ui.app().crlf(), !crlf);
        QCOMPARE(settings_file(ui).value("crlf").toBool(), !crlf);

        for (const char* name : {"bomSwitch", "autosaveSwitch"}) {
            const bool bom = QByteArray(name) == "bomSwitch";
            const bool before = bom ? ui.app().csv_bom() : ui.app().autosave();
            QQuickItem* sw = ui.item(QLatin1String(name));
            ui.click(sw);
            QCOMPARE(bom ? ui.app().csv_bom() : ui.app().autosave(), !before);
            QCOMPARE(settings_file(ui).value(bom ? "csv_bom" : "autosave").toBool(), !before);
            QCOMPARE(sw->property("checked").toBool(), !before);
            // The knob can reach its place after the setting has changed, so its position is
            // retried: x is 19 when on and 3 when off.
            QTRY_COMPARE(sw->findChild<QQuickItem*>(QStringLiteral("knob"))->x(), !before ? 19.0 : 3.0);
            // The second click checks the way back to the starting value and leaves the setting as
            // the loop found it.
            ui.click(sw);
            QCOMPARE(bom ? ui.app().csv_bom() : ui.app().autosave(), before);
            QCOMPARE(settings_file(ui).value(bom ? "csv_bom" : "autosave").toBool(), before);
        }

        // Picking the option that is current already still applies and saves the settings.
        QVERIFY(QFile::remove(QDir(ui.settings_dir()).filePath(QStringLiteral("settings.json"))));
        ui.click(ui.item(QStringLiteral("themeChoiceOption2")));
        QCOMPARE(settings_file(ui).value("theme").toInt(), 2);
        QVERIFY(QFile::remove(QDir(ui.settings_dir()).filePath(QStringLiteral("settings.json"))));
        ui.click(ui.item(QStringLiteral("accentSwatch3")));
        QCOMPARE(settings_file(ui).value("accent").toInt(), 3);

        // Closing changes nothing.
        QVERIFY(QFile::remove(QDir(ui.settings_dir()).filePath(QStringLiteral("settings.json"))));
        ui.click(ui.item(QStringLiteral("settingsCloseButton")));
        // The file was removed before the click, so it could be here only if closing had written
        // it.
        QVERIFY(!QFile::exists(QDir(ui.settings_dir()).filePath(QStringLiteral("settings.json"))));
    }

    // Picking a language switches every label of the open dialog at once and saves the choice.
    void language_switches_labels_at_once() {
        UiHarness ui;
        QVERIFY(ui.start());
        QVERIFY(open_settings(ui));
        // No language has been chosen yet, so this also fixes the starting point: the harness
        // begins with Korean texts.
        QCOMPARE(text_of(ui.item(QStringLiteral("settingsTitle"))), QStringLiteral("설정"));
        ui.click(ui.item(QStringLiteral("languageChoiceOption2")));
        lay_out(ui);
        QCOMPARE(ui.app().language_choice(), 2);
        // The application holds the choice as an index, while the file holds a language code:
        // choice 2 is stored as en.
        QCOMPARE(settings_file(ui).value("language").toString(), QStringLiteral("en"));
        QVERIFY(is_open(ui, "settings_open"));
        QCOMPARE(text_of(ui.item(QStringLiteral("settingsTitle"))), QStringLiteral("Settings"));
        QCOMPARE(text_of(ui.item(QStringLiteral("shortcutsTitle"))), QStringLiteral("Shortcuts"));
        QCOMPARE(text_of(ui.item(QStringLiteral("shortcutDescription6"))), QStringLiteral("Toggle duplicates"));
        QCOMPARE(ui.item(QStringLiteral("languageChoiceOption0"))->property("option_text").toString(),
                 QStringLiteral("Auto"));
        QCOMPARE(ui.item(QStringLiteral("themeChoiceOption0"))->property("option_text").toString(),
                 QStringLiteral("System"));
        QVERIFY(ui.item(QStringLiteral("languageChoiceOption2"))->property("is_current").toBool());
        // Accessible names are set apart from the visible labels, so they are checked separately
        // for following the language.
        QCOMPARE(access(ui.item(QStringLiteral("autosaveSwitch")))->text(QAccessible::Name),
                 QStringLiteral("Autosave"));
        QCOMPARE(access(ui.item(QStringLiteral("settingsCloseButton")))->text(QAccessible::Name),
                 QStringLiteral("Close"));

        // A second switch starts from English, so it shows that the labels keep following later
        // changes and not just the first one.
        ui.click(ui.item(QStringLiteral("languageChoiceOption3")));
        lay_out(ui);
        QCOMPARE(text_of(ui.item(QStringLiteral("settingsTitle"))), QStringLiteral("設定"));
        QCOMPARE(text_of(ui.item(QStringLiteral("shortcutsTitle"))), QStringLiteral("ショートカット"));
        // The key texts never change.
        QCOMPARE(ui.item(QStringLiteral("shortcutKey0"))->property("key_text").toString(),
                 QStringLiteral("Ctrl+Shift+C"));
    }

    // The shortcut list: the eight keys in order, two per row, all key caps as wide as the widest.
    void shortcut_list() {
        UiHarness ui;
        QVERIFY(ui.start());
        QVERIFY(open_settings(ui));
        // The list runs left to right and then down. Index 5, Ctrl+O, is thus the right cap of the
        // third row.
        const QStringList keys{"Ctrl+Shift+C", "Ctrl+S", "Ctrl+Shift+V", "Ctrl+Shift+S",
                               "Ctrl+F",       "Ctrl+O", "Ctrl+D",       "Ctrl+N"};
        const QRectF grid = UiHarness::window_rect(ui.item(QStringLiteral("shortcutGrid")));
        const double width = ui.item(QStringLiteral("shortcutKey0"))->width();
        for (int i = 0; i < keys.size(); ++i) {
            QQuickItem* cap = ui.item(QStringLiteral("shortcutKey%1").arg(i));
            QCOMPARE(cap->property("key_text").toString(), keys[i]);
            const QRectF r = UiHarness::window_rect(cap);
            QCOMPARE(r.height(), 22.0);
            QCOMPARE(r.width(), width);
            // Integer division gives the row, and each row takes 30 px: a cap of 22 and a gap of
            // 8. For index 5 the row is 2, so its cap starts 60 px below the top of the grid.
            QCOMPARE(r.top(), grid.top() + (i / 2) * 30.0);
            if (i % 2 == 0) QCOMPARE(r.left(), grid.left());
            else QVERIFY(r.left() > grid.left() + width);
            const QRectF d = UiHarness::window_rect(ui.item(QStringLiteral("shortcutDescription%1").arg(i)));
            // Half a pixel is allowed because text can end on a fraction of a pixel.
            QVERIFY(d.right() <= grid.right() + 0.5);
        }
        // Four rows of 22 and three gaps of 8 make 112, so there is no gap after the last row.
        QCOMPARE(grid.height(), 4 * 22.0 + 3 * 8.0);
    }

    // The links open the maker's addresses through the desktop and keep the dialog open; the
    // texts carry the version and follow the language.
    void about_links_and_texts() {
        UiHarness ui;
        QVERIFY(ui.start());
        ui.click(ui.item(QStringLiteral("aboutButton")));
        QVERIFY(ui.item(QStringLiteral("aboutDialog")));
        QVERIFY(text_of(ui.item(QStringLiteral("aboutVersion"))).contains(ui.app().version()));
        QVERIFY(!ui.app().version().isEmpty());

        ui.click(ui.item(QStringLiteral("aboutSiteLink")));
        ui.click(ui.item(QStringLiteral("aboutProgramPageLink")));
        ui.click(ui.item(QStringLiteral("aboutSiteLink")));
        // The harness's desktop keeps the addresses it was asked to open, in order. The site link
        // is clicked twice with another link between, so the list shows the order and that a
        // repeated click opens the address again.
        QCOMPARE(ui.desktop().urls,
                 QStringList({from_utf8(tvl::maker::site_url), from_utf8(tvl::maker::program_page_url),
                              from_utf8(tvl::maker::site_url)}));
        QVERIFY(is_open(ui, "about_open"));

        // The maker's texts are indexed from 0, one below the language number: 0 holds the Korean
        // text and 1 the English one.
        QCOMPARE(text_of(ui.item(QStringLiteral("aboutMakerLine"))), from_utf8(tvl::maker::maker_line[0]));
        QCOMPARE(ui.item(QStringLiteral("aboutSiteLink"))->property("label").toString(),
                 from_utf8(tvl::maker::site_link_label[0]));
        // Measured before the language changes, to show further down that the link's width follows
        // its label.
        const double korean_link_width = ui.item(QStringLiteral("aboutSiteLink"))->width();
        ui.set_language(2);
        QCOMPARE(text_of(ui.item(QStringLiteral("aboutTitle"))), QStringLiteral("About"));
        QVERIFY(text_of(ui.item(QStringLiteral("aboutVersion")))
                    .startsWith(QStringLiteral("Version ") + ui.app().version()));
        QCOMPARE(text_of(ui.item(QStringLiteral("aboutMakerLine"))), from_utf8(tvl::maker::maker_line[1]));
        QCOMPARE(text_of(ui.item(QStringLiteral("aboutCredit"))), from_utf8(tvl::maker::credit[1]));
        QCOMPARE(ui.item(QStringLiteral("aboutSiteLink"))->property("label").toString(),
                 from_utf8(tvl::maker::site_link_label[1]));
        QVERIFY(ui.item(QStringLiteral("aboutSiteLink"))->width() != korean_link_width);

        // An empty version keeps both blanks around it.
        ui.app().set_version(QString());
        QVERIFY(text_of(ui.item(QStringLiteral("aboutVersion"))).startsWith(QStringLiteral("Version  · ")));
    }

    // Picking an example closes the picker and opens the example as the new work.
    void example_picker_opens_example() {
        UiHarness ui;
        QVERIFY(ui.start());
        ui.click(ui.item(QStringLiteral("examplesButton")));
        QVERIFY(ui.item(QStringLiteral("examplePicker")));
        const int rows = ui.app().examples_model()->rowCount();
        // The third row is picked below, so the list needs at least three.
        QVERIFY(rows > 2);
        for (int i = 0; i < rows; ++i) {
            QQuickItem* row = ui.item(QStringLiteral("examplePickerRow%1").arg(i));
            QVERIFY(row);
            QCOMPARE(row->width(), 436.0);
            QCOMPARE(row->height(), 76.0);
        }
        // The role is found by the name that QML uses for it, so the test does not depend on the
        // role's number.
        const QString name =
            ui.app()
                .examples_model()
                ->data(ui.app().examples_model()->index(2), ui.app().examples_model()->roleNames().key("name"))
                .toString();
        ui.click(ui.item(QStringLiteral("examplePickerRow2")));
        QVERIFY(!is_open(ui, "examples_open"));
        QTRY_VERIFY(!ui.item(QStringLiteral("examplePicker")));
        // The example may still be loading when the picker closes, so the groups are read only
        // once the program is idle.
        QVERIFY(ui.wait_until_idle());
        QVERIFY(ui.app().groups_model()->rowCount() > 0);
        QVERIFY(!ui.app().no_keywords());
        QVERIFY(!name.isEmpty());
    }

    // Every dialog lies centred inside the smallest window in every language, panel and rows
    // at their fixed widths.
    void geometry_in_smallest_window_data() {
        QTest::addColumn<int>("language");
        QTest::newRow("ko") << 1;
        QTest::newRow("en") << 2;
        QTest::newRow("ja") << 3;
        QTest::newRow("zh") << 4;
    }
    void geometry_in_smallest_window() {
        QFETCH(int, language);
        UiHarness ui;
        QVERIFY(ui.start());
        ui.resize(980, 620);
        ui.set_language(language);
        const struct {
            const char* flag;
            const char* panel;
            double width;
        } dialogs[] = {{"settings_open", "settingsPanel", 520},
                       {"about_open", "aboutPanel", 520},
                       {"examples_open", "examplePickerCard", 480}};
        for (const auto& d : dialogs) {
            ui.window()->setProperty(d.flag, true);
            ui.settle(0);
            const QRectF r = UiHarness::window_rect(ui.item(QLatin1String(d.panel)));
            QCOMPARE(r.width(), d.width);
            // In a window 980 px wide, a panel of 520 starts at 230 and one of 480 at 250.
            QCOMPARE(r.left(), (980 - d.width) / 2);
            // Centred on whole pixels, so the 1 px lines stay sharp.
            QCOMPARE(r.top(), std::round((620 - r.height()) / 2));
            QVERIFY2(r.top() >= 0 && r.bottom() <= 620,
                     qPrintable(QStringLiteral("%1 is %2 high").arg(QLatin1String(d.panel)).arg(r.height())));
            ui.window()->setProperty(d.flag, false);
        }

        // Settings rows: each control at the right edge, each label in one line beside it.
        ui.window()->setProperty("settings_open", true);
        ui.settle(0);
        const QRectF panel = UiHarness::window_rect(ui.item(QStringLiteral("settingsPanel")));
        for (const char* name :
             {"languageChoice", "themeChoice", "lineEndingsChoice", "bomSwitch", "autosaveSwitch", "accentSwatches"}) {
            // The right edges share an inset of 22 px. The panel is 520 wide and starts at 230, so
            // it ends at 750 and every control must end at 728.
            const QRectF r = UiHarness::window_rect(ui.item(QLatin1String(name)));
            QCOMPARE(r.right(), panel.right() - 22);
        }
        QCOMPARE(UiHarness::window_rect(ui.item(QStringLiteral("bomSwitch"))).size(), QSizeF(38, 22));
        QCOMPARE(UiHarness::window_rect(ui.item(QStringLiteral("languageChoice"))).height(), 34.0);
        const QRectF choice = UiHarness::window_rect(ui.item(QStringLiteral("languageChoice")));
        QCOMPARE(UiHarness::window_rect(ui.item(QStringLiteral("languageChoiceOption0"))).topLeft(),
                 choice.topLeft() + QPointF(3, 3));
        // Past the panel's inset of 22 px, more than 60 px must stay free on the left for the
        // row's label, in every language.
        QVERIFY(choice.left() > panel.left() + 22 + 60);
        // Each track is exactly as wide as its options need: 3 px inside, 2 px between them, each
        // option its text's whole-pixel width plus 12 on either side.
        for (const char* name : {"languageChoice", "themeChoice", "lineEndingsChoice"}) {
            const QRectF track = UiHarness::window_rect(ui.item(QLatin1String(name)));
            // x holds the expected left edge of the next option and moves along the track. With
            // options 40 and 50 wide they start at 3 and 45, the last ends at 95 and the track
            // must end at 98.
            double x = track.left() + 3;
            const int count = ui.item(QLatin1String(name))->property("options").toList().size();
            for (int i = 0; i < count; ++i) {
                QQuickItem* option = ui.item(QLatin1String(name) + QStringLiteral("Option%1").arg(i));
                const QRectF r = UiHarness::window_rect(option);
                QCOMPARE(r.left(), x);
                QCOMPARE(r.height(), 28.0);
                QCOMPARE(r.top(), track.top() + 3);
                // A width equal to the implicit one means that the option is neither squeezed nor
                // stretched to fit the row.
                QCOMPARE(r.width(), option->property("implicitWidth").toDouble());
                // The 2 px gap is added only between options. After the last one x is that
                // option's right edge, from which the closing check measures the inner margin.
                x += r.width() + (i + 1 < count ? 2 : 0);
            }
            QCOMPARE(track.right(), x + 3);
        }
        // The window lower than the panel: still centred, cut off equally.
        ui.window()->setProperty("settings_open", false);
    }

    // What assistive technology sees and can do in the three dialogs.
    void accessibility() {
        UiHarness ui;
        QVERIFY(ui.start());
        QVERIFY(open_settings(ui));

        QAccessibleInterface* close = access(ui.item(QStringLiteral("settingsCloseButton")));
        QCOMPARE(close->role(), QAccessible::Button);
        QCOMPARE(close->text(QAccessible::Name), QStringLiteral("닫기"));

        QAccessibleInterface* bom = access(ui.item(QStringLiteral("bomSwitch")));
        QCOMPARE(bom->role(), QAccessible::CheckBox);
        QCOMPARE(bom->text(QAccessible::Name), QStringLiteral("CSV에 BOM 넣기"));
        QVERIFY(bom->state().checkable);
        const bool before = ui.app().csv_bom();
        // The checked state is a one-bit field, so the cast gives QCOMPARE two values of the same
        // type.
        QCOMPARE(bool(bom->state().checked), before);
        QVERIFY(press_action(ui.item(QStringLiteral("bomSwitch"))));
        QCOMPARE(ui.app().csv_bom(), !before);
        QCOMPARE(bool(access(ui.item(QStringLiteral("bomSwitch")))->state().checked), !before);
        QCOMPARE(access(ui.item(QStringLiteral("autosaveSwitch")))->text(QAccessible::Name),
                 QStringLiteral("자동 저장"));

        QAccessibleInterface* dark = access(ui.item(QStringLiteral("themeChoiceOption2")));
        QCOMPARE(dark->role(), QAccessible::PageTab);
        QCOMPARE(dark->text(QAccessible::Name), QStringLiteral("다크"));
        QVERIFY(press_action(ui.item(QStringLiteral("themeChoiceOption2"))));
        QCOMPARE(ui.app().theme(), 2);
        // The press changed the scheme, which can rebuild the options. The interface is therefore
        // fetched from a fresh lookup, as the one held in dark may belong to an item that has
        // gone. An option reports its choice as selected, whereas switches and swatches report
        // checked.
        QVERIFY(access(ui.item(QStringLiteral("themeChoiceOption2")))->state().selected);
        QVERIFY(!access(ui.item(QStringLiteral("themeChoiceOption1")))->state().selected);

        // The accent swatches: buttons named by their colour, checked while chosen.
        QAccessibleInterface* green = access(ui.item(QStringLiteral("accentSwatch1")));
        QCOMPARE(green->role(), QAccessible::Button);
        QCOMPARE(green->text(QAccessible::Name), QStringLiteral("초록"));
        QVERIFY(green->state().checkable);
        QVERIFY(!green->state().checked);
        QVERIFY(press_action(ui.item(QStringLiteral("accentSwatch1"))));
        QCOMPARE(ui.app().accent(), 1);
        QVERIFY(access(ui.item(QStringLiteral("accentSwatch1")))->state().checked);
        QVERIFY(!access(ui.item(QStringLiteral("accentSwatch0")))->state().checked);

        QAccessibleInterface* heading = access(ui.item(QStringLiteral("shortcutsTitle")));
        QCOMPARE(heading->role(), QAccessible::StaticText);
        QCOMPARE(heading->text(QAccessible::Name), QStringLiteral("단축키"));

        // The dialog itself holds the keyboard, and Tab never lands on one of its controls.
        QQuickItem* panel = ui.item(QStringLiteral("settingsPanel"));
        // Focus sits on the panel itself, which carries the dialog role and name, so assistive
        // technology can announce the dialog as it opens.
        QCOMPARE(ui.window()->activeFocusItem(), panel);
        QCOMPARE(access(panel)->role(), QAccessible::Dialog);
        QCOMPARE(access(panel)->text(QAccessible::Name), QStringLiteral("설정"));
        for (int i = 0; i < 40; ++i) {
            ui.press(Qt::Key_Tab);
            // Checked after each press and not just at the end, so a control that held the focus
            // only for a moment would still fail the test.
            QCOMPARE(ui.window()->activeFocusItem(), panel);
        }
        QVERIFY(press_action(ui.item(QStringLiteral("settingsCloseButton"))));
        QVERIFY(!is_open(ui, "settings_open"));

        // About: its buttons and texts.
        ui.window()->setProperty("about_open", true);
        ui.settle(0);
        QAccessibleInterface* link = access(ui.item(QStringLiteral("aboutProgramPageLink")));
        QCOMPARE(link->role(), QAccessible::Button);
        QCOMPARE(link->text(QAccessible::Name), QStringLiteral("프로그램 페이지 · 업데이트"));
        QVERIFY(press_action(ui.item(QStringLiteral("aboutProgramPageLink"))));
        // Comparing with a list of one entry also proves that a single press opened the page only
        // once.
        QCOMPARE(ui.desktop().urls, QStringList(from_utf8(tvl::maker::program_page_url)));
        QCOMPARE(access(ui.item(QStringLiteral("aboutLogo")))->role(), QAccessible::Graphic);
        QCOMPARE(access(ui.item(QStringLiteral("aboutDescription")))->role(), QAccessible::StaticText);
        QVERIFY(press_action(ui.item(QStringLiteral("aboutCloseButton"))));
        QVERIFY(!is_open(ui, "about_open"));

        // Picker: the close button and the example cards as buttons whose action opens them.
        ui.window()->setProperty("examples_open", true);
        ui.settle(0);
        QAccessibleInterface* card = access(ui.item(QStringLiteral("examplePickerRow0")));
        QCOMPARE(card->role(), QAccessible::Button);
        QVERIFY(!card->text(QAccessible::Name).isEmpty());
        QCOMPARE(access(ui.item(QStringLiteral("examplePickerTitle")))->text(QAccessible::Name),
                 QStringLiteral("예제로 시작하기"));
        // The accessible action has to lead to the same result as the mouse click in
        // example_picker_opens_example: the picker closes and the example's keywords are loaded.
        QVERIFY(press_action(ui.item(QStringLiteral("examplePickerRow0"))));
        QVERIFY(!is_open(ui, "examples_open"));
        QVERIFY(ui.wait_until_idle());
        QVERIFY(!ui.app().no_keywords());
    }
};

// The class uses Q_OBJECT inside a .cpp file, so its generated moc code has to be included below,
// after the class is complete.
TVL_UI_TEST_MAIN(DialogsTests)

#include "dialogs_tests.moc"
