// Where the pointer and the keyboard focus land, in the whole program offscreen: popups placed by
// their openers and closed before what they start, the keyboard ring, the two filter panels
// worked from the keyboard, the focus when its control goes away or the cards change, the wheel
// and the hover over pattern rows, the results rows' remove cell, the notice beside a field, and
// texts that give way without cutting a glyph.
#include <QQuickItem>
#include <QQuickWindow>
#include <QWheelEvent>
#include <QtTest>

#include "app/list_models.h"
#include "app/main_window.h"
#include "app/results_model.h"
#include "tests/ui/ui_harness.h"

using tvl::testing::FreshProgramTests;
using tvl::testing::UiHarness;

namespace {

void collect(QQuickItem* root, const QString& name, QList<QQuickItem*>& out) {
    for (QQuickItem* child : root->childItems()) {
        if (child->objectName() == name) out << child;
        collect(child, name, out);
    }
}

// The keyboard ring of a control: a visible bordered child drawn just outside its edge.
bool ring_shown(QQuickItem* control) {
    for (QQuickItem* child : control->childItems())
        if (child->isVisible() && child->property("border").isValid() && child->x() < 0 &&
            child->width() > control->width())
            return true;
    return false;
}

// The popup object (a QQuickPopup) by objectName, and its item in the window.
QQuickItem* popup_item(QObject* popup) {
    auto* content = popup ? popup->property("contentItem").value<QQuickItem*>() : nullptr;
    return content ? content->parentItem() : nullptr;
}

QString stop_name(QQuickItem* item) {
    for (; item; item = item->parentItem())
        if (!item->objectName().isEmpty()) return item->objectName();
    return QStringLiteral("<unnamed>");
}

}  // namespace

class PointerFocusTests : public FreshProgramTests {
    Q_OBJECT

    QQuickItem* focus() { return ui_->window()->activeFocusItem(); }
    QList<QQuickItem*> items(const QString& name) {
        QList<QQuickItem*> out;
        collect(ui_->window()->contentItem(), name, out);
        return out;
    }
    QObject* open_popup(const char* name) {
        QObject* popup = ui_->object(QString::fromLatin1(name));
        return popup && popup->property("visible").toBool() ? popup : nullptr;
    }
    void open_example() {
        app().open_example(0);
        QVERIFY(ui_->wait_until_idle());
        QTRY_VERIFY(app().results().count() > 20);
    }
    QQuickItem* group_card(int index) {
        QQuickItem* repeater = item(QStringLiteral("groupRepeater"));
        QQuickItem* card = nullptr;
        QMetaObject::invokeMethod(repeater, "itemAt", Q_RETURN_ARG(QQuickItem*, card), Q_ARG(int, index));
        return card;
    }
    void wheel(QQuickItem* target, QPointF local, int angle_y, Qt::KeyboardModifiers modifiers = {}) {
        const QPointF scene = target->mapToScene(local);
        ui_->hover(target, local);
        QWheelEvent event(scene, ui_->window()->mapToGlobal(scene), QPoint(), QPoint(0, angle_y), Qt::NoButton,
                          modifiers, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(ui_->window(), &event);
        UiHarness::settle(0);
    }
    static bool overlaps(const QRectF& a, const QRectF& b) { return a.intersects(b) && !a.intersected(b).isEmpty(); }

private slots:
    // Both results-header menus hang under the summary line, which stays readable, and end at
    // the right edge of the buttons that open them.
    void header_menus_hang_under_the_summary_line_data() {
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("menu");
        QTest::newRow("copy format") << "copyFormatButton"
                                     << "copyMenu";
        QTest::newRow("export") << "exportButton"
                                << "saveMenu";
    }
    void header_menus_hang_under_the_summary_line() {
        QFETCH(QString, opener);
        QFETCH(QString, menu);
        open_example();
        ui_->click(item(opener));
        QTRY_VERIFY(open_popup(menu.toLatin1().constData()));
        const QRectF menu_rect = UiHarness::window_rect(popup_item(ui_->object(menu)));
        const QRectF summary = UiHarness::window_rect(item(QStringLiteral("summaryLine")));
        const QRectF buttons_end = UiHarness::window_rect(item(QStringLiteral("exportButton")));
        QVERIFY2(
            menu_rect.top() >= summary.bottom(),
            qPrintable(QStringLiteral("menu top %1, summary bottom %2").arg(menu_rect.top()).arg(summary.bottom())));
        QCOMPARE(qRound(menu_rect.right()), qRound(buttons_end.right()));
        QVERIFY(ui_->save_scene(QStringLiteral("menu_under_summary_") + menu));
    }

    // The ring follows the keyboard: a Tab shows it, a pointer press elsewhere hides it while the
    // focus stays, the next key shows it again.
    void the_focus_ring_shows_only_while_the_keyboard_moves_focus() {
        item(QStringLiteral("workNameField"))->forceActiveFocus(Qt::MouseFocusReason);
        ui_->press(Qt::Key_Tab);
        QQuickItem* button = item(QStringLiteral("newWorkButton"));
        QCOMPARE(focus(), button);
        QVERIFY(ring_shown(button));
        ui_->click(item(QStringLiteral("statsLabel")));
        QCOMPARE(focus(), button);
        QVERIFY(!ring_shown(button));
        ui_->press(Qt::Key_Tab);
        QQuickItem* next = item(QStringLiteral("openButton"));
        QCOMPARE(focus(), next);
        QVERIFY(ring_shown(next));
    }

    // The length panel from the keyboard: Space opens it, Tab walks its fields and quick
    // choices, the arrows move along the choices, Escape closes it onto its chip.
    void the_length_panel_works_from_the_keyboard() {
        open_example();
        QQuickItem* chip = item(QStringLiteral("lengthButton"));
        chip->forceActiveFocus(Qt::TabFocusReason);
        ui_->press(Qt::Key_Space);
        QTRY_VERIFY(open_popup("lengthFilterPanel"));
        ui_->press(Qt::Key_Tab);
        QCOMPARE(stop_name(focus()), QStringLiteral("minLengthFieldInput"));
        ui_->type(QStringLiteral("2"));
        QCOMPARE(app().min_len(), 2);
        ui_->press(Qt::Key_Tab);
        QCOMPARE(stop_name(focus()), QStringLiteral("maxLengthFieldInput"));
        ui_->press(Qt::Key_Tab);
        QCOMPARE(stop_name(focus()), QStringLiteral("lengthChip15"));
        ui_->press(Qt::Key_Right);
        QCOMPARE(stop_name(focus()), QStringLiteral("lengthChip20"));
        ui_->press(Qt::Key_Space);
        QCOMPARE(app().max_len(), 20);
        QCOMPARE(app().min_len(), 0);
        ui_->press(Qt::Key_Left);
        QCOMPARE(stop_name(focus()), QStringLiteral("lengthChip15"));
        ui_->press(Qt::Key_Escape);
        QTRY_VERIFY(!open_popup("lengthFilterPanel"));
        QCOMPARE(focus(), chip);
    }

    void the_word_panel_works_from_the_keyboard() {
        open_example();
        QQuickItem* chip = item(QStringLiteral("wordFilterButton"));
        chip->forceActiveFocus(Qt::TabFocusReason);
        ui_->press(Qt::Key_Return);
        QTRY_VERIFY(open_popup("filterPanel"));
        ui_->press(Qt::Key_Tab);
        QCOMPARE(stop_name(focus()), QStringLiteral("includeWordsFieldInput"));
        ui_->type(QStringLiteral("ab"));
        QCOMPARE(app().include_words(), QStringLiteral("ab"));
        ui_->press(Qt::Key_Tab);
        QCOMPARE(stop_name(focus()), QStringLiteral("excludeWordsFieldInput"));
        ui_->press(Qt::Key_Tab);
        QCOMPARE(stop_name(focus()), QStringLiteral("clearAllButton"));
        // The panel keeps the Tab order to itself while it is open.
        ui_->press(Qt::Key_Tab);
        QCOMPARE(stop_name(focus()), QStringLiteral("includeWordsFieldInput"));
        ui_->press(Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(stop_name(focus()), QStringLiteral("clearAllButton"));
        ui_->press(Qt::Key_Space);
        QCOMPARE(app().include_words(), QString());
        ui_->press(Qt::Key_Escape);
        QTRY_VERIFY(!open_popup("filterPanel"));
        QCOMPARE(focus(), chip);
    }

    // A popup opened by the pointer while a filter chip has the keyboard takes the keys with it:
    // typing goes into the panel the user sees, and Space never opens the chip's panel over it.
    void a_popup_opened_by_the_pointer_takes_the_keys_data() {
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("popup");
        QTest::addColumn<QString>("keys_at");
        QTest::newRow("word panel") << "wordFilterButton"
                                    << "filterPanel"
                                    << "includeWordsFieldInput";
        QTest::newRow("export menu") << "exportButton"
                                     << "saveMenu"
                                     << "exportButton";
        QTest::newRow("copy menu") << "copyFormatButton"
                                   << "copyMenu"
                                   << "copyFormatButton";
    }
    void a_popup_opened_by_the_pointer_takes_the_keys() {
        QFETCH(QString, opener);
        QFETCH(QString, popup);
        QFETCH(QString, keys_at);
        open_example();
        QQuickItem* chip = item(QStringLiteral("lengthButton"));
        chip->forceActiveFocus(Qt::TabFocusReason);
        ui_->click(item(opener));
        QTRY_VERIFY(open_popup(popup.toLatin1().constData()));
        QTRY_COMPARE(stop_name(focus()), keys_at);
        ui_->type(QStringLiteral("ab"));
        ui_->press(Qt::Key_Space);
        QVERIFY(!open_popup("lengthFilterPanel"));
        if (popup == QLatin1String("filterPanel")) QCOMPARE(app().include_words(), QStringLiteral("ab "));
        QVERIFY(open_popup(popup.toLatin1().constData()) || popup != QLatin1String("filterPanel"));
        QCOMPARE(app().min_len(), 0);
        QCOMPARE(app().max_len(), 0);
    }

    // Only one popup is open at a time: a chip pressed from the keyboard while a menu is open
    // closes the menu before its panel opens.
    void one_popup_at_a_time() {
        open_example();
        ui_->click(item(QStringLiteral("exportButton")));
        QTRY_VERIFY(open_popup("saveMenu"));
        item(QStringLiteral("lengthButton"))->forceActiveFocus(Qt::TabFocusReason);
        ui_->press(Qt::Key_Space);
        QTRY_VERIFY(open_popup("lengthFilterPanel"));
        QTRY_VERIFY(!open_popup("saveMenu"));
    }

    // The pointer leaves no keyboard mark in the results: a click on a row's x makes the next
    // row current without a ring, a click in an empty list rings nothing; the next key shows
    // the ring, as in the toolbar.
    void the_pointer_leaves_no_ring_in_the_results() {
        open_example();
        const auto ringed_rows = [&] {
            int count = 0;
            for (QQuickItem* background : items(QStringLiteral("resultsRowBackground")))
                if (background->isVisible() &&
                    background->property("border").value<QObject*>()->property("width").toReal() > 0)
                    ++count;
            return count;
        };
        QQuickItem* row = nullptr;
        for (QQuickItem* r : items(QStringLiteral("resultsRow")))
            if (r->property("index_in_results").toInt() == 1) row = r;
        QVERIFY(row);
        QQuickItem* cell = row->findChild<QQuickItem*>(QStringLiteral("resultsRowRemoveCell"));
        const int excluded = app().excluded_count();
        ui_->hover(row);
        ui_->click(cell);
        QTRY_COMPARE(app().excluded_count(), excluded + 1);
        QVERIFY(ui_->wait_until_idle());
        QVERIFY(stop_name(focus()).startsWith(QLatin1String("results")));
        QCOMPARE(ringed_rows(), 0);
        ui_->press(Qt::Key_Down);
        QTRY_COMPARE(ringed_rows(), 1);

        // An empty list.
        app().set_include_words(QStringLiteral("no such word"));
        app().options_changed();
        QVERIFY(ui_->wait_until_idle());
        QTRY_COMPARE(app().results().count(), 0);
        QQuickItem* list = item(QStringLiteral("resultsList"));
        QQuickItem* ring = item(QStringLiteral("resultsListRing"));
        QVERIFY(list && ring);
        ui_->click(item(QStringLiteral("statsLabel")));
        ui_->click(list, QPointF(list->width() / 2, list->height() / 2));
        QTRY_VERIFY(list->hasActiveFocus());
        QVERIFY(!ring->isVisible());
        ui_->press(Qt::Key_Down);
        QTRY_VERIFY(ring->isVisible());
    }

    // With the length panel open over the list, the rows that change beneath a resting pointer
    // stay unlit: the pointer is on the panel.
    void rows_under_an_open_panel_stay_unlit() {
        open_example();
        QQuickItem* chip = item(QStringLiteral("lengthButton"));
        chip->forceActiveFocus(Qt::TabFocusReason);
        ui_->press(Qt::Key_Space);
        QTRY_VERIFY(open_popup("lengthFilterPanel"));
        QQuickItem* panel = popup_item(ui_->object(QStringLiteral("lengthFilterPanel")));
        QQuickItem* list = item(QStringLiteral("resultsList"));
        const QRectF over = UiHarness::window_rect(panel).intersected(UiHarness::window_rect(list));
        QVERIFY2(over.height() > 40, "the panel does not hang over the list");
        const QPointF at(over.center().x(), over.bottom() - 12);
        ui_->hover(panel, panel->mapFromScene(at));
        const auto lit = [&] {
            int count = 0;
            for (QQuickItem* row : items(QStringLiteral("resultsRow")))
                if (row->isVisible() && row->property("hovered").toBool()) ++count;
            return count;
        };
        QCOMPARE(lit(), 0);
        // A minimum that keeps fewer rows: other keywords move under the pointer.
        ui_->press(Qt::Key_Tab);
        QCOMPARE(stop_name(focus()), QStringLiteral("minLengthFieldInput"));
        ui_->type(QStringLiteral("12"));
        QVERIFY(ui_->wait_until_idle());
        QTRY_COMPARE(app().min_len(), 12);
        // The window looks again at what lies under the resting pointer once the rows changed.
        ui_->hover(panel, panel->mapFromScene(at));
        UiHarness::settle(0);
        QCOMPARE(lit(), 0);
        QVERIFY(ui_->save_scene(QStringLiteral("rows_under_the_length_panel")));
    }

    // Ctrl+Shift+V from a keywords editor adds the groups around it: the editor keeps the focus
    // and the caret, and the next letter lands there.
    void pasting_groups_leaves_the_editor_as_it_was() {
        open_example();
        QPointer<QQuickItem> editor = items(QStringLiteral("groupKeywordsArea")).value(0);
        QVERIFY(editor);
        editor->forceActiveFocus(Qt::MouseFocusReason);
        editor->setProperty("cursorPosition", 2);
        const QString before = editor->property("text").toString();
        const int groups = app().groups().count();
        ui_->clipboard().content = QStringLiteral("new one\nnew two");
        ui_->press(Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
        QTRY_COMPARE(app().groups().count(), groups + 1);
        QVERIFY(editor);
        QCOMPARE(focus(), editor.data());
        QCOMPARE(editor->property("cursorPosition").toInt(), 2);
        ui_->type(QStringLiteral("z"));
        QCOMPARE(editor->property("text").toString(), before.left(2) + u'z' + before.mid(2));
    }

    // A table pasted by Ctrl+Shift+V from a card's editor or name field adds groups far to its
    // side; the card keeps the keyboard and stays in view, so the next key lands where it shows.
    void the_focused_card_stays_in_view_when_a_table_adds_groups_data() {
        QTest::addColumn<QString>("field");
        QTest::newRow("keywords") << "groupKeywordsArea";
        QTest::newRow("group name") << "groupNameField";
    }
    void the_focused_card_stays_in_view_when_a_table_adds_groups() {
        QFETCH(QString, field);
        ui_->resize(980, 620);
        open_example();
        QQuickItem* area = item(QStringLiteral("groupCardsArea"));
        QPointer<QQuickItem> input = items(field).value(0);
        QVERIFY(input);
        input->forceActiveFocus(Qt::MouseFocusReason);
        const int groups = app().groups().count();
        ui_->clipboard().content = QStringLiteral("a\tb\tc\nd\te\tf\ng\th\ti");
        ui_->press(Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
        QTRY_COMPARE(app().groups().count(), groups + 3);
        QTRY_VERIFY(group_card(groups + 2) != nullptr);
        QVERIFY(input);
        QCOMPARE(focus(), input.data());
        // The strip brings new cards into view once it has laid them out, on the next pass of
        // the event loop: let that pass run before judging.
        QVERIFY(ui_->wait_until_idle());
        UiHarness::settle(0);
        const QRectF shown = UiHarness::window_rect(area);
        const QRectF at = UiHarness::window_rect(input);
        QVERIFY2(at.left() >= shown.left() && at.right() <= shown.right(),
                 qPrintable(QStringLiteral("field %1..%2, strip %3..%4")
                                .arg(at.left())
                                .arg(at.right())
                                .arg(shown.left())
                                .arg(shown.right())));
        QVERIFY(ui_->save_scene(QStringLiteral("paste_keeps_focus_in_view_") + field));
    }

    // A group added by the tile or by a paste is brought whole into view, its menu button too.
    void a_new_group_is_scrolled_into_view_data() {
        QTest::addColumn<bool>("paste");
        QTest::newRow("add tile") << false;
        QTest::newRow("paste") << true;
    }
    void a_new_group_is_scrolled_into_view() {
        QFETCH(bool, paste);
        ui_->resize(980, 620);
        open_example();
        QQuickItem* area = item(QStringLiteral("groupCardsArea"));
        for (int round = 0; round < 4; ++round) {
            const int count = app().groups().count();
            if (paste) {
                ui_->clipboard().content = QStringLiteral("line %1").arg(round);
                ui_->press(Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
            } else {
                // The tile's press, which may itself lie out of view.
                QQuickItem* tile = item(QStringLiteral("addGroupTile"));
                tile->forceActiveFocus(Qt::TabFocusReason);
                ui_->press(Qt::Key_Space);
            }
            QTRY_COMPARE(app().groups().count(), count + 1);
            QTRY_VERIFY(group_card(count) != nullptr);
            QQuickItem* card = group_card(count);
            QTRY_VERIFY2(
                card->mapRectToItem(area, QRectF(0, 0, card->width(), card->height())).right() <= area->width(),
                qPrintable(QStringLiteral("round %1").arg(round)));
            const QRectF menu = UiHarness::window_rect(card->findChild<QQuickItem*>(QStringLiteral("groupMenuButton")));
            QVERIFY(menu.right() <= UiHarness::window_rect(area).right());
        }
    }

    // The export menu is gone when the file dialog shows.
    void the_export_menu_closes_before_the_file_dialog() {
        open_example();
        ui_->click(item(QStringLiteral("exportButton")));
        QTRY_VERIFY(open_popup("saveMenu"));
        bool menu_showing = true;
        ui_->dialogs().on_show = [&] { menu_showing = open_popup("saveMenu") != nullptr; };
        ui_->click(item(QStringLiteral("saveMenuEntryTxt")));
        QTRY_COMPARE(int(ui_->dialogs().requests.size()), 1);
        QVERIFY(!menu_showing);
    }

    // A notice never sits on the field the user is typing in.
    void a_notice_stands_clear_of_the_field_being_typed_in_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("width");
        QTest::newRow("suffix") << "suffixInputInput" << 1320;
        QTest::newRow("suffix, narrow") << "suffixInputInput" << 980;
        QTest::newRow("prefix, narrow") << "prefixInputInput" << 980;
    }
    void a_notice_stands_clear_of_the_field_being_typed_in() {
        QFETCH(QString, field);
        QFETCH(int, width);
        ui_->resize(width, 620);
        open_example();
        QQuickItem* input = item(field);
        ui_->click(input);
        QCOMPARE(focus(), input);
        ui_->press(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        QTRY_VERIFY(app().toast_visible());
        QQuickItem* toast = item(QStringLiteral("toast"));
        // Waits out the notice's slide.
        QTRY_VERIFY(toast->opacity() > 0.99);
        QTRY_VERIFY2(!overlaps(UiHarness::window_rect(toast), UiHarness::window_rect(input)),
                     qPrintable(QStringLiteral("notice %1 over field %2")
                                    .arg(UiHarness::window_rect(toast).y())
                                    .arg(UiHarness::window_rect(input).y())));
    }

    // The copy-format button's name tip gives way to the menu its click opened.
    void the_tip_gives_way_to_the_menu() {
        open_example();
        QQuickItem* button = item(QStringLiteral("copyFormatButton"));
        ui_->hover(button);
        QTRY_VERIFY(button->property("tip_wanted").toBool());
        ui_->click(button);
        QTRY_VERIFY(open_popup("copyMenu"));
        QVERIFY(!button->property("tip_wanted").toBool());
    }

    // The wheel over any part of a pattern row scrolls the pattern list, as over its count.
    void the_wheel_over_a_pattern_row_scrolls_the_list_data() {
        QTest::addColumn<QString>("where");
        QTest::newRow("chip") << "chip";
        QTest::newRow("empty strip") << "strip";
        QTest::newRow("count") << "count";
    }
    void the_wheel_over_a_pattern_row_scrolls_the_list() {
        QFETCH(QString, where);
        open_example();
        QQuickItem* list = item(QStringLiteral("patternList"));
        for (int i = 0; i < 12 && list->property("contentHeight").toReal() <= list->height() + 40; ++i) {
            app().add_pattern();
            QVERIFY(ui_->wait_until_idle());
        }
        QTRY_VERIFY(list->property("contentHeight").toReal() > list->height() + 40);
        QQuickItem* strip = items(QStringLiteral("chipStrip")).value(0);
        QQuickItem* chip = items(QStringLiteral("patternChip")).value(0);
        QVERIFY(strip && chip);
        // Adding patterns showed the last one; the wheel starts from the top.
        list->setProperty("contentY", 0.0);
        if (where == QLatin1String("chip")) wheel(chip, QPointF(chip->width() / 2, chip->height() / 2), -120);
        else if (where == QLatin1String("strip")) wheel(strip, QPointF(strip->width() - 4, 4), -120);
        else wheel(list, QPointF(list->width() - 30, 20), -120);
        QTRY_VERIFY(list->property("contentY").toReal() > 0);
        // Shift and the wheel still move the strip sideways, leaving the list where it is.
        const qreal list_y = list->property("contentY").toReal();
        if (strip->property("contentWidth").toReal() > strip->width()) {
            wheel(strip, QPointF(4, 20), -120, Qt::ShiftModifier);
            QCOMPARE(list->property("contentY").toReal(), list_y);
        }
    }

    // The row keeps its hover look while the pointer is on one of its chips.
    void a_pattern_row_stays_hovered_over_its_chip() {
        open_example();
        QQuickItem* chip = items(QStringLiteral("patternChip")).value(0);
        QQuickItem* row = chip;
        while (row && !row->property("pattern_index").isValid()) row = row->parentItem();
        QVERIFY(row);
        ui_->hover(chip);
        QTRY_VERIFY(chip->property("hovered").toBool());
        QVERIFY(row->property("hovered").toBool());
    }

    // A result row's remove cell answers over its whole cell, and no part of it lies under the
    // scroll bar.
    void the_remove_cell_answers_everywhere_clear_of_the_scroll_bar() {
        open_example();
        QQuickItem* bar = item(QStringLiteral("resultsScrollBar"));
        QTRY_VERIFY(bar->isVisible());
        QQuickItem* row = nullptr;
        for (QQuickItem* r : items(QStringLiteral("resultsRow")))
            if (r->property("index_in_results").toInt() == 0) row = r;
        QVERIFY(row);
        QQuickItem* cell = row->findChild<QQuickItem*>(QStringLiteral("resultsRowRemoveCell"));
        QVERIFY(cell);
        const QRectF cell_rect = UiHarness::window_rect(cell);
        QVERIFY2(cell_rect.right() <= UiHarness::window_rect(bar).left() + 0.5,
                 qPrintable(QStringLiteral("cell ends at %1, bar starts at %2")
                                .arg(cell_rect.right())
                                .arg(UiHarness::window_rect(bar).left())));
        const int excluded = app().excluded_count();
        // The cell's corner, well away from the glyph.
        ui_->hover(row);
        ui_->click(cell, QPointF(cell->width() - 2, 2));
        QTRY_COMPARE(app().excluded_count(), excluded + 1);
    }

    // Long texts in the narrow window end in "…" rather than a glyph cut at the edge.
    void long_fields_end_in_an_ellipsis_data() {
        QTest::addColumn<QString>("field");
        QTest::newRow("prefix") << "prefixInputInput";
        QTest::newRow("suffix") << "suffixInputInput";
        QTest::newRow("group name") << "groupNameField";
    }
    void long_fields_end_in_an_ellipsis() {
        QFETCH(QString, field);
        ui_->resize(980, 620);
        open_example();
        const QString text = QStringLiteral("a long text that the narrow box cannot hold whole");
        app().set_prefix(text);
        app().set_suffix(text);
        QQuickItem* input = items(field).value(0);
        QVERIFY(input);
        if (field == QLatin1String("groupNameField")) {
            input->forceActiveFocus(Qt::MouseFocusReason);
            input->setProperty("text", text);
            item(QStringLiteral("workNameField"))->forceActiveFocus(Qt::MouseFocusReason);
        }
        QTRY_COMPARE(input->property("text").toString(), text);
        QQuickItem* elided = input->findChild<QQuickItem*>(field + QStringLiteral("Elided"));
        QVERIFY(elided);
        QTRY_VERIFY(elided->isVisible());
        QVERIFY(elided->property("truncated").toBool());
        QVERIFY(ui_->save_scene(QStringLiteral("elided_") + field));
        // Focused, the field shows its own text to edit.
        input->forceActiveFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(!elided->isVisible());
    }

    // The English ten-million count keeps its 22 px where it fits, shrinks only as far as its
    // room asks otherwise, and keeps the normal gap to its unit.
    void the_count_shrinks_only_as_needed_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("count");
        QTest::newRow("English") << 2 << "10,000,000";
        QTest::newRow("English, longer") << 2 << "100,000,000,000";
        QTest::newRow("Korean") << 1 << "10,000,000";
    }
    void the_count_shrinks_only_as_needed() {
        QFETCH(int, language);
        QFETCH(QString, count);
        open_example();
        ui_->set_language(language);
        app().set_result_count_text(count);
        QQuickItem* number = item(QStringLiteral("keptCount"));
        QQuickItem* unit = item(QStringLiteral("keptCountUnit"));
        QQuickItem* group = item(QStringLiteral("keptCountGroup"));
        QTRY_COMPARE(number->property("text").toString(), count);
        // The size is fitted after the text and the language land, in passes of its own: wait
        // until the number and its unit stand apart as they will be drawn.
        const auto gap_now = [&] { return unit->x() - (number->x() + number->property("contentWidth").toReal()); };
        QTRY_VERIFY2_WITH_TIMEOUT(gap_now() >= 5 && gap_now() <= 7.5,
                                  qPrintable(QStringLiteral("gap %1").arg(gap_now())), 10000);
        const qreal drawn = number->property("contentWidth").toReal();
        const qreal natural = number->property("natural_width").toReal();
        const qreal room = group->width() - 6 - unit->width();
        const int size = number->property("font").value<QFont>().pixelSize();
        if (natural <= room) {
            QCOMPARE(size, 22);
        } else {
            QVERIFY2(drawn <= room + 0.5, qPrintable(QStringLiteral("%1 drawn in %2").arg(drawn).arg(room)));
            QVERIFY2(drawn >= 0.9 * room,
                     qPrintable(QStringLiteral("%1 px drawn in %2 px of room").arg(drawn).arg(room)));
        }
        const qreal gap = unit->x() - (number->x() + drawn);
        QVERIFY2(gap >= 5 && gap <= 7.5, qPrintable(QStringLiteral("gap %1").arg(gap)));
        QVERIFY(ui_->save_scene(QStringLiteral("count_") + QString::number(language) + u'_' +
                                QString::number(count.size())));
    }

    // Japanese names the underscore entry with a long word: the "_" that tells it apart stays.
    void the_separator_entry_keeps_its_sign() {
        ui_->set_language(3);
        app().set_separator(4);
        QQuickItem* choice = item(QStringLiteral("separatorChoice"));
        QQuickItem* label = item(QStringLiteral("separatorChoiceLabel"));
        QVERIFY(label);
        QQuickItem* sign = nullptr;
        for (QQuickItem* child : label->childItems())
            if (child->property("text").toString() == QLatin1String(" _")) sign = child;
        QVERIFY(sign);
        QVERIFY(sign->isVisible() && sign->width() > 0);
        const QRectF sign_rect = sign->mapRectToItem(choice, QRectF(0, 0, sign->width(), sign->height()));
        auto* indicator = choice->property("indicator").value<QQuickItem*>();
        QVERIFY(sign_rect.right() <= (indicator ? indicator->x() : choice->width()));
        ui_->set_theme(2);
        QVERIFY(ui_->save_scene(QStringLiteral("separator_japanese_dark")));
    }

    // When the focused control goes away, the focus moves to the control before it.
    void the_focus_outlives_the_restore_button() {
        open_example();
        app().exclude_keyword_checked(0, app().results().keyword(0));
        QVERIFY(ui_->wait_until_idle());
        QQuickItem* restore = nullptr;
        QTRY_VERIFY((restore = item(QStringLiteral("restoreExcludedButton"))) != nullptr);
        restore->forceActiveFocus(Qt::TabFocusReason);
        ui_->press(Qt::Key_Space);
        QTRY_VERIFY(item(QStringLiteral("restoreExcludedButton")) == nullptr);
        QTRY_VERIFY(stop_name(focus()).startsWith(QLatin1String("results")));
    }

    void the_focus_outlives_the_notice() {
        open_example();
        app().exclude_keyword_checked(0, app().results().keyword(0));
        QVERIFY(ui_->wait_until_idle());
        QTRY_VERIFY(app().toast_visible() && !app().toast_action_text().isEmpty());
        QQuickItem* action = item(QStringLiteral("toastActionButton"));
        QTRY_VERIFY(action->isVisible());
        action->forceActiveFocus(Qt::TabFocusReason);
        QCOMPARE(focus(), action);
        app().set_toast_visible(false);
        QTRY_VERIFY(!action->isVisible());
        QTRY_VERIFY(focus() && focus()->activeFocusOnTab() && focus() != action);
        QVERIFY(stop_name(focus()) != QLatin1String("workNameField"));
    }

    void the_focus_outlives_the_fixed_text_form_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("Escape") << int(Qt::Key_Escape);
    }
    void the_focus_outlives_the_fixed_text_form() {
        QFETCH(int, key);
        open_example();
        QQuickItem* plus = items(QStringLiteral("patternPlusButton")).value(0);
        plus->forceActiveFocus(Qt::TabFocusReason);
        ui_->press(Qt::Key_Space);
        QQuickItem* entry = nullptr;
        QTRY_VERIFY((entry = item(QStringLiteral("insertFixedTextEntry"))) != nullptr && entry->isVisible());
        ui_->click(entry);
        QTRY_COMPARE(stop_name(focus()), QStringLiteral("fixedTextFieldInput"));
        ui_->type(QStringLiteral("abc"));
        ui_->press(Qt::Key(key));
        QTRY_VERIFY(item(QStringLiteral("fixedTextFieldInput")) == nullptr);
        // The insertion rebuilt the row: its new plus button has the focus.
        QTRY_COMPARE(stop_name(focus()), QStringLiteral("patternPlusButton"));
        QCOMPARE(focus(), items(QStringLiteral("patternPlusButton")).value(0));
    }
};

TVL_UI_TEST_MAIN(PointerFocusTests)
#include "pointer_focus_tests.moc"
