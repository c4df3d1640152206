// The edit column on the real program, offscreen: group cards, pattern rows with their popups and
// the options row, driven by real mouse and key events and checked against what the user sees.
#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>
#include <memory>

#include "app/controller.h"
#include "app/main_window.h"
#include "tests/ui/ui_harness.h"

namespace {

QString role_text(const QModelIndex& index, const char* role) {
    const QAbstractItemModel* model = index.model();
    return model->data(index, model->roleNames().key(role)).toString();
}

}  // namespace

class EditorsTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<tvl::testing::UiHarness> ui_;
    QQuickWindow* window_ = nullptr;
    QQuickItem* column_ = nullptr;

    tvl::MainWindow& app() { return ui_->app(); }

    QQuickItem* find(const char* name) { return window_->findChild<QQuickItem*>(QString::fromLatin1(name)); }
    QQuickItem* find(const char* name, QObject* under) {
        return under ? under->findChild<QQuickItem*>(QString::fromLatin1(name)) : nullptr;
    }
    QVariant prop(QObject* object, const char* name) { return object ? object->property(name) : QVariant(); }
    QObject* find_object(const char* name) { return window_->findChild<QObject*>(QString::fromLatin1(name)); }
    QQuickItem* item_at(QObject* repeater, int index) {
        QQuickItem* item = nullptr;
        if (repeater) QMetaObject::invokeMethod(repeater, "itemAt", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, index));
        return item;
    }
    QQuickItem* repeater_item(const char* repeater_name, int index) {
        return item_at(find_object(repeater_name), index);
    }
    QQuickItem* card(int index) { return repeater_item("groupRepeater", index); }
    QQuickItem* card_part(int index, const char* name) {
        QQuickItem* c = card(index);
        return c ? find(name, c) : nullptr;
    }
    QQuickItem* pattern_row(int index) { return repeater_item("patternRepeater", index); }
    QQuickItem* chip(int pattern, int index) {
        QQuickItem* row = pattern_row(pattern);
        return row ? item_at(row->findChild<QObject*>(QStringLiteral("chipRepeater")), index) : nullptr;
    }
    QList<QQuickItem*> insert_entries() {
        QList<QQuickItem*> out;
        QObject* p = popup("insert_popup");
        QObject* repeater = p ? p->findChild<QObject*>(QStringLiteral("insertGroupRepeater")) : nullptr;
        for (int i = 0; QQuickItem* item = item_at(repeater, i); ++i) out << item;
        return out;
    }
    // The open popup of one kind, or null.
    QObject* popup(const char* kind) {
        QObject* p = prop(column_, kind).value<QObject*>();
        return p && prop(p, "opened").toBool() ? p : nullptr;
    }
    QQuickItem* popup_item(const char* kind) {
        QObject* p = popup(kind);
        QQuickItem* content = prop(p, "contentItem").value<QQuickItem*>();
        return content ? content->parentItem() : nullptr;
    }

    QPoint centre(QQuickItem* item) {
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }
    void click(QQuickItem* item) {
        QVERIFY(item);
        QTest::mouseClick(window_, Qt::LeftButton, {}, centre(item));
        QCoreApplication::processEvents();
    }
    void type(const QString& text) {
        for (const QChar c : text) QTest::keyClick(window_, c.toLatin1());
        QCoreApplication::processEvents();
    }
    void key(Qt::Key k, Qt::KeyboardModifiers mods = {}) {
        QTest::keyClick(window_, k, mods);
        QCoreApplication::processEvents();
    }
    QRectF scene_rect(QQuickItem* item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); }
    QString text_of(QQuickItem* item) { return item ? prop(item, "text").toString() : QString(); }

    QStringList keywords() {
        QStringList out;
        auto& results = app().results();
        for (int i = 0; i < results.rowCount(); ++i) out << role_text(results.index(i), "keyword");
        return out;
    }
    QStringList chip_labels(int pattern) {
        QStringList out;
        for (int i = 0;; ++i) {
            QQuickItem* c = chip(pattern, i);
            if (!c) break;
            out << prop(c, "label").toString();
        }
        return out;
    }
    void use_language(int choice) {
        ui_->set_language(choice);
        QCoreApplication::processEvents();
    }
    // A work with three groups "City", "Service", "Extra" and one automatic pattern of all three.
    void three_groups() {
        app().open_example(0);
        QCoreApplication::processEvents();
        QVERIFY(app().groups().count() >= 3);
        QTRY_VERIFY(app().results().rowCount() > 0);
    }

    void save_scene(const QString& name) {
        tvl::testing::UiHarness::settle(250);  // colour transitions end
        QVERIFY(ui_->save_scene(name));
    }

    QAccessibleInterface* access(QQuickItem* item) {
        return item ? QAccessible::queryAccessibleInterface(item) : nullptr;
    }
    // The default action, as an assistive tool asks for it.
    bool press(QAccessibleInterface* a) {
        if (!a || !a->actionInterface()) return false;
        a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCoreApplication::processEvents();
        return true;
    }

private slots:
    void init() {
        tvl::testing::HarnessOptions options;
        options.languages = QStringList{QStringLiteral("en-US")};  // English labels
        ui_ = std::make_unique<tvl::testing::UiHarness>(options);
        QVERIFY(ui_->start());
        window_ = ui_->window();
        QVERIFY(window_);
        column_ = find("editColumn");
        QVERIFY(column_);
        three_groups();
    }
    void cleanup() {
        QGuiApplication::clipboard()->clear();
        ui_.reset();
        window_ = nullptr;
        column_ = nullptr;
    }

    // Typing reports every change; the card's count and the results follow while the area keeps
    // its own text, cursor and selection through the row updates.
    void typing_updates_count_and_results_and_keeps_the_caret() {
        QQuickItem* area = card_part(0, "groupKeywordsArea");
        QVERIFY(area);
        const QString before = text_of(area);
        const int count_before = role_text(app().groups().index(0), "count").toInt();
        click(area);
        key(Qt::Key_End, Qt::ControlModifier);
        key(Qt::Key_Return);
        type(QStringLiteral("Miami"));
        QCOMPARE(text_of(area), before + QStringLiteral("\nMiami"));
        QCOMPARE(prop(area, "cursorPosition").toInt(), text_of(area).length());
        QCOMPARE(role_text(app().groups().index(0), "count").toInt(), count_before + 1);
        QCOMPARE(text_of(card_part(0, "groupCountLabel")), QString::number(count_before + 1));
        QTRY_VERIFY(keywords().join('|').contains(QStringLiteral("Miami ")));

        // Select "ami" and let the controller update the row in place (optional badge).
        key(Qt::Key_Left, Qt::ShiftModifier);
        key(Qt::Key_Left, Qt::ShiftModifier);
        key(Qt::Key_Left, Qt::ShiftModifier);
        QCOMPARE(prop(area, "selectedText").toString(), QStringLiteral("ami"));
        QQuickItem* same_area = area;
        click(card_part(0, "groupOptionalBadge"));
        QVERIFY(role_text(app().groups().index(0), "optional") == QStringLiteral("true"));
        QCOMPARE(card_part(0, "groupKeywordsArea"), same_area);
        QCOMPARE(text_of(area), before + QStringLiteral("\nMiami"));
        QCOMPARE(prop(area, "selectedText").toString(), QStringLiteral("ami"));
        QCOMPARE(prop(area, "cursorPosition").toInt(), text_of(area).length() - 3);
    }

    // Tab leaves the keywords area instead of typing a TAB (which would split the work into
    // columns); a pasted table still becomes groups.
    void tab_moves_on_and_a_pasted_table_still_splits() {
        QQuickItem* area = card_part(0, "groupKeywordsArea");
        const QString before = text_of(area);
        const int groups = app().groups().count();
        click(area);
        QVERIFY(area->hasActiveFocus());
        key(Qt::Key_Tab);
        QVERIFY(!area->hasActiveFocus());
        QCOMPARE(app().groups().count(), groups);
        QCOMPARE(role_text(app().groups().index(0), "text"), before);

        // The third card holds keywords: the second column never replaces them, it becomes a
        // new group at the end.
        const QString third = text_of(card_part(2, "groupKeywordsArea"));
        QVERIFY(!third.isEmpty());
        click(card_part(1, "groupKeywordsArea"));
        key(Qt::Key_A, Qt::ControlModifier);
        QGuiApplication::clipboard()->setText(QStringLiteral("Tea\tHot\nCoffee\tCold"));
        key(Qt::Key_V, Qt::ControlModifier);
        QTRY_VERIFY(text_of(card_part(1, "groupKeywordsArea")) == QStringLiteral("Tea\nCoffee"));
        QCOMPARE(text_of(card_part(2, "groupKeywordsArea")), third);
        QCOMPARE(app().groups().count(), groups + 1);
        QCOMPARE(role_text(app().groups().index(groups), "text"), QStringLiteral("Hot\nCold"));
    }

    // Ctrl+Z right after a paste that held a TAB takes the whole split back as one step: the
    // group's text before the paste and the groups the split filled or added. The editor keeps the
    // keyboard throughout, redo has nothing to bring back, and typing afterwards (Korean too)
    // reaches the group's text exactly as the editor shows it.
    void ctrl_z_takes_back_a_pasted_table() {
        const tvl::Controller& controller = ui_->application().controller();
        const auto work_text = [&](int index) {
            return QString::fromStdString(controller.work().groups[std::size_t(index)].text);
        };
        QQuickItem* area = card_part(0, "groupKeywordsArea");
        click(area);
        key(Qt::Key_End, Qt::ControlModifier);
        key(Qt::Key_Return);
        QVERIFY(ui_->wait_until_idle());
        const tvl::Work before = controller.work();
        const QString before_text = text_of(area);
        QCOMPARE(work_text(0), before_text);

        QGuiApplication::clipboard()->setText(QStringLiteral("Brand\tItem\nnike\tshoes"));
        key(Qt::Key_V, Qt::ControlModifier);
        // The second card holds keywords: the second column becomes a new group at the end.
        QTRY_COMPARE(app().groups().count(), int(before.groups.size()) + 1);
        QTRY_VERIFY(card_part(0, "groupKeywordsArea") && card_part(0, "groupKeywordsArea")->hasActiveFocus());
        area = card_part(0, "groupKeywordsArea");
        QVERIFY(text_of(area).endsWith(QStringLiteral("\nBrand\nnike")));
        QCOMPARE(text_of(area), work_text(0));
        QCOMPARE(work_text(int(before.groups.size())), QStringLiteral("Item\nshoes"));
        QVERIFY(!app().toast_action_text().isEmpty());  // the first row as names

        key(Qt::Key_Z, Qt::ControlModifier);
        QTRY_COMPARE(app().groups().count(), int(before.groups.size()));
        QVERIFY(ui_->wait_until_idle());
        QVERIFY(controller.work() == before);
        QTRY_VERIFY(card_part(0, "groupKeywordsArea") && card_part(0, "groupKeywordsArea")->hasActiveFocus());
        area = card_part(0, "groupKeywordsArea");
        QCOMPARE(text_of(area), before_text);
        QCOMPARE(app().toast_action_text(), QString());  // the first row can no longer become names

        key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        key(Qt::Key_Y, Qt::ControlModifier);
        key(Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(ui_->wait_until_idle());
        QVERIFY(controller.work() == before);
        QCOMPARE(text_of(area), before_text);

        key(Qt::Key_End, Qt::ControlModifier);
        ui_->type(QStringLiteral("서울"));
        key(Qt::Key_Home);
        ui_->type(QStringLiteral("x"));
        QVERIFY(ui_->wait_until_idle());
        QCOMPARE(text_of(area), before_text.left(before_text.lastIndexOf(u'\n') + 1) + QStringLiteral("x서울"));
        QCOMPARE(work_text(0), text_of(area));
        key(Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(ui_->wait_until_idle());
        QCOMPARE(work_text(0), text_of(area));
        QCOMPARE(text_of(area), before_text + QStringLiteral("서울"));
    }

    // Ctrl+Shift+V of a table into a fresh work whose first card holds only a typed blank line:
    // that card takes the first column and shows it, keeps the keyboard, and what is typed next
    // lands in the group's text as the card shows it.
    void a_table_pasted_over_a_typed_blank_card_shows_in_it() {
        app().start_new_work();
        QVERIFY(ui_->wait_until_idle());
        const tvl::Controller& controller = ui_->application().controller();
        click(card_part(0, "groupKeywordsArea"));
        key(Qt::Key_Return);
        QVERIFY(ui_->wait_until_idle());
        ui_->clipboard().content = QStringLiteral("a\tb\nc\td");
        key(Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(ui_->wait_until_idle());
        QCOMPARE(controller.work().groups[0].text, std::string("a\nc"));
        QTRY_VERIFY(card_part(0, "groupKeywordsArea") && card_part(0, "groupKeywordsArea")->hasActiveFocus());
        QQuickItem* area = card_part(0, "groupKeywordsArea");
        QCOMPARE(text_of(area), QStringLiteral("a\nc"));
        QCOMPARE(text_of(card_part(1, "groupKeywordsArea")), QStringLiteral("b\nd"));
        key(Qt::Key_End, Qt::ControlModifier);
        ui_->type(QStringLiteral("서울"));
        QVERIFY(ui_->wait_until_idle());
        QCOMPARE(text_of(area), QStringLiteral("a\nc서울"));
        QCOMPARE(QString::fromStdString(controller.work().groups[0].text), text_of(area));
    }

    void card_menu_switches_optional_renames_tidies_and_clears() {
        click(card_part(1, "groupMenuButton"));
        QQuickItem* menu = popup_item("group_menu");
        QVERIFY(menu);
        QTRY_COMPARE(menu->width(), 256.0);
        QTRY_COMPARE(menu->height(), 168.0);  // five entries: the work has several groups
        const QPointF offset = scene_rect(menu).topLeft() - scene_rect(card(1)).topLeft();
        QCOMPARE(offset, QPointF(-54, 44));
        QCOMPARE(prop(find("groupMenuOptional", popup("group_menu")), "title").toString(),
                 QStringLiteral("Make optional"));
        click(find("groupMenuOptional", popup("group_menu")));
        QVERIFY(!popup("group_menu"));
        QCOMPARE(role_text(app().groups().index(1), "optional"), QStringLiteral("true"));

        // Rename: the name is selected and typing replaces it; the pattern's chip follows.
        click(card_part(1, "groupMenuButton"));
        QCOMPARE(prop(find("groupMenuOptional", popup("group_menu")), "title").toString(),
                 QStringLiteral("Turn off optional"));
        click(find("groupMenuRename", popup("group_menu")));
        QVERIFY(!popup("group_menu"));
        QQuickItem* name = card_part(1, "groupNameField");
        QVERIFY(name->hasActiveFocus());
        QCOMPARE(prop(name, "selectedText").toString(), role_text(app().groups().index(1), "name"));
        type(QStringLiteral("Trade"));
        QCOMPARE(text_of(name), QStringLiteral("Trade"));
        QTRY_COMPARE(prop(chip(0, 1), "label").toString(), QStringLiteral("Trade"));

        // Clean up sorts and drops repeats; clear empties; both reach the card's text.
        click(card_part(2, "groupKeywordsArea"));
        key(Qt::Key_A, Qt::ControlModifier);
        type(QStringLiteral("b"));
        key(Qt::Key_Return);
        type(QStringLiteral("a"));
        key(Qt::Key_Return);
        type(QStringLiteral("b"));
        click(card_part(2, "groupMenuButton"));
        click(find("groupMenuTidy", popup("group_menu")));
        QTRY_COMPARE(text_of(card_part(2, "groupKeywordsArea")), QStringLiteral("a\nb"));
        click(card_part(2, "groupMenuButton"));
        click(find("groupMenuClear", popup("group_menu")));
        QTRY_COMPARE(text_of(card_part(2, "groupKeywordsArea")), QString());
        QCOMPARE(text_of(card_part(2, "groupCountLabel")), QStringLiteral("0"));
    }

    void delete_is_offered_only_with_two_groups_or_more() {
        const int groups = app().groups().count();
        for (int left = groups; left > 1; --left) {
            click(card_part(0, "groupMenuButton"));
            QQuickItem* del = find("groupMenuDelete", popup("group_menu"));
            QVERIFY(del);
            click(del);
            QTRY_COMPARE(app().groups().count(), left - 1);
        }
        click(card_part(0, "groupMenuButton"));
        QQuickItem* menu = popup_item("group_menu");
        QVERIFY(menu);
        QVERIFY(!find("groupMenuDelete", popup("group_menu")));
        QTRY_COMPARE(menu->height(), 136.0);
        key(Qt::Key_Escape);
        QVERIFY(!popup("group_menu"));
        QCOMPARE(app().groups().count(), 1);
    }

    // The insert popup: a group, then a fixed text through the form; the form always fits inside
    // the popup, which grows upwards from above the row.
    void insert_popup_adds_a_group_and_a_fixed_text() {
        const int groups = app().groups().count();
        QQuickItem* plus = find("patternPlusButton", pattern_row(0));
        click(plus);
        QQuickItem* frame = popup_item("insert_popup");
        QVERIFY(frame);
        QTRY_COMPARE(frame->width(), 220.0);
        QTRY_COMPARE(frame->height(), 75.0 + 32 * groups);
        QTRY_COMPARE(scene_rect(frame).bottom(), scene_rect(pattern_row(0)).top() - 6);
        QTRY_COMPARE(scene_rect(frame).left(), scene_rect(plus).left());
        const QList<QQuickItem*> entries = insert_entries();
        QCOMPARE(entries.size(), groups);
        QQuickItem* second = nullptr;
        for (QQuickItem* e : entries)
            if (prop(e, "title").toString() == role_text(app().groups().index(1), "name")) second = e;
        QVERIFY(second);
        const int chips_before = chip_labels(0).size();
        click(second);
        QVERIFY(!popup("insert_popup"));
        QTRY_COMPARE(chip_labels(0).size(), chips_before + 1);
        QCOMPARE(chip_labels(0).last(), role_text(app().groups().index(1), "name"));

        click(find("patternPlusButton", pattern_row(0)));
        click(find("insertFixedTextEntry", popup("insert_popup")));
        frame = popup_item("insert_popup");
        QVERIFY(frame);
        QQuickItem* field = find("fixedTextFieldInput", popup("insert_popup"));
        QVERIFY(field && field->hasActiveFocus());
        for (const char* name : {"fixedTextField", "fixedTextCancel", "fixedTextInsert"})
            QVERIFY2(scene_rect(frame).contains(scene_rect(find(name, popup("insert_popup")))), name);
        QTRY_COMPARE(scene_rect(frame).bottom(), scene_rect(pattern_row(0)).top() - 6);
        type(QStringLiteral(" near me "));
        key(Qt::Key_Return);
        QVERIFY(!popup("insert_popup"));
        QTRY_COMPARE(chip_labels(0).size(), chips_before + 2);
        QCOMPARE(chip_labels(0).last(), QStringLiteral("near me"));

        // Cancel and an empty Insert add nothing; the next opening starts on the menu again.
        click(find("patternPlusButton", pattern_row(0)));
        click(find("insertFixedTextEntry", popup("insert_popup")));
        type(QStringLiteral("lost"));
        click(find("fixedTextCancel", popup("insert_popup")));
        QVERIFY(!popup("insert_popup"));
        click(find("patternPlusButton", pattern_row(0)));
        QVERIFY(find("insertFixedTextEntry", popup("insert_popup")));
        click(find("insertFixedTextEntry", popup("insert_popup")));
        QCOMPARE(text_of(find("fixedTextFieldInput", popup("insert_popup"))), QString());
        click(find("fixedTextInsert", popup("insert_popup")));
        QVERIFY(!popup("insert_popup"));
        QCOMPARE(chip_labels(0).size(), chips_before + 2);
    }

    // With one group or none the menu is short; the form must still fit with its buttons.
    void fixed_text_form_fits_with_one_group_and_with_none() {
        while (app().groups().count() > 1) {
            click(card_part(0, "groupMenuButton"));
            click(find("groupMenuDelete", popup("group_menu")));
            QTRY_VERIFY(!popup("group_menu"));
        }
        for (bool no_groups : {false, true}) {
            click(find("patternPlusButton", pattern_row(0)));
            if (no_groups) popup("insert_popup")->setProperty("group_list", QVariant::fromValue(QVariantList()));
            QTRY_COMPARE(popup_item("insert_popup")->height(), no_groups ? 75.0 : 107.0);
            click(find("insertFixedTextEntry", popup("insert_popup")));
            QQuickItem* frame = popup_item("insert_popup");
            for (const char* name : {"fixedTextField", "fixedTextCancel", "fixedTextInsert"})
                QVERIFY2(scene_rect(frame).contains(scene_rect(find(name, popup("insert_popup")))), name);
            QTRY_COMPARE(scene_rect(frame).bottom(), scene_rect(pattern_row(0)).top() - 6);
            key(Qt::Key_Escape);
            QVERIFY(!popup("insert_popup"));
        }
    }

    // A model reset destroys cards and rows; a popup they opened closes with them instead of
    // acting on a group or pattern that is no longer there.
    void popups_close_when_their_card_or_row_goes_away() {
        click(card_part(0, "groupMenuButton"));
        QVERIFY(popup("group_menu"));
        app().tidy_group(role_text(app().groups().index(1), "id").toInt());  // rebuilds every card
        QTRY_VERIFY(!popup("group_menu"));

        click(find("patternPlusButton", pattern_row(0)));
        QVERIFY(popup("insert_popup"));
        app().add_pattern();  // rebuilds every pattern row
        QTRY_VERIFY(!popup("insert_popup"));

        click(chip(0, 0));
        QVERIFY(popup("chip_menu"));
        app().make_all_orders();
        QTRY_VERIFY(!popup("chip_menu"));
        QTRY_VERIFY(app().patterns().count() > 2);
    }

    void chip_menu_moves_and_removes_tokens() {
        const QStringList start = chip_labels(0);
        QCOMPARE(start.size(), 3);
        click(chip(0, 0));
        QQuickItem* menu = popup_item("chip_menu");
        QVERIFY(menu);
        QTRY_COMPARE(menu->height(), 72.0);
        // 168 wide, or just wide enough for a long title in the current language.
        QVERIFY(menu->width() >= 168.0);
        for (const char* name : {"chipMenuRight", "chipMenuRemove"}) {
            QQuickItem* entry = find(name, popup("chip_menu"));
            QVERIFY2(entry && entry->implicitWidth() <= entry->width(), name);
        }
        QVERIFY(!find("chipMenuLeft", popup("chip_menu")));
        QTRY_COMPARE(scene_rect(menu).bottom(), scene_rect(chip(0, 0)).top() - 6);
        QTRY_COMPARE(scene_rect(menu).left(), scene_rect(chip(0, 0)).left());
        click(find("chipMenuRight", popup("chip_menu")));
        QVERIFY(!popup("chip_menu"));
        QTRY_COMPARE(chip_labels(0), (QStringList{start[1], start[0], start[2]}));
        QCOMPARE(prop(pattern_row(0), "is_auto").toBool(), false);

        click(chip(0, 1));
        QTRY_COMPARE(popup_item("chip_menu")->height(), 104.0);
        click(find("chipMenuLeft", popup("chip_menu")));
        QTRY_COMPARE(chip_labels(0), start);

        click(chip(0, 2));
        QVERIFY(!find("chipMenuRight", popup("chip_menu")));
        click(find("chipMenuRemove", popup("chip_menu")));
        QTRY_COMPARE(chip_labels(0), (QStringList{start[0], start[1]}));

        // Activated by an assistive tool, an entry also closes the menu.
        click(chip(0, 0));
        QAccessibleInterface* entry = access(find("chipMenuRemove", popup("chip_menu")));
        QVERIFY(entry);
        QVERIFY(press(entry));
        QCoreApplication::processEvents();
        QVERIFY(!popup("chip_menu"));
        QTRY_COMPARE(chip_labels(0), (QStringList{start[1]}));
    }

    void the_last_pattern_cannot_be_deleted() {
        QCOMPARE(app().patterns().count(), 1);
        QQuickItem* del = find("patternDeleteButton", pattern_row(0));
        QCOMPARE(del->opacity(), 0.0);
        click(del);
        QCOMPARE(app().patterns().count(), 1);
        QAccessibleInterface* a = access(del);
        QVERIFY(a);
        // Faded out, it keeps its place: assistive tools read it there, just not enabled.
        QVERIFY(a && !a->state().invisible && a->state().disabled);
        QVERIFY(press(a));
        QCOMPARE(app().patterns().count(), 1);

        click(find("addPatternButton"));
        QTRY_COMPARE(app().patterns().count(), 2);
        del = find("patternDeleteButton", pattern_row(1));
        QVERIFY(del->opacity() > 0.3);
        click(del);
        QTRY_COMPARE(app().patterns().count(), 1);
    }

    // Beyond four patterns the list scrolls: the badge appears and a new pattern is scrolled in.
    void many_patterns_show_the_badge_and_scroll_the_new_one_into_view() {
        QQuickItem* card = find("patternsCard");
        QQuickItem* list = find("patternList");
        const double heights[] = {163, 203, 243, 283, 303, 303};
        for (int n = 1; n <= 6; ++n) {
            QTRY_COMPARE(app().patterns().count(), n);
            QTRY_COMPARE(card->height(), heights[n - 1]);
            QTRY_COMPARE(list->height(), std::min(40.0 * n, 180.0));
            QTRY_VERIFY(pattern_row(n - 1));
            QTRY_COMPARE(pattern_row(n - 1)->height(), 40.0);
            // The rows column places a new row when it lays out, before the next frame.
            QTRY_COMPARE(scene_rect(pattern_row(n - 1)).top() - scene_rect(pattern_row(0)).top(), 40.0 * (n - 1));
            QQuickItem* badge = find("patternCountBadge");
            QCOMPARE(badge->isVisible(), n > 4);
            QTRY_COMPARE(prop(list, "contentY").toDouble(), std::max(0.0, 40.0 * n - 180.0));
            if (n < 6) click(find("addPatternButton"));
        }
        QCOMPARE(text_of(find("patternCountBadgeText")), QStringLiteral("6 · scroll"));
        use_language(1);
        QCOMPARE(text_of(find("patternCountBadgeText")), QStringLiteral("6개 · 스크롤"));
    }

    void separator_custom_separator_prefix_and_suffix_reach_the_results() {
        QQuickItem* choice = find("separatorChoice");
        QVERIFY(choice);
        click(choice);
        QObject* list_popup = prop(choice, "popup").value<QObject*>();
        QTRY_VERIFY(prop(list_popup, "opened").toBool());
        QQuickItem* list = prop(list_popup, "contentItem").value<QQuickItem*>();
        QQuickItem* hyphen = nullptr;
        QTRY_VERIFY(QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, hyphen), Q_ARG(int, 3)) &&
                    hyphen);
        click(hyphen);
        QCOMPARE(app().separator(), 3);
        QCOMPARE(prop(choice, "displayText").toString(), QStringLiteral("Hyphen -"));
        QTRY_VERIFY(keywords().value(0).contains('-'));
        QVERIFY(!find("customSeparatorInput"));

        // The language changes the entry's text, not the choice.
        use_language(1);
        QCOMPARE(prop(choice, "currentIndex").toInt(), 3);
        QCOMPARE(prop(choice, "displayText").toString(), QStringLiteral("하이픈 -"));
        use_language(2);
        // After the user's pick the choice still follows the controller's value.
        app().set_separator(2);
        QCoreApplication::processEvents();
        QCOMPARE(prop(choice, "currentIndex").toInt(), 2);
        QCOMPARE(prop(choice, "displayText").toString(), QStringLiteral("Comma ,"));

        click(choice);
        QTRY_VERIFY(prop(list_popup, "opened").toBool());
        QQuickItem* custom = nullptr;
        QTRY_VERIFY(QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, custom), Q_ARG(int, 5)) &&
                    custom);
        click(custom);
        QCOMPARE(app().separator(), 5);
        QQuickItem* field = find("customSeparatorInput");
        QVERIFY(field);
        QTRY_COMPARE(field->width(), 70.0);
        QVERIFY(find("customSeparatorInputPlaceholder")->isVisible());
        click(field);
        type(QStringLiteral("+"));
        QCOMPARE(app().custom_separator(), QStringLiteral("+"));
        QVERIFY(!find("customSeparatorInputPlaceholder")->isVisible());
        QTRY_VERIFY(keywords().value(0).contains('+'));

        click(find("prefixInput"));
        type(QStringLiteral("buy "));
        click(find("suffixInput"));
        type(QStringLiteral(" now"));
        QCOMPARE(app().prefix(), QStringLiteral("buy "));
        QCOMPARE(app().suffix(), QStringLiteral(" now"));
        QTRY_VERIFY(keywords().value(0).startsWith(QStringLiteral("buy ")) &&
                    keywords().value(0).endsWith(QStringLiteral(" now")));

        // A value set by the controller (an opened work) shows without being reported back.
        app().open_example(1);
        QCoreApplication::processEvents();
        QCOMPARE(text_of(find("prefixInputInput")), app().prefix());
        QCOMPARE(prop(choice, "currentIndex").toInt(), app().separator());
    }

    // The option fields report what the user changes, once per change, and never a value that
    // the controller wrote into them.
    void option_fields_report_user_edits_only() {
        int reports = 0;
        app().handlers().options_changed.install([&reports] { ++reports; });
        app().set_prefix(QStringLiteral("from a work "));
        app().set_suffix(QStringLiteral(" too"));
        app().set_separator(5);
        app().set_custom_separator(QStringLiteral("/"));
        QCoreApplication::processEvents();
        QCOMPARE(text_of(find("prefixInputInput")), QStringLiteral("from a work "));
        QCOMPARE(text_of(find("customSeparatorInputInput")), QStringLiteral("/"));
        QCOMPARE(reports, 0);

        click(find("suffixInput"));
        key(Qt::Key_End);
        type(QStringLiteral("ab"));
        QCOMPARE(reports, 2);
        QCOMPARE(app().suffix(), QStringLiteral(" tooab"));
        // A pasted line break becomes a space: one line, one report.
        QGuiApplication::clipboard()->setText(QStringLiteral("x\r\ny"));
        key(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(reports, 3);
        QCOMPARE(app().suffix(), QStringLiteral(" tooabx y"));
        key(Qt::Key_Return);
        QCOMPARE(reports, 3);
        // Undo takes the mended paste back as one step, to the text before it.
        key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(text_of(find("suffixInputInput")), QStringLiteral(" tooab"));
        QCOMPARE(app().suffix(), QStringLiteral(" tooab"));
        QCOMPARE(reports, 4);
        key(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(app().suffix(), QStringLiteral(" tooabx y"));
        QCOMPARE(reports, 5);
        // After a pasted line break the field still shows what the controller writes later
        // (another work opened), without reporting it.
        app().set_suffix(QStringLiteral(" later"));
        QCoreApplication::processEvents();
        QCOMPARE(text_of(find("suffixInputInput")), QStringLiteral(" later"));
        QCOMPARE(reports, 5);

        // An assistive tool setting a value is reported exactly like typing, once.
        const QList<QPair<const char*, QString (tvl::MainWindow::*)() const>> fields{
            {"prefixInputInput", &tvl::MainWindow::prefix},
            {"suffixInputInput", &tvl::MainWindow::suffix},
            {"customSeparatorInputInput", &tvl::MainWindow::custom_separator}};
        for (const auto& [name, getter] : fields) {
            QAccessibleInterface* input = QAccessible::queryAccessibleInterface(find(name));
            QVERIFY2(input, name);
            QCOMPARE(input->role(), QAccessible::EditableText);
            const int before = reports;
            input->setText(QAccessible::Value, QStringLiteral("+"));
            QCoreApplication::processEvents();
            QVERIFY2(reports == before + 1, name);
            QCOMPARE((app().*getter)(), QStringLiteral("+"));
        }
    }

    // The options row: a 128 px selector, 34 px high fields, the custom separator input 70 px
    // wide right after the selector, pushing the prefix 80 px to the right; two empty boxes share
    // the free width equally, at most 200 px each.
    void options_row_lays_out_its_cells() {
        app().set_prefix({});
        app().set_suffix({});
        app().set_separator(0);
        QCoreApplication::processEvents();
        QQuickItem* choice = find("separatorChoice");
        QQuickItem* prefix = find("prefixInput");
        QQuickItem* suffix = find("suffixInput");
        QVERIFY(choice && prefix && suffix);
        QTRY_COMPARE(choice->width(), 128.0);
        QCOMPARE(choice->height(), 34.0);
        QCOMPARE(prefix->height(), 34.0);
        QCOMPARE(suffix->height(), 34.0);
        QCOMPARE(prefix->width(), suffix->width());
        QVERIFY(prefix->width() > 20.0 && prefix->width() <= 200.0);
        QVERIFY(!find("customSeparatorInput"));
        const double prefix_left = scene_rect(prefix).left();

        app().set_separator(5);
        QCoreApplication::processEvents();
        QQuickItem* custom = find("customSeparatorInput");
        QVERIFY(custom);
        QTRY_COMPARE(custom->width(), 70.0);
        QCOMPARE(scene_rect(custom).left(), scene_rect(choice).right() + 10);
        QCOMPARE(scene_rect(prefix).left(), prefix_left + 80);
        QCOMPARE(prefix->width(), suffix->width());

        // A typed prefix widens its own box by its text; the suffix box gives way.
        click(prefix);
        type(QStringLiteral("wwwwwwww"));
        QTRY_VERIFY(prefix->width() > suffix->width() || prefix->width() == 200.0);
        QVERIFY(prefix->width() >= prop(prefix, "implicitWidth").toDouble() || prefix->width() == 200.0);
        // The text area is the box less its two 10 px paddings.
        QCOMPARE(find("prefixInputInput")->width(), prefix->width() - 20);
    }

    void cards_and_tile_are_laid_out_side_by_side() {
        QQuickItem* strip = find("groupCardStrip");
        const int n = app().groups().count();
        for (int i = 0; i < n; ++i) {
            QTRY_COMPARE(card(i)->width(), 214.0);
            QTRY_COMPARE(card(i)->x(), 226.0 * i);
            QTRY_COMPARE(card(i)->height(), strip->height() - 10);
        }
        QQuickItem* tile = find("addGroupTile");
        QTRY_COMPARE(tile->width(), 64.0);
        QTRY_COMPARE(tile->x(), 226.0 * n);
        QTRY_COMPARE(strip->implicitWidth(), 226.0 * n + 64);

        // Inside a card: header at 10, keywords area at 48, footer ending 12 above the bottom.
        QQuickItem* c = card(0);
        QTRY_COMPARE(scene_rect(card_part(0, "groupMenuButton")).top() - scene_rect(c).top(), 10.0);
        QTRY_COMPARE(scene_rect(card_part(0, "groupOptionalBadge")).bottom(), scene_rect(c).bottom() - 12);

        // The cards area takes the height the patterns card leaves: 820 - 118 - 62 - 163.
        QTRY_COMPARE(find("groupCardsArea")->height(), 820.0 - 118 - 62 - 163);
    }

    void accessibility_names_roles_and_actions() {
        const QString name = role_text(app().groups().index(0), "name");
        QAccessibleInterface* menu_button = access(card_part(0, "groupMenuButton"));
        QVERIFY(menu_button);
        QCOMPARE(menu_button->role(), QAccessible::Button);
        QCOMPARE(menu_button->text(QAccessible::Name), name + QStringLiteral(" menu"));
        QVERIFY(press(menu_button));
        QVERIFY(popup("group_menu"));
        key(Qt::Key_Escape);

        QAccessibleInterface* badge = access(card_part(0, "groupOptionalBadge"));

        QVERIFY(badge);
        QCOMPARE(badge->role(), QAccessible::CheckBox);
        // The checkbox is named by the words shown on it.
        QCOMPARE(badge->text(QAccessible::Name), prop(card(0), "badgeText").toString());
        QVERIFY(!badge->text(QAccessible::Name).isEmpty());
        QVERIFY(badge->state().checkable);
        const bool was = badge->state().checked;
        QVERIFY(press(badge));
        QCoreApplication::processEvents();
        QCOMPARE(access(card_part(0, "groupOptionalBadge"))->state().checked, !was);

        QAccessibleInterface* name_field = access(card_part(0, "groupNameField"));
        QVERIFY(name_field);
        QCOMPARE(name_field->role(), QAccessible::EditableText);
        name_field->setText(QAccessible::Value, QStringLiteral("Town"));
        QCoreApplication::processEvents();
        QTRY_COMPARE(prop(chip(0, 0), "label").toString(), QStringLiteral("Town"));
        QCOMPARE(access(card_part(0, "groupKeywordsArea"))->role(), QAccessible::EditableText);
        QCOMPARE(access(card_part(0, "groupCountLabel"))->text(QAccessible::Name),
                 role_text(app().groups().index(0), "count"));

        QAccessibleInterface* c = access(chip(0, 0));

        QVERIFY(c);
        QCOMPARE(c->role(), QAccessible::Button);
        QCOMPARE(c->text(QAccessible::Name), QStringLiteral("Pattern chip ") + prop(chip(0, 0), "label").toString());
        QVERIFY(press(c));
        QVERIFY(popup("chip_menu"));
        key(Qt::Key_Escape);

        QAccessibleInterface* plus = access(find("patternPlusButton", pattern_row(0)));

        QVERIFY(plus);
        QCOMPARE(plus->role(), QAccessible::Button);
        QCOMPARE(plus->text(QAccessible::Name), QStringLiteral("Add to pattern 1"));
        QVERIFY(press(plus));
        QVERIFY(popup("insert_popup"));
        key(Qt::Key_Escape);
        QCOMPARE(access(find("patternDeleteButton", pattern_row(0)))->text(QAccessible::Name),
                 QStringLiteral("Delete pattern 1"));

        QAccessibleInterface* tile = access(find("addGroupTile"));

        QVERIFY(tile);
        QCOMPARE(tile->text(QAccessible::Name), QStringLiteral("Add group"));
        const int groups = app().groups().count();
        QVERIFY(press(tile));
        QTRY_COMPARE(app().groups().count(), groups + 1);
        QAccessibleInterface* choice = access(find("separatorChoice"));
        QCOMPARE(choice->role(), QAccessible::ComboBox);
        // Qt Quick reports no value for a combo box; its name reads the chosen entry.
        QCOMPARE(choice->text(QAccessible::Name), prop(find("separatorChoice"), "displayText").toString());
    }

    // A plain mouse wheel scrolls the chip strip and the card strip, which only scroll sideways.
    void a_vertical_wheel_scrolls_the_sideways_strips() {
        for (int i = 0; i < 12; ++i) app().add_text_to_pattern(0, QStringLiteral("fixed text %1").arg(i));
        for (int i = 0; i < 4; ++i) app().append_group();
        QCoreApplication::processEvents();
        QQuickItem* chips = find("chipStrip", pattern_row(0));
        QVERIFY(chips);
        QQuickItem* cards = prop(find("groupCardsArea"), "contentItem").value<QQuickItem*>();
        QVERIFY(cards);
        const QList<QPair<QQuickItem*, QQuickItem*>> cases{{chips, chips}, {cards, card_part(0, "groupCountLabel")}};
        for (const auto& [flickable, over] : cases) {
            QTRY_VERIFY(prop(flickable, "contentWidth").toDouble() > flickable->width());
            // The card strip showed the groups just added; the wheel starts from the left.
            flickable->setProperty("contentX", 0.0);
            const QPointF at = QPointF(centre(over));
            QWheelEvent wheel(at, window_->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QGuiApplication::sendEvent(window_, &wheel);
            QTRY_VERIFY(prop(flickable, "contentX").toDouble() > 0);
        }
    }

    // Pictures of the column with a realistic work in both schemes, for review by eye.
    void scenes_for_review() {
        if (qEnvironmentVariableIsEmpty("TVL_REVIEW_DIR")) QSKIP("TVL_REVIEW_DIR not set");
        click(find("addPatternButton"));
        click(chip(0, 1));
        click(find("chipMenuRight", popup("chip_menu")));
        for (int scheme : {1, 2}) {
            ui_->set_theme(scheme);
            const QString suffix = scheme == 1 ? QStringLiteral("light") : QStringLiteral("dark");
            save_scene(QStringLiteral("editors_column_") + suffix);
            // The keywords: a selection over a line break and the caret; the new card's placeholder.
            click(card_part(0, "groupKeywordsArea"));
            key(Qt::Key_Home, Qt::ControlModifier);
            key(Qt::Key_Right, Qt::ShiftModifier | Qt::ControlModifier);
            key(Qt::Key_Down, Qt::ShiftModifier);
            app().append_group();
            QCoreApplication::processEvents();
            save_scene(QStringLiteral("editors_keywords_") + suffix);
            key(Qt::Key_Left);
            save_scene(QStringLiteral("editors_keywords_caret_") + suffix);
            click(card_part(1, "groupMenuButton"));
            save_scene(QStringLiteral("editors_card_menu_") + suffix);
            key(Qt::Key_Escape);
            click(find("patternPlusButton", pattern_row(1)));
            save_scene(QStringLiteral("editors_insert_menu_") + suffix);
            click(find("insertFixedTextEntry", popup("insert_popup")));
            type(QStringLiteral("near me"));
            save_scene(QStringLiteral("editors_fixed_text_") + suffix);
            key(Qt::Key_Escape);
            click(chip(1, 1));
            save_scene(QStringLiteral("editors_chip_menu_") + suffix);
            key(Qt::Key_Escape);
        }
        // The smallest window, with the custom separator, in Korean.
        use_language(1);
        app().set_separator(5);
        ui_->resize(980, 620);
        for (int i = 0; i < 4; ++i) click(find("addPatternButton"));
        save_scene(QStringLiteral("editors_column_smallest_ko"));
    }

    // The card reports each change of its keywords once, as the edit alone, and the group's text
    // follows; never the text it was given, and never a key the window takes as its shortcut.
    void keywords_report_each_change_once() {
        QQuickItem* c = card(0);
        QQuickItem* area = card_part(0, "groupKeywordsArea");
        QSignalSpy reports(c, SIGNAL(text_edited(int, int, int, QString, int, int)));
        const QString before = text_of(area);
        click(area);
        key(Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(reports.count(), 0);
        type(QStringLiteral("q"));
        QCOMPARE(reports.count(), 1);
        QCOMPARE(reports.last().at(1).toInt(), int(before.size()));
        QCOMPARE(reports.last().at(3).toString(), QStringLiteral("q"));
        QTRY_COMPARE(role_text(app().groups().index(0), "text"), before + QStringLiteral("q"));
        key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(reports.count(), 2);
        QCOMPARE(reports.last().at(2).toInt(), 1);
        QCOMPARE(reports.last().at(3).toString(), QString());
        // Ctrl+D is the window's: the text stays as it is and nothing is reported.
        key(Qt::Key_D, Qt::ControlModifier);
        QCOMPARE(text_of(area), before);
        QCOMPARE(reports.count(), 2);
        QTRY_COMPARE(role_text(app().groups().index(0), "text"), before);
        // A new card shows its row's text without reporting it.
        app().append_group();
        QTRY_VERIFY(card(app().groups().count() - 1));
        QCOMPARE(reports.count(), 2);
    }

    // What assistive tools read from and do to the keywords editor, through Qt's accessibility.
    void keywords_through_accessibility() {
        QQuickItem* area = card_part(0, "groupKeywordsArea");
        QSignalSpy reports(card(0), SIGNAL(text_edited(int, int, int, QString, int, int)));
        QAccessibleInterface* a = access(area);
        QVERIFY(a);
        QCOMPARE(a->role(), QAccessible::EditableText);
        QVERIFY(a->state().editable);
        QVERIFY(a->state().multiLine);
        QCOMPARE(a->text(QAccessible::Description), prop(area, "placeholderText").toString());
        QAccessibleTextInterface* t = a->textInterface();
        QVERIFY(t);
        const QString all = text_of(area);
        QCOMPARE(t->characterCount(), all.size());
        QCOMPARE(t->text(0, t->characterCount()), all);
        QCOMPARE(a->text(QAccessible::Value), all);
        int start = 0, end = 0;
        const int second_line = int(all.indexOf(u'\n')) + 1;
        QCOMPARE(t->textAtOffset(second_line + 1, QAccessible::LineBoundary, &start, &end),
                 all.mid(second_line, all.indexOf(u'\n', second_line) - second_line + 1));
        QCOMPARE(start, second_line);

        // Caret and selection, set and read back.
        t->setCursorPosition(2);
        QCOMPARE(prop(area, "cursorPosition").toInt(), 2);
        QCOMPARE(t->cursorPosition(), 2);
        t->setSelection(0, 1, 4);
        QCOMPARE(prop(area, "selectionStart").toInt(), 1);
        QCOMPARE(prop(area, "selectionEnd").toInt(), 4);
        QCOMPARE(t->selectionCount(), 1);
        t->selection(0, &start, &end);
        QCOMPARE(start, 1);
        QCOMPARE(end, 4);

        // Character boxes on screen, and the offset back from a point inside one.
        const QRect box = t->characterRect(1);
        QVERIFY(box.width() > 0 && box.height() > 0);
        QCOMPARE(t->offsetAtPoint(box.center()), 1);
        QCOMPARE(t->offsetAtPoint(box.topLeft() + QPoint(1, 1)), 1);

        // Set value, insert, delete, replace: each one edit, reported once, stored by the controller.
        a->setText(QAccessible::Value, QStringLiteral("Tea\nCoffee"));
        QCOMPARE(text_of(area), QStringLiteral("Tea\nCoffee"));
        QCOMPARE(reports.count(), 1);
        QTRY_COMPARE(role_text(app().groups().index(0), "text"), QStringLiteral("Tea\nCoffee"));
        QAccessibleEditableTextInterface* e = a->editableTextInterface();
        QVERIFY(e);
        e->insertText(3, QStringLiteral("s"));
        QCOMPARE(text_of(area), QStringLiteral("Teas\nCoffee"));
        e->deleteText(0, 1);
        QCOMPARE(text_of(area), QStringLiteral("eas\nCoffee"));
        e->replaceText(4, 10, QStringLiteral("Milk"));
        QCOMPARE(text_of(area), QStringLiteral("eas\nMilk"));
        QCOMPARE(prop(area, "cursorPosition").toInt(), 8);
        QCOMPARE(reports.count(), 4);
        QTRY_COMPARE(role_text(app().groups().index(0), "text"), QStringLiteral("eas\nMilk"));
    }
};

TVL_UI_TEST_MAIN(EditorsTest)
#include "editors_tests.moc"
