// Where keys go in the real program: every shortcut inside every text input, shortcuts around
// popups (which take no focus and give it back), held keys, input kept from the window under a
// dialog, the arrow keys in menus and the Ctrl+letter rule on a non-Latin layout.
#include <QKeyEvent>
#include <QPointer>
#include <QQuickWindow>
#include <QtTest>
#include <functional>
#include <string_view>

#include "app/main_window.h"
#include "tests/ui/ui_harness.h"

using tvl::testing::UiHarness;

namespace {

// X key codes (evdev + 8) of a few letter positions.
constexpr quint32 scan_c = 54, scan_d = 40, scan_n = 57, scan_s = 39, scan_v = 55;

Qt::Key letter_key(quint32 scan) {
    switch (scan) {
        case scan_c: return Qt::Key_C;
        case scan_d: return Qt::Key_D;
        case scan_n: return Qt::Key_N;
        case scan_s: return Qt::Key_S;
        case scan_v: return Qt::Key_V;
        default: return Qt::Key_unknown;
    }
}

// One key event as the platform hands it to the window: key code, text, scan code, repeat flag.
// The X server stamps a repeat's release and press with the same time; a hand needs longer.
quint64 key_clock = 1000;

void send_key(QQuickWindow* window, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, const QString& text,
              quint32 scan, bool repeat) {
    if (!repeat || type == QEvent::KeyRelease) key_clock += repeat ? 30 : 120;
    QKeyEvent event(type, key, modifiers, scan, 0, 0, text, repeat);
    event.setTimestamp(key_clock);
    QCoreApplication::sendEvent(window, &event);
}

// A repeat as Qt on X11 often hands it: the flag missing, the release and press stamped alike.
void send_unflagged_repeat(QQuickWindow* window, int key, Qt::KeyboardModifiers modifiers, const QString& text,
                           quint32 scan) {
    key_clock += 30;
    for (QEvent::Type type : {QEvent::KeyRelease, QEvent::KeyPress}) {
        QKeyEvent event(type, key, modifiers, scan, 0, 0, text, false);
        event.setTimestamp(key_clock);
        QCoreApplication::sendEvent(window, &event);
    }
}

// Control (with Shift if asked) and a letter held: the first press, `repeats` auto-repeated
// presses, the release.
void hold_letter(UiHarness& ui, quint32 scan, bool shift, int repeats) {
    const Qt::KeyboardModifiers mods = Qt::ControlModifier | (shift ? Qt::ShiftModifier : Qt::NoModifier);
    const Qt::Key key = letter_key(scan);
    const QString text(QChar(char16_t(key - Qt::Key_A + 1)));  // the control character X gives
    send_key(ui.window(), QEvent::KeyPress, key, mods, text, scan, false);
    for (int i = 0; i < repeats; ++i) {
        if (i % 2 == 0) {
            send_key(ui.window(), QEvent::KeyRelease, key, mods, text, scan, true);
            send_key(ui.window(), QEvent::KeyPress, key, mods, text, scan, true);
        } else {
            send_unflagged_repeat(ui.window(), key, mods, text, scan);
        }
    }
    send_key(ui.window(), QEvent::KeyRelease, key, mods, text, scan, false);
    UiHarness::settle(0);
}

QString text_of(QQuickItem* item) { return item ? item->property("text").toString() : QString(); }

bool menu_open(UiHarness& ui) {
    QQuickItem* entry = ui.item(QStringLiteral("copyMenuEntry0"));
    return entry != nullptr && entry->isVisible();
}

bool open(UiHarness& ui, const char* flag) { return ui.window()->property(flag).toBool(); }

// The example's window: groups, patterns, results.
bool start_with_example(UiHarness& ui) {
    if (!ui.start()) return false;
    ui.set_language(2);
    ui.app().open_example(0);
    if (!ui.wait_until_idle()) return false;
    return ui.app().results().rowCount() > 0;
}

QQuickItem* focus_input(UiHarness& ui, const QString& name) {
    QQuickItem* input = ui.item(name);
    if (input == nullptr) return nullptr;
    ui.click(input);
    if (!input->hasActiveFocus()) input->forceActiveFocus();
    return input;
}

}  // namespace

class KeysTests : public QObject {
    Q_OBJECT

private slots:
    // Every key of the shortcut table acts as the shortcut in every kind of text input, and the
    // input's text stays as it was (Qt's own Ctrl+D deletes a character on Linux).
    void shortcuts_act_inside_inputs_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("effect");
        const int ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier;
        const struct {
            const char* name;
            int key;
            int modifiers;
            const char* effect;
        } keys[] = {
            {"Ctrl+D", Qt::Key_D, ctrl, "dedup"},
            {"Ctrl+Shift+D", Qt::Key_D, ctrl | shift, "dedup"},
            {"Ctrl+S", Qt::Key_S, ctrl, "file dialog"},
            {"Ctrl+Shift+S", Qt::Key_S, ctrl | shift, "file dialog"},
            {"Ctrl+O", Qt::Key_O, ctrl, "file dialog"},
            {"Ctrl+N", Qt::Key_N, ctrl, "new work"},
            {"Ctrl+F", Qt::Key_F, ctrl, "search"},
            {"Ctrl+,", Qt::Key_Comma, ctrl, "settings"},
            {"Ctrl+Shift+C", Qt::Key_C, ctrl | shift, "clipboard"},
            {"Ctrl+Shift+V", Qt::Key_V, ctrl | shift, "new group"},
            {"Ctrl+Return", Qt::Key_Return, ctrl, "text kept"},
            {"F5", Qt::Key_F5, 0, "text kept"},
        };
        for (const char* input :
             {"groupKeywordsArea", "groupNameField", "prefixInputInput", "searchInput", "workNameField"})
            for (const auto& k : keys)
                QTest::addRow("%s in %s", k.name, input)
                    << QString::fromLatin1(input) << k.key << k.modifiers << QString::fromLatin1(k.effect);
    }
    void shortcuts_act_inside_inputs() {
        QFETCH(QString, input);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, effect);
        UiHarness ui;
        QVERIFY(start_with_example(ui));
        QPointer<QQuickItem> field = focus_input(ui, input);
        QVERIFY(field && field->hasActiveFocus());
        if (input == QLatin1String("searchInput") || input == QLatin1String("prefixInputInput")) {
            ui.type(QStringLiteral("plumber"));  // a search that keeps results; a prefix
            QVERIFY(ui.wait_until_idle());
            QVERIFY(ui.app().results().rowCount() > 0);
        }
        QTest::keyClick(ui.window(), Qt::Key_Home);
        const QString before = text_of(field);
        QVERIFY(!before.isEmpty());
        const bool dedup = ui.app().dedup();
        const auto asked = ui.dialogs().requests.size();
        const int groups = ui.app().groups().rowCount();
        ui.clipboard().content = QStringLiteral("alpha\nbeta");

        ui.press(Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QVERIFY(ui.wait_until_idle());

        // A new group rebuilds the cards; the first card's input then stands in for the old one.
        if (!field) field = ui.item(input);
        if (effect != QLatin1String("new work")) QCOMPARE(text_of(field), before);
        if (effect == QLatin1String("dedup")) QCOMPARE(ui.app().dedup(), !dedup);
        else QCOMPARE(ui.app().dedup(), dedup);
        if (effect == QLatin1String("file dialog")) QCOMPARE(ui.dialogs().requests.size(), asked + 1);
        else QCOMPARE(ui.dialogs().requests.size(), asked);
        if (effect == QLatin1String("settings")) QVERIFY(open(ui, "settings_open"));
        if (effect == QLatin1String("search")) QVERIFY(ui.item(QStringLiteral("searchInput"))->hasActiveFocus());
        if (effect == QLatin1String("clipboard")) QVERIFY(ui.clipboard().content != QStringLiteral("alpha\nbeta"));
        if (effect == QLatin1String("new group")) QCOMPARE(ui.app().groups().rowCount(), groups + 1);
        if (effect == QLatin1String("new work")) QTRY_COMPARE(ui.app().results().rowCount(), 0);
    }

    // A held key runs the commands that replace or add to the work, open a dialog or write a file
    // once; Ctrl+D flips with every repeat.
    void held_keys_data() {
        QTest::addColumn<quint32>("scan");
        QTest::addColumn<bool>("shift");
        QTest::addColumn<QString>("effect");
        QTest::newRow("Ctrl+N") << scan_n << false << "new work";
        QTest::newRow("Ctrl+Shift+V") << scan_v << true << "new group";
        QTest::newRow("Ctrl+S") << scan_s << false << "file dialog";
        QTest::newRow("Ctrl+Shift+S") << scan_s << true << "file dialog";
        QTest::newRow("Ctrl+Shift+C") << scan_c << true << "clipboard";
        QTest::newRow("Ctrl+D") << scan_d << false << "dedup";
    }
    void held_keys() {
        QFETCH(quint32, scan);
        QFETCH(bool, shift);
        QFETCH(QString, effect);
        UiHarness ui;
        QVERIFY(start_with_example(ui));
        ui.clipboard().content = QStringLiteral("alpha\nbeta");
        const int groups = ui.app().groups().rowCount();
        const auto asked = ui.dialogs().requests.size();
        const bool dedup = ui.app().dedup();
        const QString example = ui.app().work_name();

        hold_letter(ui, scan, shift, 5);  // six presses in all
        QVERIFY(ui.wait_until_idle());

        if (effect == QLatin1String("new work")) {
            // One new work: the notice's undo brings the example back.
            QVERIFY(ui.app().work_name() != example);
            ui.app().toast_action_clicked();
            QVERIFY(ui.wait_until_idle());
            QCOMPARE(ui.app().work_name(), example);
        }
        if (effect == QLatin1String("new group")) QCOMPARE(ui.app().groups().rowCount(), groups + 1);
        if (effect == QLatin1String("file dialog")) QCOMPARE(ui.dialogs().requests.size(), asked + 1);
        if (effect == QLatin1String("clipboard")) {
            QVERIFY(ui.clipboard().content != QStringLiteral("alpha\nbeta"));
            ui.clipboard().content = QStringLiteral("changed");
            hold_letter(ui, scan, shift, 0);
            QVERIFY(ui.clipboard().content != QStringLiteral("changed"));
        }
        if (effect == QLatin1String("dedup")) QCOMPARE(ui.app().dedup(), dedup);  // six flips
    }

    // Popups take no focus; the shortcuts work while one is open and after it closes, and the
    // focus is where it was before.
    void popups_leave_the_keys_alone_data() {
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("close");
        const struct {
            const char* opener;
            const char* entry;   // an item that exists only while the popup is open
            const char* choice;  // an entry that closes it and leaves the focus alone ("": none)
        } popups[] = {
            {"groupMenuButton", "groupMenuRename", "groupMenuTidy"},
            {"patternChip", "chipMenuRemove", "chipMenuRemove"},
            {"patternPlusButton", "insertFixedTextEntry", "insertGroupEntry"},
            {"copyFormatButton", "copyMenuEntry1", "copyMenuEntry1"},
            {"exportButton", "saveMenuEntryCsv", ""},
            {"lengthButton", "noLimitButton", "noLimitButton"},
            {"wordFilterButton", "clearAllButton", ""},
        };
        for (const auto& p : popups)
            for (const char* close : {"Escape", "click outside", "entry"})
                if (*p.choice != 0 || close != std::string_view("entry"))
                    QTest::addRow("%s, %s", p.opener, close)
                        << QString::fromLatin1(p.opener) << QString::fromLatin1(p.entry)
                        << QString::fromLatin1(p.choice) << QString::fromLatin1(close);
    }
    void popups_leave_the_keys_alone() {
        QFETCH(QString, opener);
        QFETCH(QString, entry);
        QFETCH(QString, choice);
        QFETCH(QString, close);
        UiHarness ui;
        QVERIFY(start_with_example(ui));
        QQuickItem* field = focus_input(ui, QStringLiteral("prefixInputInput"));
        QVERIFY(field && field->hasActiveFocus());

        ui.click(ui.item(opener));
        QQuickItem* inside = ui.item(entry);
        QVERIFY2(inside && inside->isVisible(), "the popup did not open");
        QVERIFY2(field->hasActiveFocus(), "opening the popup moved the focus");
        // Nothing looks chosen when a menu opens.
        QVERIFY(!inside->property("key_current").toBool());

        const bool dedup = ui.app().dedup();
        ui.press(Qt::Key_D, Qt::ControlModifier);
        QCOMPARE(ui.app().dedup(), !dedup);

        if (close == QLatin1String("Escape")) ui.press(Qt::Key_Escape);
        else if (close == QLatin1String("click outside")) ui.click(ui.item(QStringLiteral("statusLine")));
        else ui.click(ui.item(choice));
        QTRY_VERIFY(!ui.item(entry) || !ui.item(entry)->isVisible());
        UiHarness::settle(20);
        if (close != QLatin1String("click outside")) {
            QQuickItem* focus = ui.window()->activeFocusItem();
            QVERIFY2(focus == field, qPrintable(focus ? focus->objectName() : QStringLiteral("no focus")));
        }

        ui.press(Qt::Key_Comma, Qt::ControlModifier);
        QVERIFY(open(ui, "settings_open"));
        ui.press(Qt::Key_Escape);
        QVERIFY(!open(ui, "settings_open"));
        ui.press(Qt::Key_D, Qt::ControlModifier);
        QCOMPARE(ui.app().dedup(), dedup);
    }

    // With a menu and a dialog open, the first Escape closes the dialog, the second the menu.
    void escape_closes_the_dialog_before_the_menu() {
        UiHarness ui;
        QVERIFY(start_with_example(ui));
        ui.click(ui.item(QStringLiteral("copyFormatButton")));
        QVERIFY(menu_open(ui));
        ui.press(Qt::Key_Comma, Qt::ControlModifier);
        QVERIFY(open(ui, "settings_open"));
        ui.press(Qt::Key_Escape);
        QVERIFY(!open(ui, "settings_open"));
        QVERIFY(menu_open(ui));
        ui.press(Qt::Key_Escape);
        QTRY_VERIFY(!menu_open(ui));
    }

    // Arrow keys move through an open menu, Return chooses; the menu never holds the focus.
    void arrows_move_through_a_menu() {
        UiHarness ui;
        QVERIFY(start_with_example(ui));
        ui.click(ui.item(QStringLiteral("copyFormatButton")));
        QQuickItem* first = ui.item(QStringLiteral("copyMenuEntry0"));
        QQuickItem* second = ui.item(QStringLiteral("copyMenuEntry1"));
        QQuickItem* third = ui.item(QStringLiteral("copyMenuEntry2"));
        QVERIFY(first && second && third);
        ui.press(Qt::Key_Down);
        QVERIFY(first->property("key_current").toBool());
        ui.press(Qt::Key_Down);
        QVERIFY(!first->property("key_current").toBool());
        QVERIFY(second->property("key_current").toBool());
        ui.press(Qt::Key_Up);
        ui.press(Qt::Key_Up);  // wraps to the last
        QVERIFY(third->property("key_current").toBool());
        ui.press(Qt::Key_Home);
        ui.press(Qt::Key_Down);
        QVERIFY(second->property("key_current").toBool());
        ui.clipboard().content.reset();
        ui.press(Qt::Key_Return);
        QVERIFY(ui.clipboard().content.has_value());
        QVERIFY(ui.clipboard().content->contains(QStringLiteral(", ")));  // comma-separated
        QTRY_VERIFY(!menu_open(ui));
    }

    // A menu opens with nothing looking chosen, in both schemes: no row has the focus, none is the
    // keyboard's row, none looks hovered (a menu placed after its rows were made kept the hover
    // of the row that first stood under the pointer).
    void menus_open_with_nothing_chosen_data() {
        QTest::addColumn<int>("theme");
        QTest::addColumn<QString>("opener");
        for (int theme : {1, 2})
            for (const char* opener : {"groupMenuButton", "patternChip", "copyFormatButton", "exportButton"})
                QTest::addRow("%s, %s", opener, theme == 1 ? "light" : "dark") << theme << QString::fromLatin1(opener);
    }
    void menus_open_with_nothing_chosen() {
        QFETCH(int, theme);
        QFETCH(QString, opener);
        UiHarness ui;
        QVERIFY(start_with_example(ui));
        ui.set_theme(theme);
        ui.click(ui.item(opener));
        UiHarness::settle(20);
        QList<QQuickItem*> rows;
        std::function<void(QQuickItem*)> collect = [&](QQuickItem* item) {
            for (QQuickItem* child : item->childItems()) {
                if (child->isVisible() && child->property("menu_entry").toBool()) rows.append(child);
                collect(child);
            }
        };
        collect(ui.window()->contentItem());
        QVERIFY(rows.size() >= 2);
        for (QQuickItem* row : rows) {
            QVERIFY2(!row->hasActiveFocus(), qPrintable(row->objectName()));
            QVERIFY2(!row->property("key_current").toBool(), qPrintable(row->objectName()));
            QVERIFY2(!row->property("hovered").toBool(), qPrintable(row->objectName()));
        }
        // The row the pointer then moves onto is hovered, and only that one.
        ui.hover(rows.first());
        for (QQuickItem* row : rows) {
            QCOMPARE(row->property("hovered").toBool(), row == rows.first());
        }
    }

    // While a dialog is open, keys and clicks meant for the window under it go nowhere; the
    // dialog keys still work.
    void dialogs_keep_input_from_the_window_data() {
        QTest::addColumn<QString>("flag");
        QTest::newRow("settings") << "settings_open";
        QTest::newRow("about") << "about_open";
        QTest::newRow("examples") << "examples_open";
    }
    void dialogs_keep_input_from_the_window() {
        QFETCH(QString, flag);
        UiHarness ui;
        QVERIFY(start_with_example(ui));
        QQuickItem* area = focus_input(ui, QStringLiteral("groupKeywordsArea"));
        QVERIFY(area && area->hasActiveFocus());
        const QString before = text_of(area);
        const int groups = ui.app().groups().rowCount();
        ui.window()->setProperty(flag.toLatin1().constData(), true);
        UiHarness::settle(20);

        ui.type(QStringLiteral("xyz "));
        for (Qt::Key k :
             {Qt::Key_Tab, Qt::Key_Return, Qt::Key_Space, Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Backtab})
            ui.press(k);
        ui.press(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(text_of(area), before);
        // Tab moved the focus into the dialog or left it where it was, never into the window.
        QQuickItem* dialog = ui.item(flag == QLatin1String("settings_open") ? QStringLiteral("settingsDialogLoader")
                                     : flag == QLatin1String("about_open")  ? QStringLiteral("aboutDialogLoader")
                                                                            : QStringLiteral("examplePickerLoader"));
        QQuickItem* focus = ui.window()->activeFocusItem();
        QVERIFY(focus == area || (dialog && dialog->isAncestorOf(focus)));
        QVERIFY(open(ui, flag.toLatin1().constData()));
        // A right-click over another field gives it no focus (its text menu would open there).
        QQuickItem* focus_before = ui.window()->activeFocusItem();
        ui.click(ui.item(QStringLiteral("prefixInputInput")), {}, Qt::RightButton);
        QCOMPARE(ui.window()->activeFocusItem(), focus_before);
        QCOMPARE(ui.app().groups().rowCount(), groups);
        QVERIFY(open(ui, flag.toLatin1().constData()));

        ui.press(Qt::Key_Escape);
        QVERIFY(!open(ui, flag.toLatin1().constData()));
        ui.press(Qt::Key_Comma, Qt::ControlModifier);
        QVERIFY(open(ui, "settings_open"));
        ui.press(Qt::Key_Escape);
    }

    // Under Control a letter key with non-Latin text stands for the letter of its position; with
    // Alt as well no shortcut runs.
    void ctrl_letter_rule_drives_the_shortcuts_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<quint32>("scan");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("effect");
        const int ctrl = Qt::ControlModifier, alt = Qt::AltModifier;
        QTest::newRow("Ctrl+в is Ctrl+D") << 0x0412 << QStringLiteral("в") << scan_d << ctrl << "dedup";
        QTest::newRow("Ctrl+ы is Ctrl+S") << 0x042B << QStringLiteral("ы") << scan_s << ctrl << "file dialog";
        QTest::newRow("input method, no text") << int(Qt::Key_D) << QString() << scan_d << ctrl << "dedup";
        QTest::newRow("Ctrl+Alt+D") << int(Qt::Key_D) << QStringLiteral("\x04") << scan_d << (ctrl | alt) << "none";
        QTest::newRow("Ctrl+Alt+S") << int(Qt::Key_S) << QStringLiteral("\x13") << scan_s << (ctrl | alt) << "none";
        QTest::newRow("Ctrl+Alt+в") << 0x0412 << QStringLiteral("в") << scan_d << (ctrl | alt) << "none";
        QTest::newRow("Dvorak: the layout's letter wins")
            << int(Qt::Key_D) << QStringLiteral("\x04") << scan_s << ctrl << "dedup";
    }
    void ctrl_letter_rule_drives_the_shortcuts() {
        QFETCH(int, key);
        QFETCH(QString, text);
        QFETCH(quint32, scan);
        QFETCH(int, modifiers);
        QFETCH(QString, effect);
        UiHarness ui;
        QVERIFY(start_with_example(ui));
        const bool dedup = ui.app().dedup();
        const auto asked = ui.dialogs().requests.size();
        const auto mods = Qt::KeyboardModifiers(modifiers);
        send_key(ui.window(), QEvent::KeyPress, key, mods, text, scan, false);
        send_key(ui.window(), QEvent::KeyRelease, key, mods, text, scan, false);
        QVERIFY(ui.wait_until_idle());
        QCOMPARE(ui.app().dedup(), effect == QLatin1String("dedup") ? !dedup : dedup);
        QCOMPARE(ui.dialogs().requests.size(), asked + (effect == QLatin1String("file dialog") ? 1 : 0));
    }
};

TVL_UI_TEST_MAIN(KeysTests)
#include "keys_tests.moc"
