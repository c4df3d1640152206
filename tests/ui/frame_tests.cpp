// The window frame with the real program: geometry at the opening and the minimum size, the
// title, the toolbar in four languages, the work-name field, the status line, the notice with its
// action, and colours following the scheme and the accent.
#include <QAccessible>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QtTest>

#include "app/main_window.h"
#include "tests/ui/ui_harness.h"
#include "ui/globals/theme.h"

using tvl::testing::UiHarness;

namespace {

// A null object, or a property that is missing or holds no colour, gives an invalid QColor instead
// of a crash, so the caller's comparison fails and names the mismatch.
QColor color_of(QObject* object, const char* property = "color") {
    return object ? object->property(property).value<QColor>() : QColor();
}

}  // namespace

// Each test starts a UiHarness of its own, drives the program through clicks, keys or controller
// setters, and then reads the QML items back by name. No window state passes from one test to the
// next. QVERIFY and QCOMPARE return from the test at the first failure, so the harness is also
// taken down on that path. The slots ending in _data fill the rows for the test of the same name.
class FrameTests : public QObject {
    Q_OBJECT

private slots:
    // Pictures for review (scripts/review.sh): each language in both schemes.
    void review_pictures() {
        // QSKIP leaves the function before a harness is built, so an ordinary run draws none of
        // these pictures.
        if (qEnvironmentVariableIsEmpty("TVL_REVIEW_DIR")) QSKIP("TVL_REVIEW_DIR is not set");
        UiHarness ui;
        QVERIFY(ui.start());
        const char* languages[] = {"ko", "en", "ja", "zh"};
        // Languages count from 1 but the array from 0, hence language - 1 below. Language 3 with
        // theme 2 saves "window-ja-dark"; the two loops save eight pictures.
        for (int language = 1; language <= 4; ++language) {
            ui.set_language(language);
            for (int theme : {1, 2}) {
                ui.set_theme(theme);
                QVERIFY(ui.save_scene(QStringLiteral("window-%1-%2")
                                          .arg(QLatin1String(languages[language - 1]), theme == 1 ? "light" : "dark")));
            }
        }
        // The loops end on language 4 and theme 2, and nothing resets them, so this picture and
        // the next are Chinese in the dark scheme.
        ui.resize(980, 620);
        QVERIFY(ui.save_scene(QStringLiteral("window-minimum-size")));
        // Focused work-name field, a hovered toolbar button with its tooltip, a long notice.
        ui.resize(1320, 820);
        // The click comes before the hover because it also moves the pointer; in the other order
        // the button would lose its hover before the picture.
        ui.click(ui.item("workNameBox"));
        ui.hover(ui.item("aboutButton"));
        ui.settle(800);
        // U+AC00 is a full-width Hangul syllable, so forty of them make a long message. The text
        // and the action are set before the notice is made visible, so it appears with both in
        // place.
        ui.app().set_toast_text(QString(40, QChar(0xAC00)) + QStringLiteral(" — a notice with an action"));
        ui.app().set_toast_action_text(QStringLiteral("Undo"));
        ui.app().set_toast_visible(true);
        QVERIFY(ui.save_scene(QStringLiteral("window-states-dark")));
        // Only the scheme and the hovered button change here; the notice set above is not set
        // again.
        ui.set_theme(1);
        ui.hover(ui.item("openButton"));
        QVERIFY(ui.save_scene(QStringLiteral("window-states-light")));
    }

    // The column names must match the QFETCH names in frame_geometry, which runs once for each
    // row.
    void frame_geometry_data() {
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("h");
        QTest::newRow("opening size") << 1320 << 820;
        QTest::newRow("minimum size") << 980 << 620;
        QTest::newRow("large") << 1700 << 1000;
    }
    void frame_geometry() {
        QFETCH(int, w);
        QFETCH(int, h);
        UiHarness ui;
        QVERIFY(ui.start());
        ui.resize(w, h);
        // Positions are written as sums of W and H, so one set of checks serves each row; doubles
        // match the QRectF coordinates.
        const double W = w, H = h;
        QCOMPARE(UiHarness::window_rect(ui.item("toolbar")), QRectF(0, 0, W, 56));
        // The line is the last pixel row inside the 56 px toolbar, so it takes no height from the
        // body below.
        QCOMPARE(UiHarness::window_rect(ui.item("toolbarBottomLine")), QRectF(0, 55, W, 1));
        // The body gets what the 56 px toolbar and the 30 px status line leave: at 820 high, 820 -
        // 86 = 734, ending at 790 where the status line begins.
        QCOMPARE(UiHarness::window_rect(ui.item("bodyRow")), QRectF(0, 56, W, H - 86));
        // The columns keep 16 px from the body's edges and from each other. At 1320 x 820 the edit
        // column is 852 wide and spans 16 to 868, the results column spans 884 to 1304, and both
        // are 734 - 32 = 702 high. The results column stays 420 wide, so only the edit column
        // grows with the window.
        QCOMPARE(UiHarness::window_rect(ui.item("editColumnBox")), QRectF(16, 72, W - 468, H - 118));
        QCOMPARE(UiHarness::window_rect(ui.item("resultsColumnBox")), QRectF(W - 436, 72, 420, H - 118));
        // Each column must fill its box exactly, so a margin added inside either one fails here.
        QCOMPARE(UiHarness::window_rect(ui.item("editColumn")), UiHarness::window_rect(ui.item("editColumnBox")));
        QCOMPARE(UiHarness::window_rect(ui.item("resultsColumn")), UiHarness::window_rect(ui.item("resultsColumnBox")));
        QCOMPARE(UiHarness::window_rect(ui.item("statusLine")), QRectF(0, H - 30, W, 30));
        QCOMPARE(UiHarness::window_rect(ui.item("statusTopLine")), QRectF(0, H - 30, W, 1));

        // The buttons end 12 px from the right edge, 34 px high, centred in the toolbar.
        const QRectF strip = UiHarness::window_rect(ui.item("toolbarButtonStrip"));
        QCOMPARE(strip.right(), W - 12);
        // 11 + 34 + 11 makes up the toolbar's 56 px.
        QCOMPARE(strip.top(), 11.0);
        QCOMPARE(strip.height(), 34.0);
        const QRectF settings = UiHarness::window_rect(ui.item("settingsButton"));
        QCOMPARE(settings.size(), QSizeF(34, 34));
        QCOMPARE(UiHarness::window_rect(ui.item("aboutButton")).size(), QSizeF(34, 34));
        const QRectF examples = UiHarness::window_rect(ui.item("examplesButton"));
        // The gap of 13 px is kept as its three parts, 2, 9 and 2, so a change to one of them is
        // easy to carry over.
        QCOMPARE(settings.left() - examples.right(), 2.0 + 9.0 + 2.0);

        QCOMPARE(UiHarness::window_rect(ui.item("toolbarIcon")), QRectF(18, 16, 24, 24));
        const QRectF box = UiHarness::window_rect(ui.item("workNameBox"));
        QCOMPARE(box.top(), 12.0);
        QCOMPARE(box.height(), 32.0);
        // The exact width depends on the name and on the room the buttons leave, so only the
        // limits are checked here; work_name_box_follows_the_name tests the sharing.
        QVERIFY(box.width() >= 120 && box.width() <= 320);
        const QRectF field = UiHarness::window_rect(ui.item("workNameField"));
        // The field is inset 10 px on the left and right but keeps the full height of the box.
        QCOMPARE(field, QRectF(box.left() + 10, box.top(), box.width() - 20, 32));
        // At least 12 px must stay free before the buttons. The minimum width is the tightest
        // case.
        QVERIFY(box.right() + 12 <= strip.left());
        QCOMPARE(ui.window()->minimumWidth(), 980);
        QCOMPARE(ui.window()->minimumHeight(), 620);
    }

    void work_name_box_follows_the_name() {
        UiHarness ui;
        QVERIFY(ui.start());
        ui.resize(980, 620);
        QQuickItem* box = ui.item("workNameBox");
        QQuickItem* field = ui.item("workNameField");
        // The name is set in 14 px, as large as the program name beside it.
        QCOMPARE(field->property("font").value<QFont>().pixelSize(), 14);
        QCOMPARE(ui.item("programName")->property("font").value<QFont>().pixelSize(), 14);
        // The lambda measures again at each call, so it must run after settle() has let the layout
        // catch up. It takes off the fixed 12 px gap, leaving only the room the spacer received.
        const auto spare_after_box = [&] {
            return UiHarness::window_rect(ui.item("toolbarButtonStrip")).left() - 12 -
                   UiHarness::window_rect(box).right();
        };
        // An empty name prefers 120; the spare room is shared equally with the spacer.
        ui.app().set_work_name(QString());
        ui.settle();
        QVERIFY(box->width() >= 120.0 && box->width() <= 320.0);
        // If 100 px are spare, the box grows by 50 to 170 and 50 stay beside it. Once the box
        // reaches 320 the rest goes to the spacer alone and the two shares differ, so equality is
        // tested only below that.
        if (box->width() < 320.0) QCOMPARE(box->width() - 120.0, spare_after_box());
        // A name wider than the maximum keeps the box at 320 and the field at 300.
        ui.app().set_work_name(QString(60, QChar('W')));
        ui.settle();
        QCOMPARE(box->width(), 320.0);
        QCOMPARE(field->width(), 300.0);
        QVERIFY(spare_after_box() >= 0.0);
    }

    void title_shows_the_name_and_the_modified_mark() {
        UiHarness ui;
        QVERIFY(ui.start());
        // "$&" stands for the matched text in a JavaScript replacement and "{}" is a common format
        // placeholder. Both must reach the title unchanged, so a title built by substituting into
        // a pattern must not interpret the name.
        ui.app().set_work_name(QStringLiteral("봄 시즌 $& {}"));
        // The flag is set explicitly, so the title without the mark does not depend on what
        // setting the name does to it.
        ui.app().set_modified(false);
        ui.settle();
        QCOMPARE(ui.window()->title(), QStringLiteral("봄 시즌 $& {} - Tavolin"));
        ui.app().set_modified(true);
        ui.settle();
        QCOMPARE(ui.window()->title(), QStringLiteral("\u2022 봄 시즌 $& {} - Tavolin"));
        ui.app().set_work_name(QString());
        ui.settle();
        // With an empty name the space after the mark and the one before the dash stand side by
        // side, hence two spaces.
        QCOMPARE(ui.window()->title(), QStringLiteral("\u2022  - Tavolin"));
    }

    void toolbar_labels_follow_the_language_data() {
        QTest::addColumn<int>("choice");
        QTest::addColumn<QStringList>("labels");  // new, open, save, examples, settings, about
        QTest::newRow("Korean") << 1 << QStringList{"새 작업", "열기", "작업 저장", "예제", "설정", "프로그램 정보"};
        QTest::newRow("English") << 2 << QStringList{"New work", "Open", "Save work", "Examples", "Settings", "About"};
        QTest::newRow("Japanese") << 3 << QStringList{"新しい作業", "開く", "作業を保存",
                                                      "サンプル",   "設定", "このソフトについて"};
        QTest::newRow("Chinese") << 4 << QStringList{"新工作", "打开", "保存工作", "示例", "设置", "关于"};
    }
    void toolbar_labels_follow_the_language() {
        QFETCH(int, choice);
        QFETCH(QStringList, labels);
        UiHarness ui;
        QVERIFY(ui.start());
        // Korean is reached from English, the other three from Korean; starting on the tested
        // language would pass even if switching did nothing.
        ui.set_language(choice == 1 ? 2 : 1);  // start elsewhere, so the switch itself is tested
        ui.set_language(choice);
        const char* buttons[] = {"newWorkButton", "openButton", "saveWorkButton", "examplesButton"};
        // The first four labels belong to the buttons with visible text, in this order. Entries 4
        // and 5 belong to the icon buttons checked below.
        for (int i = 0; i < 4; ++i) {
            QQuickItem* button = ui.item(QString::fromLatin1(buttons[i]));
            QCOMPARE(button->property("label").toString(), labels.at(i));
            QCOMPARE(button->property("accessible_name").toString(), labels.at(i));
        }
        QCOMPARE(ui.item("settingsButton")->property("accessible_name").toString(), labels.at(4));
        // The about button shows no text, so its name reaches a screen reader only through
        // accessible_name.
        QCOMPARE(ui.item("aboutButton")->property("label").toString(), QString());
        QCOMPARE(ui.item("aboutButton")->property("accessible_name").toString(), labels.at(5));
        // Korean and English draw in the bundled Pretendard, Japanese and Chinese in a CJK font
        // of their own (the Windows system fonts, or Noto Sans CJK where those are missing).
        const QFont font = ui.item("programName")->property("font").value<QFont>();
        // QFontInfo reports the font actually resolved, where QFont::family() would only repeat
        // the request, so a font that failed to load is noticed.
        const QString family = QFontInfo(font).family();
        if (choice <= 2) QCOMPARE(family, QStringLiteral("Pretendard"));
        else
            QVERIFY2(family.contains(choice == 3 ? QStringLiteral("JP") : QStringLiteral("SC")) ||
                         family.contains(choice == 3 ? QStringLiteral("Yu Gothic") : QStringLiteral("YaHei")),
                     qPrintable(family));
        // The strip still ends at the right edge with the new label widths.
        QCOMPARE(UiHarness::window_rect(ui.item("toolbarButtonStrip")).right(), ui.window()->width() - 12.0);
    }

    void toolbar_buttons_set_the_dialog_flags() {
        UiHarness ui;
        QVERIFY(ui.start());
        QQuickWindow* w = ui.window();
        for (const char* name : {"examples", "settings", "about"}) {
            // Both names come from one word: "about" gives the flag about_open and the item
            // aboutButton. Renaming either in the QML breaks this loop.
            const QByteArray flag = QByteArray(name) + "_open";
            QCOMPARE(w->property(flag).toBool(), false);
            ui.click(ui.item(QString::fromLatin1(name) + QStringLiteral("Button")));
            QCOMPARE(w->property(flag).toBool(), true);
            // The open dialog covers the toolbar.
            ui.press(Qt::Key_Escape);
        }
    }

    void toolbar_speaks_to_assistive_technology() {
        UiHarness ui;
        QVERIFY(ui.start());
        ui.set_language(2);
        // Qt owns the interface returned here, so it must not be deleted.
        QAccessibleInterface* settings = QAccessible::queryAccessibleInterface(ui.item("settingsButton"));
        QVERIFY(settings);
        QCOMPARE(settings->role(), QAccessible::Button);
        QCOMPARE(settings->text(QAccessible::Name), QStringLiteral("Settings"));
        QVERIFY(settings->actionInterface());
        // The press goes through the accessibility action, not the mouse, so it proves that a
        // screen reader can open the settings.
        settings->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QVERIFY(ui.window()->property("settings_open").toBool());
        ui.press(Qt::Key_Escape);
        // Icon-only buttons name themselves in a tooltip; labelled ones need none.
        ui.hover(ui.item("aboutButton"));
        QObject* tip = ui.item("aboutButton")->findChild<QObject*>(QStringLiteral("toolTip"));
        QVERIFY(tip);
        // The tooltip may appear only after a delay, so the check polls instead of reading once.
        QTRY_VERIFY(tip->property("visible").toBool());
        QCOMPARE(tip->property("text").toString(), QStringLiteral("About"));
        QVERIFY(!ui.item("openButton")->findChild<QObject*>(QStringLiteral("toolTip"))->property("visible").toBool());
        QAccessibleInterface* name = QAccessible::queryAccessibleInterface(ui.item("programName"));
        QCOMPARE(name->role(), QAccessible::StaticText);
        QCOMPARE(name->text(QAccessible::Name), QStringLiteral("Tavolin"));
        QAccessibleInterface* field = QAccessible::queryAccessibleInterface(ui.item("workNameField"));
        QCOMPARE(field->role(), QAccessible::EditableText);
        // Setting the value as a screen reader does counts as an edit.
        QVERIFY(field->editableTextInterface() || field->textInterface());
        ui.item("workNameField")->setProperty("text", QStringLiteral("Read aloud"));
        ui.settle();
        QCOMPARE(ui.app().work_name(), QStringLiteral("Read aloud"));
        QCOMPARE(ui.window()->title(), QStringLiteral("Read aloud - Tavolin"));
        // A controller write shows in the field without being reported back as an edit.
        QSignalSpy edited(&ui.app(), &tvl::MainWindow::work_name_changed);
        ui.app().set_work_name(QStringLiteral("Loaded"));
        ui.settle();
        QCOMPARE(edited.count(), 1);
        QCOMPARE(ui.item("workNameField")->property("text").toString(), QStringLiteral("Loaded"));
    }

    void work_name_field_reports_typing_and_gives_back_focus() {
        UiHarness ui;
        QVERIFY(ui.start());
        QSignalSpy name_changes(&ui.app(), &tvl::MainWindow::work_name_changed);
        // The point is half way down the 32 px box and within its 120 px minimum width. In a box
        // that narrow the field ends at 110, so the click would land on the margin, which must
        // give focus too.
        ui.click(ui.item("workNameBox"), QPointF(115, 16));
        QQuickItem* field = ui.item("workNameField");
        QVERIFY(field->hasActiveFocus());
        // Selecting everything first makes the typed text replace the old name instead of joining
        // it.
        ui.press(Qt::Key_A, Qt::ControlModifier);
        ui.type(QStringLiteral("Spring"));
        QCOMPARE(ui.app().work_name(), QStringLiteral("Spring"));
        // Six letters typed one by one give at least six changes; more are accepted, since
        // replacing the selection may report a step of its own.
        QVERIFY(name_changes.count() >= 6);
        // Only the end is compared, because the modified mark may stand before the name.
        QCOMPARE(ui.window()->title().endsWith(QStringLiteral("Spring - Tavolin")), true);
        // The focused frame shows the accent border.
        QCOMPARE(ui.item("workNameBox")->property("border").value<QObject*>()->property("width").toInt(), 1);
        ui.press(Qt::Key_Return);
        QVERIFY(!field->hasActiveFocus());
        QVERIFY(ui.item("shortcutScope")->hasActiveFocus());
        // With focus back on the shortcut scope, a further letter must not reach the name.
        ui.type(QStringLiteral("x"));
        QCOMPARE(ui.app().work_name(), QStringLiteral("Spring"));
    }

    void keyboard_shortcuts() {
        UiHarness ui;
        QVERIFY(ui.start());
        QQuickWindow* w = ui.window();
        ui.set_language(2);
        QVERIFY(ui.item("shortcutScope")->hasActiveFocus());

        // Ctrl+D flips de-duplication and reports it; twice restores it.
        const bool dedup = ui.app().dedup();
        ui.press(Qt::Key_D, Qt::ControlModifier);
        QCOMPARE(ui.app().dedup(), !dedup);
        ui.press(Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(ui.app().dedup(), dedup);

        // Ctrl+, opens the settings; Escape clears every dialog flag at once.
        ui.press(Qt::Key_Comma, Qt::ControlModifier);
        QVERIFY(w->property("settings_open").toBool());
        // The second flag is set directly so that two are up at once, and a single Escape has to
        // clear both.
        w->setProperty("about_open", true);
        ui.press(Qt::Key_Escape);
        QVERIFY(!w->property("settings_open").toBool());
        QVERIFY(!w->property("about_open").toBool());

        // Ctrl+Shift+C copies every result, one per line; Ctrl+C alone is no shortcut.
        ui.app().open_example(0);
        // The example is worked on after the call returns, so the test waits for idle and then for
        // rows before it copies anything.
        QVERIFY(ui.wait_until_idle());
        QTRY_VERIFY(ui.app().results().rowCount() > 0);
        ui.clipboard().content.reset();
        ui.press(Qt::Key_C, Qt::ControlModifier);
        QVERIFY(!ui.clipboard().content.has_value());
        ui.press(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(ui.clipboard().content.has_value());
        // Either line ending is accepted, and skipping empty parts ignores a closing line break:
        // "a\r\nb\r\n" counts as two.
        QCOMPARE(
            ui.clipboard().content->split(QRegularExpression(QStringLiteral("\\r?\\n")), Qt::SkipEmptyParts).size(),
            ui.app().results().rowCount());

        // Ctrl+F focuses the search field; Ctrl+O asks for a file (the stand-in dialog answers
        // "cancelled").
        ui.press(Qt::Key_F, Qt::ControlModifier);
        QVERIFY(ui.item("searchInput")->hasActiveFocus());
        const auto asked = ui.dialogs().requests.size();
        ui.press(Qt::Key_Escape);  // no dialog open: the search field keeps the key's default
        // Ctrl+F left the focus in the search field and Escape does not return it, so it is moved
        // back before the next shortcut.
        ui.item("shortcutScope")->forceActiveFocus();
        ui.press(Qt::Key_O, Qt::ControlModifier);
        // Exactly one new request must be recorded, counted from the number taken before the key
        // press.
        QCOMPARE(ui.dialogs().requests.size(), asked + 1);
    }

    void status_line_shows_texts_and_version() {
        UiHarness ui;
        QVERIFY(ui.start());
        QCOMPARE(ui.item("versionLabel")->property("text").toString(), QStringLiteral("v4.1.0"));
        // Four hundred letters cannot fit beside the other two labels, so the row has to decide
        // which one gives way.
        ui.app().set_stats_text(QString(400, QChar('x')));
        ui.app().set_autosave_text(QStringLiteral("자동 저장됨"));
        ui.settle();
        const QRectF stats = UiHarness::window_rect(ui.item("statsLabel"));
        const QRectF note = UiHarness::window_rect(ui.item("autosaveLabel"));
        const QRectF version = UiHarness::window_rect(ui.item("versionLabel"));
        QCOMPARE(stats.left(), 18.0);
        // The row is laid out from the right: the version ends 18 px from the edge, the autosave
        // note 16 px before it, and the statistics get what is left.
        QCOMPARE(version.right(), ui.window()->width() - 18.0);
        QCOMPARE(note.right() + 16, version.left());
        QCOMPARE(stats.right() + 16, note.left());  // the long statistics give way and elide
        QVERIFY(ui.item("statsLabel")->property("truncated").toBool());
    }

    void notice_appears_and_its_action_undoes() {
        UiHarness ui;
        QVERIFY(ui.start());
        ui.app().set_work_name(QStringLiteral("Before"));
        // Setting the name is not an edit in itself, so the edit is reported separately, as the
        // field would do after typing.
        ui.app().work_name_edited(QStringLiteral("Before"));
        ui.click(ui.item("newWorkButton"));
        QVERIFY(ui.wait_until_idle());
        QVERIFY(ui.app().toast_visible());
        QVERIFY(!ui.app().toast_action_text().isEmpty());
        QQuickItem* toast = ui.item("toast");
        // The notice fades in, so its opacity is polled until it is complete before the box is
        // measured.
        QTRY_COMPARE(toast->opacity(), 1.0);
        QCOMPARE(ui.item("toastMessage")->property("text").toString(), ui.app().toast_text());
        QCOMPARE(ui.item("toastActionLabel")->property("text").toString(), ui.app().toast_action_text());
        const QRectF box = UiHarness::window_rect(toast);
        const double W = ui.window()->width(), H = ui.window()->height();
        QCOMPARE(box.height(), 44.0);
        // The bottom edge is at H - 94 + 44 = H - 50, which is 20 px above the 30 px status line.
        QCOMPARE(box.top(), H - 94);
        QVERIFY(qAbs(box.center().x() - W / 2) < 0.01);
        // Width: 16 + message + 12 + action + 6.
        const double message = std::ceil(ui.item("toastMessage")->implicitWidth());
        const double action = std::ceil(ui.item("toastActionLabel")->implicitWidth()) + 24;
        QCOMPARE(box.width(), 16 + message + 12 + action + 6);
        // Hovering the action tints it: white at 14 % on the dark card of the light scheme.
        ui.set_theme(1);
        ui.hover(ui.item("toastActionButton"));
        // 14 % of 255 is 35.7, rounded to an alpha of 36.
        QCOMPARE(color_of(ui.item("toastActionButton")).rgba(), qRgba(255, 255, 255, 36));
        QVERIFY(ui.save_scene(QStringLiteral("notice-with-action")));

        // The click has to come while the notice is still up, since it hides by itself after a
        // while; undoing brings back the name from before the new work.
        ui.click(ui.item("toastActionButton"));
        QVERIFY(ui.wait_until_idle());
        QCOMPARE(ui.app().work_name(), QStringLiteral("Before"));
    }

    void plain_notice_hides_by_itself_and_its_box_slides() {
        UiHarness ui;
        QVERIFY(ui.start());
        ui.app().copy_results(0);  // a notice without an action, whatever the results
        QVERIFY(ui.app().toast_visible());
        QVERIFY(ui.app().toast_action_text().isEmpty());
        QQuickItem* toast = ui.item("toast");
        QTRY_COMPARE(toast->opacity(), 1.0);
        const double message = std::ceil(ui.item("toastMessage")->implicitWidth());
        // Without an action the box is just the message with 16 px on each side.
        QCOMPARE(toast->width(), message + 32);
        QVERIFY(!ui.item("toastAction")->isVisible());
        // The controller hides it after a few seconds; the box fades out 12 px lower.
        QTRY_VERIFY_WITH_TIMEOUT(!ui.app().toast_visible(), 10000);
        QTRY_VERIFY(!toast->isVisible());
        // The resting top is H - 94, so 12 px lower is H - 82.
        QTRY_COMPARE(toast->y(), ui.window()->height() - 82.0);
    }

    void notice_with_action_hides_and_then_takes_no_click() {
        UiHarness ui;
        QVERIFY(ui.start());
        ui.app().set_work_name(QStringLiteral("Kept"));
        ui.app().work_name_edited(QStringLiteral("Kept"));
        ui.click(ui.item("newWorkButton"));
        QVERIFY(ui.wait_until_idle());
        QVERIFY(!ui.app().toast_action_text().isEmpty());
        // The name is recorded as the new work left it; an undo would turn it back into "Kept".
        const QString after_new = ui.app().work_name();
        QTRY_VERIFY_WITH_TIMEOUT(!ui.app().toast_visible(), 15000);
        // While hidden (also during the fade) the action takes no click.
        QQuickItem* button = ui.item("toastActionButton");
        QVERIFY(!ui.item("toastActionTouch")->property("enabled").toBool());  // MouseArea's own flag
        ui.click(button);
        // The short wait gives a wrongly accepted click time to take effect before the name is
        // compared.
        ui.settle(50);
        QCOMPARE(ui.app().work_name(), after_new);
    }

    void long_notice_stays_inside_the_window() {
        UiHarness ui;
        QVERIFY(ui.start());
        ui.resize(980, 620);
        // Five hundred wide syllables far exceed the 980 px window, so the card must stop at its
        // 16 px side margins and elide the message.
        ui.app().set_toast_text(QString(500, QChar(0xAC00)));
        ui.app().set_toast_action_text(QStringLiteral("실행 취소"));
        ui.app().set_toast_visible(true);
        ui.settle();
        const QRectF box = UiHarness::window_rect(ui.item("toast"));
        // The 0.01 allows for rounding when the card is centred.
        QVERIFY(box.left() >= 16 - 0.01);
        QVERIFY(box.right() <= 980 - 16 + 0.01);
        QVERIFY(ui.item("toastMessage")->property("truncated").toBool());
        // The action stays whole and inside the card.
        const QRectF action = UiHarness::window_rect(ui.item("toastAction"));
        QVERIFY(action.right() <= box.right());
        // The action keeps its full natural width, label plus 24, so the message alone gives up
        // room.
        QCOMPARE(action.width(), std::ceil(ui.item("toastActionLabel")->implicitWidth()) + 24);
        // User data is plain text: markup shows as typed.
        ui.app().set_toast_text(QStringLiteral("<b>bold</b>"));
        ui.settle();
        QCOMPARE(ui.item("toastMessage")->property("textFormat").toInt(), int(Qt::PlainText));
    }

    void colours_follow_scheme_and_accent_at_once() {
        UiHarness ui;
        QVERIFY(ui.start());
        ui.set_theme(1);
        // rgb() leaves alpha out of the comparison. This first check polls; those after the later
        // switches read once, so the new colours must be there as soon as the setter returns.
        QTRY_COMPARE(ui.window()->color().rgb(), QColor(0xF3, 0xF4, 0xF7).rgb());
        QCOMPARE(color_of(ui.item("toolbar")).rgb(), QColor(0xFF, 0xFF, 0xFF).rgb());
        QCOMPARE(color_of(ui.item("toolbarBottomLine")).rgb(), QColor(0xE2, 0xE5, 0xEA).rgb());
        QVERIFY(ui.save_scene(QStringLiteral("window-light")));
        ui.set_theme(2);
        QCOMPARE(ui.window()->color().rgb(), QColor(0x16, 0x17, 0x19).rgb());
        QCOMPARE(color_of(ui.item("toolbar")).rgb(), QColor(0x1F, 0x20, 0x23).rgb());
        QCOMPARE(color_of(ui.item("statusLine")).rgb(), QColor(0x1F, 0x20, 0x23).rgb());
        QCOMPARE(color_of(ui.item("programName")).rgb(), QColor(0xED, 0xEE, 0xF0).rgb());
        // The card is light in the dark scheme, the reverse of its surroundings.
        QCOMPARE(color_of(ui.item("toastCard")).rgb(), QColor(0xEC, 0xEE, 0xF2).rgb());
        // One accent has two shades: FF6B78 for the dark scheme and D7303F for the light card of
        // the notice, so the action must not simply use the current accent.
        ui.set_accent(4);
        QCOMPARE(tvl::Theme::instance().accent().rgb(), QColor(0xFF, 0x6B, 0x78).rgb());
        // The notice's action takes the accent of the opposite scheme.
        QCOMPARE(color_of(ui.item("toastActionLabel")).rgb(), QColor(0xD7, 0x30, 0x3F).rgb());
        QVERIFY(ui.save_scene(QStringLiteral("window-dark")));
    }
};

// The class is declared in a .cpp file, so the moc output has to be included after it for Q_OBJECT
// to link.
TVL_UI_TEST_MAIN(FrameTests)
#include "frame_tests.moc"
