// Keyboard reach and what assistive tools read, in the whole program offscreen: the Tab order
// from the work name, Space and Enter on every control that a pointer can press, the results
// list's current row under the list keys, the focus kept in view, and the accessible names and
// rows. Every key is a real key event sent to the window.
#include <QAccessible>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include "app/main_window.h"
#include "tests/ui/ui_harness.h"

using tvl::testing::FreshProgramTests;
using tvl::testing::UiHarness;

namespace {

// The name of a focus stop: the objectName of the focused item or of its nearest named ancestor.
QString stop_name(QQuickItem* item) {
    // The loop starts at the item itself, so a name of its own wins over that of a parent. A null
    // item skips the loop and gets the fallback, which lets callers pass focus() unchecked.
    for (; item; item = item->parentItem())
        if (!item->objectName().isEmpty()) return item->objectName();
    // A fixed word keeps an unnamed stop in the list of a walk, where it still counts in
    // comparisons and shows in failure messages.
    return QStringLiteral("<unnamed>");
}

// Every visual descendant with that objectName, in tree order.
void collect(QQuickItem* root, const QString& name, QList<QQuickItem*>& out) {
    // The root itself is not tested, and matches are appended to `out` without clearing it, so a
    // caller starts with an empty list.
    for (QQuickItem* child : root->childItems()) {
        if (child->objectName() == name) out << child;
        // The search goes on below a match too, so an item of that name nested in another is also
        // collected, after its ancestor.
        collect(child, name, out);
    }
}

QString accessible_name(QObject* object) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
    return iface ? iface->text(QAccessible::Name) : QStringLiteral("<none>");
}

}  // namespace

// Drives the program through ui_, app() and item(), which come from the base class. Qt Test runs
// the private slots as tests: a slot ending in _data fills a table, and the slot of the same name
// without that ending runs once per row. Helpers therefore stay out of the slots section, or they
// would run as tests themselves.
class ReachTests : public FreshProgramTests {
    Q_OBJECT

    QQuickItem* focus() { return ui_->window()->activeFocusItem(); }

    // Common start of the tests that need results. It returns with the program idle, the list
    // filled and the notice's fade over. The notice comes last because it adds a stop to the Tab
    // order, and a walk begun during its fade could miss that stop.
    void open_example() {
        app().open_example(0);
        QVERIFY(ui_->wait_until_idle());
        // More than 20 results give the row tests something to move through; on a nearly empty
        // list, Down, End and Page Down could all land on the same row.
        QTRY_VERIFY(app().results().count() > 20);
        notice_settled();
    }
    // The notice is a stop only once it has faded in: a busy machine can leave it faded out for a
    // whole walk of the stops, and then not for the next.
    void notice_settled() {
        QQuickItem* toast = item(QStringLiteral("toast"));
        QVERIFY(toast);
        // Both sides are read again at each try, so a notice that goes away during the wait is
        // then compared with 0.0 and not with the value from before.
        QTRY_COMPARE(toast->opacity(), app().toast_visible() ? 1.0 : 0.0);
    }
    // Every stop met by pressing `key` from the work name until the focus comes back to it.
    QStringList walk(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        // The start field is not part of the returned list. Names may repeat in it, as every group
        // card brings the same ones.
        item(QStringLiteral("workNameField"))->forceActiveFocus(Qt::TabFocusReason);
        QStringList stops;
        // The bound ends a walk that never returns to the start, for instance when focus is caught
        // in a loop elsewhere. The caller then gets 120 names to show in its failure message
        // instead of a hang.
        for (int i = 0; i < 120; ++i) {
            ui_->press(key, modifiers);
            const QString name = stop_name(focus());
            if (name == QLatin1String("workNameField")) break;
            stops << name;
        }
        return stops;
    }
    QQuickItem* list() { return item(QStringLiteral("resultsList")); }
    // Read by name from the QML item. An unknown property would give 0, which looks like the first
    // row, so a rename there has to be carried over here.
    int current_row() { return list()->property("current_row").toInt(); }
    // A key press that the X server would send while the key is held.
    void send_repeat(Qt::Key key) {
        // The last argument marks the event as an automatic repeat. The release below carries the
        // same mark, so that neither half looks like a new press by the user.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(), true);
        QCoreApplication::sendEvent(ui_->window(), &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(), true);
        QCoreApplication::sendEvent(ui_->window(), &release);
        UiHarness::settle(0);
    }

private slots:
    // From the work name, Tab meets these stops in reading order (each after the one before).
    void tab_reaches_every_control_in_reading_order_data() {
        // A row lists some of the stops, not all of them: others may lie in between. A new control
        // does not break a row unless it changes the order of the named ones.
        QTest::addColumn<QStringList>("order");
        QTest::newRow("toolbar") << QStringList{"newWorkButton",  "openButton",     "saveWorkButton",
                                                "examplesButton", "settingsButton", "aboutButton"};
        QTest::newRow("group card") << QStringList{"pasteTableButton", "importFileButton",  "groupNameField",
                                                   "groupMenuButton",  "groupKeywordsArea", "groupOptionalBadge",
                                                   "addGroupTile"};
        QTest::newRow("patterns") << QStringList{"allOrdersButton",   "addPatternButton", "patternChip",
                                                 "patternPlusButton", "separatorChoice",  "prefixInputInput",
                                                 "suffixInputInput"};
        QTest::newRow("results header") << QStringList{"copyButton",   "copyFormatButton", "exportButton",
                                                       "searchInput",  "dedupChip",        "sortChip",
                                                       "lengthButton", "wordFilterButton", "resultsRow"};
        // Ties the areas of the other rows together: toolbar, groups, patterns and results must
        // follow one another in this order.
        QTest::newRow("across the columns")
            << QStringList{"aboutButton", "groupNameField", "suffixInputInput", "copyButton", "resultsRow"};
    }
    void tab_reaches_every_control_in_reading_order() {
        QFETCH(QStringList, order);
        open_example();
        const QStringList stops = walk(Qt::Key_Tab);
        // Starting at -1 makes the first search begin at index 0. It also makes a missing first
        // name fail, since indexOf then gives -1, which is not greater than -1.
        qsizetype at = -1;
        for (const QString& name : order) {
            // Searching from the place after the last match accepts names that occur once per
            // card: an earlier occurrence is passed over, and the next one counts.
            const qsizetype found = stops.indexOf(name, at + 1);
            QVERIFY2(found > at, qPrintable(name + QStringLiteral(" not after the previous stop in: ") +
                                            stops.join(QLatin1Char(' '))));
            at = found;
        }
    }

    void shift_tab_walks_the_same_stops_backwards() {
        open_example();
        // The notice the example brings goes after six seconds, which two walks can outlast.
        app().set_toast_visible(false);
        notice_settled();
        // Not const, because it is reversed in place. Both walks leave out the work name, so
        // forward A B C must equal backward C B A with nothing to trim.
        QStringList forward = walk(Qt::Key_Tab);
        // Qt reports Shift+Tab as the key Backtab with Shift held, so both are sent.
        const QStringList backward = walk(Qt::Key_Backtab, Qt::ShiftModifier);
        std::reverse(forward.begin(), forward.end());
        // Whole lists are compared, so a stop that is skipped, doubled or unnamed in one direction
        // only fails the test, unlike in the reading order test, which allows gaps.
        QVERIFY2(backward == forward,
                 qPrintable(QStringLiteral("backward: ") + backward.join(QLatin1Char(' ')) +
                            QStringLiteral("\nforward, reversed: ") + forward.join(QLatin1Char(' '))));
    }

    // The focused control does what a click does on Space or Enter, once.
    void space_and_enter_press_the_focused_control_data() {
        // The effect is a small code read by the test below: a bare word names a state that must
        // change, and "popup X" names an object that must exist after the key press.
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("effect");
        QTest::newRow("No duplicates, Space") << "dedupChip" << int(Qt::Key_Space) << "dedup";
        QTest::newRow("No duplicates, Enter") << "dedupChip" << int(Qt::Key_Return) << "dedup";
        QTest::newRow("Sort, Space") << "sortChip" << int(Qt::Key_Space) << "sort";
        QTest::newRow("Length, Space") << "lengthButton" << int(Qt::Key_Space) << "popup lengthFilterPanel";
        // Key_Enter is the keypad's key and Key_Return the main one. Qt keeps them apart, so a
        // control that handles just one of them fails a row here.
        QTest::newRow("Word filter, Enter") << "wordFilterButton" << int(Qt::Key_Enter) << "popup filterPanel";
        QTest::newRow("Optional group, Space") << "groupOptionalBadge" << int(Qt::Key_Space) << "optional";
        QTest::newRow("Add group tile, Enter") << "addGroupTile" << int(Qt::Key_Return) << "groups";
        QTest::newRow("Export, Space") << "exportButton" << int(Qt::Key_Space) << "popup saveMenu";
        // The object awaited may be an entry inside the popup, as here, and need not be the popup
        // itself.
        QTest::newRow("Group menu, Space") << "groupMenuButton" << int(Qt::Key_Space) << "popup groupMenuRename";
        QTest::newRow("Pattern chip, Enter") << "patternChip" << int(Qt::Key_Return) << "popup chipMenuRemove";
        QTest::newRow("Pattern plus, Space")
            << "patternPlusButton" << int(Qt::Key_Space) << "popup insertFixedTextEntry";
    }
    void space_and_enter_press_the_focused_control() {
        QFETCH(QString, control);
        QFETCH(int, key);
        QFETCH(QString, effect);
        open_example();
        // The state is read before the key press, since the checks are relative: a toggle must
        // differ from its old value, and the groups must grow by one.
        const bool dedup = app().dedup(), sort = app().sort();
        const int groups = app().groups().rowCount();
        const bool optional = app().groups().rows().front().optional;
        QQuickItem* target = item(control);
        QVERIFY(target);
        target->forceActiveFocus(Qt::TabFocusReason);
        // A control that refuses focus would let the key go to another item, and the failure would
        // then point at the wrong place.
        QVERIFY(target->hasActiveFocus());
        ui_->press(Qt::Key(key));
        // The toggles and the group count must have changed by the time the press returns. The
        // optional flag and the popups are polled, as they may follow a little later.
        if (effect == QLatin1String("dedup")) QCOMPARE(app().dedup(), !dedup);
        else if (effect == QLatin1String("sort")) QCOMPARE(app().sort(), !sort);
        else if (effect == QLatin1String("groups")) QCOMPARE(app().groups().rowCount(), groups + 1);
        else if (effect == QLatin1String("optional")) QTRY_COMPARE(app().groups().rows().front().optional, !optional);
        else if (effect.startsWith(QLatin1String("popup "))) QTRY_VERIFY(ui_->object(effect.mid(6)));
        else QFAIL("unknown effect");
    }

    // The X server's repeat of a held key that Qt does not flag: a release and a press of the same
    // key with the same time stamp. The focused toggle flips once; a text input types on.
    void unflagged_repeats_press_once() {
        open_example();
        const bool sort = app().sort();
        item(QStringLiteral("sortChip"))->forceActiveFocus(Qt::TabFocusReason);
        // This long constructor leaves the automatic repeat flag at its default of false, which is
        // what makes the repeats below unflagged. The time stamp has to be set by hand, and it is
        // the only thing that tells a repeat from a new press.
        auto send = [&](QEvent::Type type, quint64 time) {
            QKeyEvent e(type, Qt::Key_Space, Qt::NoModifier, 65, 32, 0, QStringLiteral(" "));
            e.setTimestamp(time);
            QCoreApplication::sendEvent(ui_->window(), &e);
        };
        send(QEvent::KeyPress, 1000);
        // Runs for 1600, 1640, 1680, 1720 and 1760: five pairs of release and press with equal
        // stamps. With the first press that makes six presses. If each of them acted, six flips
        // would bring the old value back and the check below would fail.
        for (quint64 t = 1600; t < 1800; t += 40) {
            send(QEvent::KeyRelease, t);
            send(QEvent::KeyPress, t);
        }
        // The real release: no press shares its stamp.
        send(QEvent::KeyRelease, 1900);
        UiHarness::settle(0);
        QCOMPARE(app().sort(), !sort);
        // Pressed again later: flips again.
        send(QEvent::KeyPress, 3000);
        send(QEvent::KeyRelease, 3100);
        // The second flip returns the sort to its starting value, so the filter has not swallowed
        // a press that came after a real release.
        QCOMPARE(app().sort(), sort);
        // In a text input the same repeats type spaces.
        QQuickItem* search = item(QStringLiteral("searchInput"));
        search->forceActiveFocus(Qt::TabFocusReason);
        // The release and the press at 5500 share a stamp, as in the loop above, but here both
        // presses count: one space from 5000 and one from 5500.
        send(QEvent::KeyPress, 5000);
        send(QEvent::KeyRelease, 5500);
        send(QEvent::KeyPress, 5500);
        send(QEvent::KeyRelease, 5600);
        QCOMPARE(search->property("text").toString(), QStringLiteral("  "));
    }

    // A held Enter on a focused toolbar button starts one new work, not one per repeat.
    void held_enter_on_a_button_presses_once() {
        open_example();
        int calls = 0;
        // The handler is replaced by a counter, so starts are counted directly and not inferred
        // from the state of the work.
        app().handlers().start_new_work.install([&] { ++calls; });
        item(QStringLiteral("newWorkButton"))->forceActiveFocus(Qt::TabFocusReason);
        ui_->press(Qt::Key_Return);
        // Five flagged repeats follow the one real press; a button that acted on them would bring
        // the count to 6.
        for (int i = 0; i < 5; ++i) send_repeat(Qt::Key_Return);
        QCOMPARE(calls, 1);
    }

    // Control, Alt or a held key's repeats never press a control: those keys are the shortcuts'.
    void only_a_plain_first_press_acts_data() {
        // Key and modifiers travel as int and are cast back in the test. The modifiers matter only
        // to the rows without repeat, as the held rows send plain keys.
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("repeat");
        QTest::newRow("Ctrl+Space") << int(Qt::Key_Space) << int(Qt::ControlModifier) << false;
        QTest::newRow("Alt+Return") << int(Qt::Key_Return) << int(Qt::AltModifier) << false;
        QTest::newRow("held Space") << int(Qt::Key_Space) << int(Qt::NoModifier) << true;
        QTest::newRow("held Return") << int(Qt::Key_Return) << int(Qt::NoModifier) << true;
    }
    void only_a_plain_first_press_acts() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, repeat);
        open_example();
        const bool sort = app().sort();
        item(QStringLiteral("sortChip"))->forceActiveFocus(Qt::TabFocusReason);
        if (repeat) {
            ui_->press(Qt::Key(key));
            // One press and five repeats are six events, an even number. If the repeats acted too,
            // the sort would end at its old value and the comparison would fail.
            for (int i = 0; i < 5; ++i) send_repeat(Qt::Key(key));
            QCOMPARE(app().sort(), !sort);
        } else {
            // Here nothing may happen at all, so the sort must equal the value read before.
            ui_->press(Qt::Key(key), Qt::KeyboardModifiers(modifiers));
            QCOMPARE(app().sort(), sort);
        }
    }

    // The results list: the keys move its current row and the view follows it.
    void list_keys_move_the_current_row_data() {
        // The expected row is text because two of the answers depend on the run: "last" on the
        // number of results and "page" on the height of the list. Everything else is a plain row
        // number.
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QString>("expected");
        QTest::newRow("first focus") << QList<int>{} << "0";
        QTest::newRow("Down twice") << QList<int>{Qt::Key_Down, Qt::Key_Down} << "2";
        QTest::newRow("Up at the top") << QList<int>{Qt::Key_Up} << "0";
        QTest::newRow("End") << QList<int>{Qt::Key_End} << "last";
        // The current row stops at the end and does not wrap round to the first; "Up at the top"
        // checks the same at the other end.
        QTest::newRow("End, Down") << QList<int>{Qt::Key_End, Qt::Key_Down} << "last";
        QTest::newRow("End, Home") << QList<int>{Qt::Key_End, Qt::Key_Home} << "0";
        QTest::newRow("Page Down") << QList<int>{Qt::Key_PageDown} << "page";
        QTest::newRow("Page Down, Page Up") << QList<int>{Qt::Key_PageDown, Qt::Key_PageUp} << "0";
    }
    void list_keys_move_the_current_row() {
        QFETCH(QList<int>, keys);
        QFETCH(QString, expected);
        open_example();
        // The word filter button is the stop just before the list, so one Tab enters the list the
        // way a user does. The focus must then be on a row, not on the list around it.
        item(QStringLiteral("wordFilterButton"))->forceActiveFocus(Qt::TabFocusReason);
        ui_->press(Qt::Key_Tab);
        QCOMPARE(stop_name(focus()), QStringLiteral("resultsRow"));
        for (int key : keys) ui_->press(Qt::Key(key));
        const int total = app().results().count();
        const int page = list()->property("rows_per_page").toInt();
        // With 50 results and 12 rows per page, "last" means row 49, and "page" means row 12, one
        // page down from row 0. The example must therefore hold more results than fit on one page.
        const int want = expected == QLatin1String("last")   ? total - 1
                         : expected == QLatin1String("page") ? page
                                                             : expected.toInt();
        QCOMPARE(current_row(), want);
        // The current row's item holds the focus, fully in view.
        QQuickItem* row = focus();
        // Checks the item that is focused and not just the number kept by the list: an item still
        // showing another row would carry a different index.
        QCOMPARE(row->property("index_in_results").toInt(), want);
        const QRectF in_list = row->mapRectToItem(list(), QRectF(0, 0, row->width(), row->height()));
        // In the list's coordinates 0 is the top edge of the view. Half a pixel is allowed at the
        // bottom for fractional row heights.
        QVERIFY2(in_list.top() >= 0 && in_list.bottom() <= list()->height() + 0.5,
                 qPrintable(QStringLiteral("row at %1..%2").arg(in_list.top()).arg(in_list.bottom())));
    }

    void enter_copies_and_delete_removes_the_current_row() {
        open_example();
        list()->forceActiveFocus(Qt::TabFocusReason);
        // Moves from row 0 to row 1, so the copy and the removal below cannot pass by acting on
        // the first row by default.
        ui_->press(Qt::Key_Down);
        const QString keyword = app().results().keyword(1);
        ui_->press(Qt::Key_Return);
        // An empty clipboard gives an empty string, which fails the comparison in the normal way.
        QCOMPARE(ui_->clipboard().content.value_or(QString()), keyword);
        const int excluded = app().excluded_count();
        ui_->press(Qt::Key_Delete);
        QVERIFY(ui_->wait_until_idle());
        QTRY_COMPARE(app().excluded_count(), excluded + 1);
        // The keyword that followed moves up into row 1 while the current row stays 1, so pressing
        // Delete again would remove the next one.
        QVERIFY(app().results().keyword(1) != keyword);
        QCOMPARE(current_row(), 1);
    }

    // The restore button and the notice's action are stops too while they show.
    void restore_and_notice_action_by_keys() {
        open_example();
        const QString first = app().results().keyword(0);
        app().exclude_keyword_checked(0, first);
        QVERIFY(ui_->wait_until_idle());
        // Polled, because the button shows only after the exclusion has gone through, and it must
        // exist before it can take the focus.
        QTRY_VERIFY(item(QStringLiteral("restoreExcludedButton")));
        item(QStringLiteral("restoreExcludedButton"))->forceActiveFocus(Qt::TabFocusReason);
        ui_->press(Qt::Key_Space);
        QVERIFY(ui_->wait_until_idle());
        QTRY_COMPARE(app().excluded_count(), 0);

        // A new work offers an undo in the notice: Tab reaches it from the results list.
        const int groups_before = app().groups().rowCount();
        app().start_new_work();
        QVERIFY(ui_->wait_until_idle());
        // Visibility alone is not enough: a notice without action text gives Tab nothing to stop
        // at.
        QTRY_VERIFY(app().toast_visible() && !app().toast_action_text().isEmpty());
        notice_settled();
        item(QStringLiteral("wordFilterButton"))->forceActiveFocus(Qt::TabFocusReason);
        // The stop is looked at before each press, so the loop ends with the focus on the button
        // and not one past it. Six tries are the limit, and the comparison below then names where
        // the focus got stuck.
        for (int i = 0; i < 6 && stop_name(focus()) != QLatin1String("toastActionButton"); ++i) ui_->press(Qt::Key_Tab);
        QCOMPARE(stop_name(focus()), QStringLiteral("toastActionButton"));
        ui_->press(Qt::Key_Return);
        QVERIFY(ui_->wait_until_idle());
        QTRY_COMPARE(app().groups().rowCount(), groups_before);
        // The undo must bring back the results as well as the groups. The first keyword is the one
        // excluded and restored above.
        QCOMPARE(app().results().keyword(0), first);
    }

    // Tab into a group card scrolled out of view scrolls the strip until the card shows.
    void tab_brings_a_card_scrolled_away_into_view() {
        open_example();
        // Six more groups in a window 1000 wide give more cards than the strip can show at once.
        for (int i = 0; i < 6; ++i) app().append_group();
        QVERIFY(ui_->wait_until_idle());
        ui_->resize(1000, 700);
        QQuickItem* area = item(QStringLiteral("groupCardsArea"));
        // The import button is the last stop before the first card, so the next Tab goes into the
        // strip.
        item(QStringLiteral("importFileButton"))->forceActiveFocus(Qt::TabFocusReason);
        int checked = 0;
        for (int i = 0; i < 60; ++i) {
            ui_->press(Qt::Key_Tab);
            QQuickItem* f = focus();
            // A focus outside the strip means two things: before the first card it is passed over,
            // and after at least one card it ends the loop.
            if (!area->isAncestorOf(f)) {
                if (checked > 0) break;
                continue;
            }
            // Wholly inside the strip's view, also after it scrolled.
            const QRectF r = f->mapRectToItem(area, QRectF(0, 0, f->width(), std::min<qreal>(f->height(), 30)));
            // Only the horizontal position is checked, since the strip scrolls sideways.
            QVERIFY2(r.left() >= 0 && r.right() <= area->width(),
                     qPrintable(stop_name(f) +
                                QStringLiteral(" at x %1..%2 of %3").arg(r.left()).arg(r.right()).arg(area->width())));
            ++checked;
        }
        // Guards against an empty pass: without it, a walk that never entered the strip, or left
        // it after the first card, would check next to nothing and succeed.
        QVERIFY(checked > 20);
        // And back: Shift+Tab to the first card shows it again.
        item(QStringLiteral("importFileButton"))->forceActiveFocus(Qt::TabFocusReason);
        // The strip is still scrolled towards the last cards at this point, so the first card
        // shows only if the focus scrolls it back.
        ui_->press(Qt::Key_Tab);
        const QRectF r = focus()->mapRectToItem(area, QRectF(0, 0, focus()->width(), 10));
        QVERIFY(r.left() >= 0);
    }

    // A click into a card that shows only in part leaves the strip where it is: the pointer
    // stays over what it pressed.
    void a_click_does_not_scroll_the_strip() {
        open_example();
        ui_->resize(1000, 700);
        QQuickItem* area = item(QStringLiteral("groupCardsArea"));
        QQuickItem* flick = nullptr;
        // The flickable is found by its class name, as QQuickFlickable is not part of Qt's public
        // headers.
        for (QQuickItem* child : area->childItems())
            if (child->inherits("QQuickFlickable")) flick = child;
        QVERIFY(flick);
        // The third card runs past the strip's right edge.
        QList<QQuickItem*> fields;
        // All the keyword fields are gathered because each card has one of the same name, and the
        // choice among them depends on where they lie.
        collect(area, QStringLiteral("groupKeywordsArea"), fields);
        QQuickItem* third = nullptr;
        for (QQuickItem* field : fields)
            if (field->mapToItem(area, QPointF(0, 0)).x() > 400) third = field;
        QVERIFY(third);
        const QPointF at = third->mapToItem(area, QPointF(0, 0));
        // The precondition of the test: the field must stick out on the right, or there would be
        // no reason to scroll and the check at the end would prove nothing.
        QVERIFY(at.x() + third->width() > area->width());
        const qreal before = flick->property("contentX").toReal();
        // A point near the top left corner is sure to be in the part that shows; the field's
        // centre might lie beyond the edge.
        ui_->click(third, QPointF(20, 20));
        QVERIFY(third->hasActiveFocus());
        // The field has the focus now, yet the strip has not moved. Focus by Tab does scroll it,
        // so the two ways of getting focus have to stay apart.
        QCOMPARE(flick->property("contentX").toReal(), before);
    }

    // What assistive tools read: the list's name, its rows without stale pooled ones, the popups'
    // names, and the search field's text menu.
    void list_named_and_its_rows_only_those_shown() {
        // The names compared in this test are the texts of language 2.
        ui_->set_language(2);
        open_example();
        QCOMPARE(accessible_name(list()), QStringLiteral("Results"));
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(list());
        // Counts the children with the role of a list item and skips null ones and other roles. A
        // row without a name gives -1, which fails both checks below.
        auto shown_rows = [&] {
            int rows = 0;
            for (int i = 0; i < iface->childCount(); ++i) {
                QAccessibleInterface* child = iface->child(i);
                if (child && child->role() == QAccessible::ListItem) {
                    ++rows;
                    if (child->text(QAccessible::Name).isEmpty()) return -1;
                }
            }
            return rows;
        };
        QVERIFY(shown_rows() > 5);
        // A search that keeps one keyword leaves one row in the tree.
        const QString keyword = app().results().keyword(3);
        app().set_search_text(keyword);
        // The keyword must not be part of another result, or more than one row would stay.
        app().search_changed(keyword);
        QVERIFY(ui_->wait_until_idle());
        QTRY_COMPARE(app().results().count(), 1);
        QCOMPARE(shown_rows(), 1);
    }

    void popups_are_named_data() {
        // The child is any named object of the popup; the test climbs from it to the popup's own
        // item. The names with "City" hold the name of the example's group.
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("popup_child");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("role");
        QTest::newRow("copy menu") << "copyFormatButton"
                                   << "copyMenuEntry0"
                                   << "Copy format" << int(QAccessible::Dialog);
        QTest::newRow("save menu") << "exportButton"
                                   << "saveMenu"
                                   << "Export" << int(QAccessible::Dialog);
        QTest::newRow("length panel") << "lengthButton"
                                      << "lengthFilterPanel"
                                      << "Length" << int(QAccessible::Dialog);
        QTest::newRow("word filter") << "wordFilterButton"
                                     << "filterPanel"
                                     << "Include/Exclude" << int(QAccessible::Dialog);
        QTest::newRow("group menu") << "groupMenuButton"
                                    << "groupMenuRename"
                                    << "City menu" << int(QAccessible::Dialog);
        QTest::newRow("chip menu") << "patternChip"
                                   << "chipMenuRemove"
                                   << "Pattern chip City" << int(QAccessible::Dialog);
    }
    void popups_are_named() {
        QFETCH(QString, opener);
        QFETCH(QString, popup_child);
        QFETCH(QString, name);
        QFETCH(int, role);
        ui_->set_language(2);
        open_example();
        item(opener)->forceActiveFocus(Qt::TabFocusReason);
        ui_->press(Qt::Key_Space);
        QTRY_VERIFY(ui_->object(popup_child));
        // The popup's own item is the overlay's child that holds the popup's content.
        QObject* child = ui_->object(popup_child);
        QQuickItem* inside = qobject_cast<QQuickItem*>(child);
        // The object found may be a popup, which in Qt Quick Controls is not an item. The climb
        // then starts from its content item.
        if (!inside) inside = child->property("contentItem").value<QQuickItem*>();
        QVERIFY(inside);
        QQuickItem* popup_item = inside;
        // Stops one level below the overlay or the window's content, because the name and role
        // belong to the popup's outermost item and not to the parts inside it.
        while (popup_item->parentItem() && popup_item->parentItem() != ui_->window()->contentItem() &&
               !popup_item->parentItem()->inherits("QQuickOverlay"))
            popup_item = popup_item->parentItem();
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(popup_item);
        QVERIFY(iface);
        QCOMPARE(iface->text(QAccessible::Name), name);
        QCOMPARE(int(iface->role()), role);
    }

    // Our accessible interfaces add what Qt Quick's lack: the disabled state, the separator
    // selector's value and expand action, a field's text and selection set by an assistive tool.
    void disabled_controls_say_so_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("with_results");
        QTest::addColumn<bool>("disabled");
        // Rows without results run on a fresh program, where there is nothing to copy or export
        // yet.
        QTest::newRow("Copy, no results") << "copyButton" << false << true;
        QTest::newRow("Export, no results") << "exportButton" << false << true;
        QTest::newRow("Copy, results") << "copyButton" << true << false;
        QTest::newRow("single pattern's delete") << "patternDeleteButton" << true << true;
        QTest::newRow("a toggle") << "dedupChip" << false << false;
    }
    void disabled_controls_say_so() {
        QFETCH(QString, control);
        QFETCH(bool, with_results);
        QFETCH(bool, disabled);
        if (with_results) open_example();
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(item(control));
        QVERIFY(iface);
        // The state is a bit field, which cannot be bound to the reference that QCOMPARE takes,
        // hence the cast to bool.
        QCOMPARE(bool(iface->state().disabled), disabled);
    }

    void separator_selector_value_and_expand() {
        ui_->set_language(2);
        QQuickItem* choice = item(QStringLiteral("separatorChoice"));
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(choice);
        QVERIFY(iface);
        QCOMPARE(iface->role(), QAccessible::ComboBox);
        QCOMPARE(iface->text(QAccessible::Value), QStringLiteral("Space"));
        // The state is a copy made at each call, so every check here and below asks for it again.
        QVERIFY(iface->state().expandable && iface->state().collapsed && !iface->state().expanded);
        QAccessibleActionInterface* actions = iface->actionInterface();
        // The action must be announced by name as well as work, since an assistive tool offers
        // only what the list of names holds.
        QVERIFY(actions && actions->actionNames().contains(QAccessibleActionInterface::showMenuAction()));
        actions->doAction(QAccessibleActionInterface::showMenuAction());
        QTRY_VERIFY(iface->state().expanded);
        QObject* popup = choice->property("popup").value<QObject*>();
        QVERIFY(popup->property("visible").toBool());
        // Called by name through the meta object, as the popup is known here only as a QObject.
        QMetaObject::invokeMethod(popup, "close");
        QTRY_VERIFY(!popup->property("visible").toBool());
        QVERIFY(iface->state().collapsed);
        choice->setEnabled(false);
        QVERIFY(iface->state().disabled);
        actions->doAction(QAccessibleActionInterface::showMenuAction());
        // That nothing opens cannot be polled for, so the test waits a moment to give a popup the
        // chance to appear before it looks.
        UiHarness::settle(50);
        QVERIFY(!popup->property("visible").toBool());
    }

    // Setting a field's text counts as typing: the window hears the same callback.
    void fields_take_text_set_by_assistive_tools_data() {
        // The second column is the property of the program that must follow the field, read by
        // name.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("property");
        QTest::newRow("work name") << "workNameField"
                                   << "work_name";
        QTest::newRow("prefix") << "prefixInputInput"
                                << "prefix";
        QTest::newRow("search") << "searchInput"
                                << "search_text";
    }
    void fields_take_text_set_by_assistive_tools() {
        QFETCH(QString, field);
        QFETCH(QString, property);
        open_example();
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(item(field));
        QVERIFY(iface && iface->editableTextInterface() && iface->textInterface());
        iface->setText(QAccessible::Value, QStringLiteral("new york"));
        QVERIFY(ui_->wait_until_idle());
        QCOMPARE(app().property(property.toUtf8()).toString(), QStringLiteral("new york"));
        // Position 3 lies just after "new", so the dash goes before the space.
        iface->editableTextInterface()->insertText(3, QStringLiteral("-"));
        QCOMPARE(app().property(property.toUtf8()).toString(), QStringLiteral("new- york"));
        // The end is exclusive: positions 0 to 4 are "new- ", which leaves "york".
        iface->editableTextInterface()->deleteText(0, 5);
        QCOMPARE(app().property(property.toUtf8()).toString(), QStringLiteral("york"));
    }

    void selection_set_on_character_boundaries_data() {
        // Start and end are what the tool asks for; anchor and cursor are what the field must make
        // of it.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<int>("anchor");
        QTest::addColumn<int>("cursor");
        QTest::newRow("inside") << QStringLiteral("가나다") << 1 << 2 << 1 << 2;
        // The text has three characters, so an end of 100 becomes 3.
        QTest::newRow("beyond the end") << QStringLiteral("가나다") << 2 << 100 << 2 << 3;
        QTest::newRow("below zero") << QStringLiteral("abc") << -4 << 1 << 0 << 1;
        // The emoji takes two UTF-16 units, positions 1 and 2 of "a😀b". Position 2 would cut it in
        // half, so the start moves on to 3, and the end of 4 is the end of the text.
        QTest::newRow("inside a surrogate pair") << QStringLiteral("a😀b") << 2 << 4 << 3 << 4;
        // A start after the end keeps its direction: the cursor lands at 1, where the user would
        // go on extending.
        QTest::newRow("backwards") << QStringLiteral("abcdef") << 5 << 1 << 5 << 1;
    }
    void selection_set_on_character_boundaries() {
        QFETCH(QString, text);
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(int, anchor);
        QFETCH(int, cursor);
        QQuickItem* input = item(QStringLiteral("workNameField"));
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(input);
        iface->setText(QAccessible::Value, text);
        iface->textInterface()->setSelection(0, start, end);
        QCOMPARE(input->property("cursorPosition").toInt(), cursor);
        const int from = input->property("selectionStart").toInt(), to = input->property("selectionEnd").toInt();
        // The field reports its selection in ascending order, so 5 to 1 reads as 1 and 5. Only the
        // cursor position checked above shows the direction.
        QCOMPARE(from, std::min(anchor, cursor));
        QCOMPARE(to, std::max(anchor, cursor));
    }

    // Positions in the screen's own pixels: run again with QT_SCALE_FACTOR 1.5 and 2 (see the
    // test list), where they are the logical ones times the factor.
    void positions_in_screen_pixels_data() {
        QTest::addColumn<QString>("control");
        QTest::newRow("Copy") << "copyButton";
        QTest::newRow("No duplicates") << "dedupChip";
        QTest::newRow("work name") << "workNameField";
        QTest::newRow("separator") << "separatorChoice";
    }
    void positions_in_screen_pixels() {
        QFETCH(QString, control);
        QQuickItem* target = item(control);
        const qreal f = ui_->window()->devicePixelRatio();
        // Makes sure the factor has taken effect: a run at 1.5 that silently stayed at 1 would
        // otherwise pass every check below.
        if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR"))
            QCOMPARE(f, qEnvironmentVariable("QT_SCALE_FACTOR").toDouble());
        const QPointF logical = ui_->window()->mapToGlobal(target->mapToScene(QPointF(0, 0)));
        const QRect rect = QAccessible::queryAccessibleInterface(target)->rect();
        // One pixel is allowed for rounding: a logical 101 at factor 1.5 is 151.5, and both 151
        // and 152 are right.
        QVERIFY2(std::abs(rect.x() - logical.x() * f) <= 1 && std::abs(rect.y() - logical.y() * f) <= 1,
                 qPrintable(QStringLiteral("at %1,%2 for %3,%4 × %5")
                                .arg(rect.x())
                                .arg(rect.y())
                                .arg(logical.x())
                                .arg(logical.y())
                                .arg(f)));
        QVERIFY(std::abs(rect.width() - target->width() * f) <= 1);
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(ui_->window());
        QVERIFY(std::abs(window->rect().width() - ui_->window()->width() * f) <= 1);
        // Hit testing takes the same pixels.
        QAccessibleInterface* hit = window;
        const QPoint centre = rect.center();
        // Each call goes one level down, so the loop descends until no child lies under the point
        // and `hit` is the innermost one.
        for (QAccessibleInterface* next = hit->childAt(centre.x(), centre.y()); next;
             next = next->childAt(centre.x(), centre.y()))
            hit = next;
        // The innermost hit may be a part of the control, such as a label in it, so its
        // descendants are accepted too.
        QVERIFY(hit->object() == target || target->isAncestorOf(qobject_cast<QQuickItem*>(hit->object())));
    }

    // The focused control draws its ring; pictures of three of them with TVL_REVIEW_DIR set.
    void focus_is_drawn_data() {
        QTest::addColumn<QString>("control");
        QTest::newRow("toggle") << "sortChip";
        QTest::newRow("group menu button") << "groupMenuButton";
        QTest::newRow("pattern chip") << "patternChip";
        QTest::newRow("add group tile") << "addGroupTile";
    }
    void focus_is_drawn() {
        QFETCH(QString, control);
        open_example();
        QQuickItem* target = item(control);
        target->forceActiveFocus(Qt::TabFocusReason);
        UiHarness::settle(200);
        bool ring = false;
        // The ring is known by its shape, not by a name: a visible child with a border that begins
        // left of the control and is wider than it. For a control 100 wide, a child at x -3 with
        // width 106 counts. A ring drawn inside the edges would not be found.
        for (QQuickItem* child : target->childItems())
            if (child->isVisible() && child->property("border").isValid() && child->x() < 0 &&
                child->width() > target->width())
                ring = true;
        QVERIFY(ring);
        QVERIFY(ui_->save_scene(QStringLiteral("focus_") + control));
    }

    void list_current_row_is_drawn() {
        open_example();
        list()->forceActiveFocus(Qt::TabFocusReason);
        ui_->press(Qt::Key_Down);
        ui_->press(Qt::Key_Down);
        UiHarness::settle(200);
        // The focused item is the row itself, and its own flag must say that it is current.
        QVERIFY(focus()->property("current").toBool());
        QVERIFY(ui_->save_scene(QStringLiteral("focus_results_list")));
    }

    void search_field_has_the_text_menu() {
        QQuickItem* input = item(QStringLiteral("searchInput"));
        QVERIFY(input);
        // The menu is looked up among the QObject children because a menu is not a visual item. It
        // must exist before anything opens it.
        QVERIFY(input->findChild<QObject*>(QStringLiteral("textInputContextMenu")));
    }
};

// The class has Q_OBJECT in a source file, so moc's output has to be included after it, as below;
// without that its meta object would be missing at link time.
TVL_UI_TEST_MAIN(ReachTests)
#include "reach_tests.moc"
