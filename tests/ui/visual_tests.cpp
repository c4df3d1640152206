// The window with big works, long names, the four languages, both schemes and the minimum size:
// the geometry that keeps every text whole and every part inside its card, checked on the real
// program; and, for review by eye (scripts/review.sh), pictures of every such state.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>
#include <memory>

#include "app/main_window.h"
#include "tests/ui/ui_harness.h"
#include "ui/globals/theme.h"

using tvl::testing::HarnessOptions;
using tvl::testing::UiHarness;

namespace {

const char* const kLanguages[] = {"ko", "en", "ja", "zh"};

// A work as a user with a big job has it: 13 groups with long names, six patterns (the first
// automatic), a long work name. Few keywords per group keep the computation quick.
QByteArray big_work_json() {
    QJsonArray groups;
    for (int i = 1; i <= 13; ++i) {
        groups.append(QJsonObject{
            {"id", i},
            {"name", QStringLiteral("Seasonal product line %1 for the spring campaign").arg(i)},
            {"text", QStringLiteral("word%1a\nword%1b").arg(i)},
            {"optional", i == 3},
            {"color", (i - 1) % 10},
        });
    }
    auto group = [](int id) { return QJsonObject{{"kind", "group"}, {"value", id}}; };
    QJsonArray patterns;
    QJsonArray all;
    for (int i = 1; i <= 13; ++i) all.append(group(i));
    patterns.append(QJsonObject{{"auto", true}, {"tokens", all}});
    // The second pattern is short, so its "+" shows at the minimum width.
    patterns.append(QJsonObject{{"auto", false}, {"tokens", QJsonArray{group(2)}}});
    for (int p = 0; p < 4; ++p) {
        QJsonArray tokens{group(1 + p), group(2 + p)};
        if (p % 2 == 0) tokens.append(QJsonObject{{"kind", "text"}, {"value", "near me"}});
        tokens.append(group(8 + p));
        patterns.append(QJsonObject{{"auto", false}, {"tokens", tokens}});
    }
    const QJsonObject options{{"separator", 0}, {"custom_separator", ""}, {"prefix", ""}, {"suffix", ""},
                              {"dedup", true},  {"sort", false},          {"min_len", 0}, {"max_len", 0},
                              {"include", ""},  {"exclude", ""}};
    const QJsonObject work{
        {"version", 4},
        {"name", QStringLiteral("Spring campaign keywords for the online store, second revision")},
        {"groups", groups},
        {"patterns", patterns},
        {"options", options},
        {"excluded", QJsonArray()},
        {"next_id", 14},
    };
    return QJsonDocument(work).toJson();
}

QByteArray settings_json(const char* language, int theme) {
    return QJsonDocument(QJsonObject{{"language", language}, {"theme", theme}, {"autosave", true}}).toJson();
}

QVariant prop(const QObject* object, const char* name) { return object ? object->property(name) : QVariant(); }

void collect(QObject* root, const QString& name, QList<QQuickItem*>& out) {
    if (root == nullptr) return;
    if (auto* item = qobject_cast<QQuickItem*>(root); item && root->objectName() == name) out << item;
    if (auto* item = qobject_cast<QQuickItem*>(root))
        for (QQuickItem* child : item->childItems()) collect(child, name, out);
    for (QObject* child : root->children())
        if (!qobject_cast<QQuickItem*>(child)) collect(child, name, out);
}

// Every item of that name under `root` (each once, in tree order).
QList<QQuickItem*> all_named(QObject* root, const QString& name) {
    QList<QQuickItem*> found;
    collect(root, name, found);
    QList<QQuickItem*> unique;
    for (QQuickItem* item : found)
        if (!unique.contains(item)) unique << item;
    return unique;
}

QQuickItem* named(QObject* root, const QString& name) {
    const QList<QQuickItem*> found = all_named(root, name);
    return found.isEmpty() ? nullptr : found.first();
}

QRectF scene_rect(const QQuickItem* item) { return UiHarness::window_rect(item); }

bool shown(const QQuickItem* item) {
    for (const QQuickItem* i = item; i != nullptr; i = i->parentItem())
        if (!i->isVisible() || i->opacity() <= 0) return false;
    return item != nullptr;
}

double natural_width(const QQuickItem* text) { return std::ceil(prop(text, "implicitWidth").toDouble()); }

}  // namespace

class VisualTests : public QObject {
    Q_OBJECT

    std::unique_ptr<UiHarness> ui_;

    // The program with the big work restored from the automatic save.
    bool start_big(const char* language = "en", int theme = 1, int width = 1320, int height = 820) {
        HarnessOptions options;
        options.settings_json = settings_json(language, theme);
        options.width = width;
        options.height = height;
        ui_ = std::make_unique<UiHarness>(options);
        QFile autosave(QDir(ui_->settings_dir()).filePath(QStringLiteral("autosave.json")));
        if (!autosave.open(QIODevice::WriteOnly) || autosave.write(big_work_json()) < 0) return false;
        autosave.close();
        return ui_->start();
    }
    bool start_empty(const char* language, int theme, int width, int height) {
        HarnessOptions options;
        options.settings_json = settings_json(language, theme);
        options.width = width;
        options.height = height;
        ui_ = std::make_unique<UiHarness>(options);
        return ui_->start();
    }
    QQuickItem* item(const char* name) { return ui_->item(QString::fromLatin1(name)); }
    QQuickItem* edit_column() { return item("editColumn"); }
    QObject* editor_popup(const char* kind) {
        QObject* popup = prop(edit_column(), kind).value<QObject*>();
        return popup && prop(popup, "opened").toBool() ? popup : nullptr;
    }
    static QQuickItem* popup_frame(QObject* popup) {
        auto* content = prop(popup, "contentItem").value<QQuickItem*>();
        return content ? content->parentItem() : nullptr;
    }
    // The "+" of a pattern row that lies wholly inside the pattern list's view.
    QQuickItem* visible_plus() {
        const QRectF view = scene_rect(item("patternList"));
        for (QQuickItem* plus : all_named(item("patternList"), QStringLiteral("patternPlusButton")))
            if (view.contains(scene_rect(plus))) return plus;
        return nullptr;
    }
    // The state that strains the results header most: the largest count, computing.
    void show_largest_count_busy() {
        // After the last computation's result, which would replace the count.
        QVERIFY(ui_->wait_until_idle());
        UiHarness::settle(300);
        QVERIFY(ui_->wait_until_idle());
        ui_->app().set_result_count_text(QStringLiteral("10,000,000"));
        ui_->app().set_busy(true);
        UiHarness::settle(100);
    }
    void set_filters_on() {
        // Filters that keep every keyword of the big work, so the results stay.
        ui_->app().set_include_words(QStringLiteral("word"));
        ui_->app().set_min_len(10);
        ui_->app().set_max_len(400);
        ui_->app().options_changed();
        QVERIFY(ui_->wait_until_idle());
    }

private slots:
    void init() { ui_.reset(); }
    void cleanup() { ui_.reset(); }

    // The pattern-count pill is whole from the first frame of a restored work: 22 high, its
    // text's width + 16 wide, 6 px after the title, the hint 6 px after it.
    void count_badge_from_the_first_frame() {
        QVERIFY(start_big());
        auto check = [this](int count) {
            QQuickItem* pill = item("patternCountPill");
            QQuickItem* text = item("patternCountBadgeText");
            QQuickItem* title = item("patternsTitle");
            QQuickItem* hint = item("patternsHint");
            QVERIFY(pill && text && title && hint);
            QVERIFY(text->property("text").toString().startsWith(QString::number(count)));
            QCOMPARE(pill->height(), 22.0);
            QCOMPARE(pill->width(), natural_width(text) + 16);
            const QRectF p = scene_rect(pill), t = scene_rect(title), h = scene_rect(hint);
            QCOMPARE(p.left(), t.right() + 6);
            QCOMPARE(h.left(), p.right() + 6);
            // The text lies inside its pill.
            QVERIFY(p.contains(scene_rect(text)));
        };
        check(6);
        // A seventh pattern: the pill follows its new text.
        ui_->click(item("addPatternButton"));
        QTRY_VERIFY(item("patternCountBadgeText")->property("text").toString().startsWith(QStringLiteral("7")));
        check(7);
    }

    void count_badge_when_the_fifth_pattern_comes() {
        QVERIFY(start_empty("en", 1, 1320, 820));
        for (int i = 0; i < 3; ++i) ui_->click(item("addPatternButton"));
        QVERIFY(ui_->wait_until_idle());
        QVERIFY(!shown(item("patternCountPill")));
        ui_->click(item("addPatternButton"));
        QTRY_VERIFY(shown(item("patternCountPill")));
        QQuickItem* pill = item("patternCountPill");
        QCOMPARE(pill->width(), natural_width(item("patternCountBadgeText")) + 16);
        QCOMPARE(scene_rect(item("patternsHint")).left(), scene_rect(pill).right() + 6);
    }

    // The count, its unit and the busy text show whole, in every language, at 10,000,000.
    void count_header_texts_whole_data() {
        QTest::addColumn<QString>("language");
        for (const char* language : kLanguages) QTest::newRow(language) << QString::fromLatin1(language);
    }
    void count_header_texts_whole() {
        QFETCH(QString, language);
        QVERIFY(start_big(language.toLatin1().constData()));
        show_largest_count_busy();
        QQuickItem* count = item("keptCount");
        QQuickItem* unit = item("keptCountUnit");
        QQuickItem* busy = item("busyIndicator");
        QQuickItem* copy = item("copyButton");
        QVERIFY(count && unit && busy && copy);
        // The count's drawn text fits its box; the unit has its whole width, after the count and
        // clear of the buttons.
        QVERIFY2(prop(count, "contentWidth").toDouble() <= count->width() + 0.5,
                 qPrintable(QStringLiteral("%1 > %2").arg(prop(count, "contentWidth").toDouble()).arg(count->width())));
        QVERIFY(!prop(count, "truncated").toBool());
        QCOMPARE(unit->width(), natural_width(unit));
        const QRectF c = scene_rect(count), u = scene_rect(unit), b = scene_rect(copy);
        QVERIFY2(u.left() >= c.right(),
                 qPrintable(QStringLiteral("unit at %1, count ends at %2").arg(u.left()).arg(c.right())));
        QVERIFY2(u.right() <= b.left() - 6,
                 qPrintable(QStringLiteral("unit ends at %1, Copy starts at %2").arg(u.right()).arg(b.left())));
        // The count keeps a readable size.
        QVERIFY(prop(count, "contentHeight").toDouble() >= 14);
        // The busy text is shown whole, inside the column's content, clear of the count row.
        QVERIFY(shown(busy));
        QCOMPARE(busy->width(), natural_width(busy));
        const QRectF column = scene_rect(item("resultsColumn"));
        const QRectF r = scene_rect(busy);
        QVERIFY(r.left() >= column.left() + 18 && r.right() <= column.left() + 18 + 384);
        QVERIFY(r.top() >= std::max(c.bottom(), b.bottom()));
        QVERIFY(r.bottom() <= scene_rect(item("searchField")).top());
    }

    // The four chips of the filter row stay within its 384 px, with both filters on, in every
    // language and at both window sizes.
    void filter_row_fits_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("width");
        for (const char* language : kLanguages)
            for (int width : {1320, 980})
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(language)).arg(width)))
                    << QString::fromLatin1(language) << width;
    }
    void filter_row_fits() {
        QFETCH(QString, language);
        QFETCH(int, width);
        QVERIFY(start_big(language.toLatin1().constData(), 1, width, 620));
        for (bool filters_on : {false, true}) {
            if (filters_on) set_filters_on();
            QQuickItem* row = item("filterRow");
            const QRectF r = scene_rect(row);
            QCOMPARE(r.width(), 384.0);
            for (const char* name : {"dedupChip", "sortChip", "lengthButton", "wordFilterButton"}) {
                const QRectF chip = scene_rect(item(name));
                QVERIFY2(chip.left() >= r.left() && chip.right() <= r.right() + 0.01,
                         qPrintable(QStringLiteral("%1 ends at %2, the row at %3")
                                        .arg(QLatin1String(name))
                                        .arg(chip.right())
                                        .arg(r.right())));
                QVERIFY(chip.right() <= ui_->window()->width());
                // Narrower gaps and paddings make the room: no label is shortened.
                QQuickItem* label = item(qPrintable(QString::fromLatin1(name) + QStringLiteral("Label")));
                QVERIFY2(label && !prop(label, "truncated").toBool(), name);
            }
        }
    }

    // The titles of the copy and export menus are never shortened; the menus stay in the window.
    void menu_titles_whole_data() {
        QTest::addColumn<QString>("language");
        for (const char* language : kLanguages) QTest::newRow(language) << QString::fromLatin1(language);
    }
    void menu_titles_whole() {
        QFETCH(QString, language);
        QVERIFY(start_big(language.toLatin1().constData(), 1, 980, 620));
        const QList<QPair<const char*, QStringList>> menus{
            {"copyFormatButton", {"copyMenuEntry0", "copyMenuEntry1", "copyMenuEntry2"}},
            {"exportButton",
             {"saveMenuEntryTxt", "saveMenuEntryXlsx", "saveMenuEntryCsv", "saveMenuEntrySplit1000",
              "saveMenuEntrySplit10000"}},
        };
        for (const auto& [opener, entries] : menus) {
            ui_->click(item(opener));
            for (const QString& name : entries) {
                QTRY_VERIFY(ui_->item(name));
                QQuickItem* entry = ui_->item(name);
                QQuickItem* title = named(entry, QStringLiteral("menuRowTitle"));
                QVERIFY(title);
                QVERIFY2(!prop(title, "truncated").toBool(), qPrintable(prop(title, "text").toString()));
                QVERIFY(title->width() >= natural_width(title));
                // The note stands clear of the title, inside the entry.
                QQuickItem* note = named(entry, QStringLiteral("menuRowSubtitle"));
                if (note && shown(note)) {
                    QVERIFY(scene_rect(note).left() >= scene_rect(title).right() + 9 - 0.01);
                    QVERIFY(scene_rect(note).right() <= scene_rect(entry).right());
                }
                const QRectF window(0, 0, ui_->window()->width(), ui_->window()->height());
                QVERIFY(window.contains(scene_rect(entry)));
            }
            ui_->press(Qt::Key_Escape);
        }
    }

    // The options row stays inside the patterns card at the minimum width, with texts in both
    // boxes and the custom separator chosen.
    void options_row_inside_its_card_data() {
        QTest::addColumn<QString>("language");
        for (const char* language : kLanguages) QTest::newRow(language) << QString::fromLatin1(language);
    }
    void options_row_inside_its_card() {
        QFETCH(QString, language);
        QVERIFY(start_big(language.toLatin1().constData(), 1, 980, 620));
        QQuickItem* card = item("patternsCard");
        const double inner_right = scene_rect(card).right() - 14;
        for (int step = 0; step < 3; ++step) {
            if (step == 1) {
                ui_->app().set_prefix(QStringLiteral("best price "));
                ui_->app().set_suffix(QStringLiteral(" with free shipping today"));
            }
            if (step == 2) ui_->app().set_separator(5);
            UiHarness::settle(0);
            for (const char* name : {"separatorChoice", "prefixInput", "suffixInput"}) {
                const QRectF r = scene_rect(item(name));
                QVERIFY2(r.right() <= inner_right + 0.01,
                         qPrintable(QStringLiteral("step %1: %2 ends at %3, the card's inside at %4")
                                        .arg(step)
                                        .arg(QLatin1String(name))
                                        .arg(r.right())
                                        .arg(inner_right)));
                QVERIFY(r.width() >= 20);
            }
        }
    }

    // In a low window the pattern list gives way, so the keyword areas keep several lines; the
    // list and the count badge show that the list scrolls.
    void low_window_keeps_keyword_lines() {
        QVERIFY(start_big("en", 1, 980, 620));
        QQuickItem* cards = item("groupCardsArea");
        QVERIFY(cards->height() >= 200);
        QQuickItem* list = item("patternList");
        QVERIFY(list->height() < 40 * 6);
        QVERIFY(shown(item("patternCountPill")));
        QVERIFY(scene_rect(item("patternsCard")).bottom() <= scene_rect(item("editColumn")).bottom() + 0.01);
    }

    // Unfocused, a long name shows its beginning.
    void unfocused_names_show_their_beginning() {
        QVERIFY(start_big());
        for (const char* name : {"workNameField", "groupNameField"}) {
            QQuickItem* field = item(name);
            QVERIFY(field);
            QVERIFY(prop(field, "contentWidth").toDouble() > field->width());
            QRectF first;
            QMetaObject::invokeMethod(field, "positionToRectangle", Q_RETURN_ARG(QRectF, first), Q_ARG(int, 0));
            QCOMPARE(first.x(), 0.0);
        }
        // After editing at its end and leaving, the work name shows its beginning again.
        QQuickItem* field = item("workNameField");
        ui_->click(field);
        ui_->press(Qt::Key_End);
        ui_->type(QStringLiteral("x"));
        QRectF first;
        QMetaObject::invokeMethod(field, "positionToRectangle", Q_RETURN_ARG(QRectF, first), Q_ARG(int, 0));
        QVERIFY(first.x() < 0);
        ui_->press(Qt::Key_Return);
        QMetaObject::invokeMethod(field, "positionToRectangle", Q_RETURN_ARG(QRectF, first), Q_ARG(int, 0));
        QCOMPARE(first.x(), 0.0);
    }

    // The Auto pill keeps standing out from a hovered row.
    void auto_pill_stays_on_a_hovered_row() {
        QVERIFY(start_big());
        QQuickItem* pill = item("patternAutoPill");
        QVERIFY(pill);
        ui_->hover(pill);
        QQuickItem* row = pill->parentItem();
        while (row && !row->property("pattern_index").isValid()) row = row->parentItem();
        QVERIFY(row && row->property("hovered").toBool());
        QTRY_VERIFY(prop(pill, "color").value<QColor>() != tvl::Theme::instance().hover_subtle());
    }

    // "Make optional" shows no check; "Turn off optional" does, with the title in the same place.
    void optional_entry_checks_only_an_optional_group() {
        QVERIFY(start_big());
        const QList<QQuickItem*> buttons = all_named(ui_->window()->contentItem(), QStringLiteral("groupMenuButton"));
        QVERIFY(buttons.size() >= 3);
        double title_x[2] = {0, 0};
        for (int k : {0, 2}) {  // the first group is not optional, the third is
            ui_->click(buttons[k]);
            QTRY_VERIFY(editor_popup("group_menu"));
            QQuickItem* entry = named(popup_frame(editor_popup("group_menu")), QStringLiteral("groupMenuOptional"));
            QVERIFY(entry);
            QCOMPARE(prop(entry, "icon").toString().isEmpty(), k == 0);
            title_x[k / 2] = scene_rect(named(entry, QStringLiteral("menuRowTitle"))).left() - scene_rect(entry).left();
            ui_->press(Qt::Key_Escape);
            QTRY_VERIFY(!editor_popup("group_menu"));
        }
        QCOMPARE(title_x[0], title_x[1]);
    }

    // The first frame of a dark window is dark: no control blends over from light colours.
    void dark_window_starts_dark() {
        HarnessOptions options;
        options.settings_json = settings_json("en", 2);
        // What the first frame will show: every fill already at its dark colour.
        QColor chip_at_first_frame, sort_chip_at_first_frame;
        options.before_show = [&](QQuickWindow* window) {
            chip_at_first_frame =
                prop(named(window->contentItem(), QStringLiteral("dedupChip")), "color").value<QColor>();
            sort_chip_at_first_frame =
                prop(named(window->contentItem(), QStringLiteral("sortChip")), "color").value<QColor>();
        };
        ui_ = std::make_unique<UiHarness>(options);
        QVERIFY(ui_->start());
        QCOMPARE(chip_at_first_frame, tvl::Theme::instance().accent_soft());
        QCOMPARE(sort_chip_at_first_frame, tvl::Theme::instance().panel());
        const QImage frame = ui_->window()->grabWindow();
        for (const char* name : {"dedupChip", "searchField", "copyFormatButton"}) {
            const QRectF r = scene_rect(item(name));
            const QColor fill = frame.pixelColor(int(r.left() + 4), int(r.center().y()));
            QVERIFY2(fill.lightness() < 100,
                     qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(name), fill.name())));
        }
        // A scheme switch takes effect at once, too.
        ui_->app().set_theme(1);
        ui_->app().settings_changed();
        QCOMPARE(prop(item("dedupChip"), "color").value<QColor>(), tvl::Theme::instance().accent_soft());
        QCOMPARE(prop(item("sortChip"), "color").value<QColor>(), tvl::Theme::instance().panel());
    }

    // At the minimum size with 13 groups, the insert popup scrolls its groups rather than
    // covering the "+" that opened it.
    void insert_popup_leaves_its_plus_visible() {
        QVERIFY(start_big("en", 1, 980, 620));
        QQuickItem* plus = visible_plus();
        QVERIFY(plus);
        ui_->click(plus);
        QTRY_VERIFY(editor_popup("insert_popup"));
        QQuickItem* frame = popup_frame(editor_popup("insert_popup"));
        QTRY_VERIFY(frame->height() > 100);
        QTRY_VERIFY2(scene_rect(frame).bottom() <= scene_rect(plus).top(),
                     qPrintable(QStringLiteral("%1 > %2").arg(scene_rect(frame).bottom()).arg(scene_rect(plus).top())));
        QVERIFY(scene_rect(frame).top() >= 0);
        // The group names are whole.
        for (QQuickItem* entry : all_named(frame, QStringLiteral("insertGroupEntry")))
            QVERIFY(!prop(named(entry, QStringLiteral("menuRowTitle")), "truncated").toBool());
        QVERIFY(shown(named(frame, QStringLiteral("insertGroupScrollBar"))));
        QVERIFY(shown(named(frame, QStringLiteral("insertFixedTextEntry"))));
    }

    // The group strip's scroll bar shows while the pointer is over the strip.
    void strip_scroll_bar_shows_on_hover() {
        QVERIFY(start_big());
        QQuickItem* thumb = item("groupStripScrollThumb");
        QVERIFY(thumb);
        QTRY_COMPARE(thumb->opacity(), 0.0);
        ui_->hover(item("groupCardsArea"), QPointF(100, 60));
        QTRY_VERIFY(thumb->opacity() > 0.4);
        ui_->hover(item("resultsColumn"));
        QTRY_COMPARE(thumb->opacity(), 0.0);
        // The pattern list's likewise.
        QQuickItem* list_thumb = item("patternListScrollThumb");
        QVERIFY(list_thumb);
        QCOMPARE(list_thumb->opacity(), 0.0);
        ui_->hover(item("patternList"), QPointF(200, 20));
        QTRY_VERIFY(list_thumb->opacity() > 0.4);
    }

    // In a low window the empty state's example cards show a scroll bar beside them.
    void empty_state_shows_that_it_scrolls() {
        QVERIFY(start_empty("en", 1, 980, 620));
        QTRY_VERIFY(item("emptyState"));
        QQuickItem* bar = item("emptyStateScrollBar");
        QVERIFY(shown(bar));
        QQuickItem* card = item("exampleCard2");
        QVERIFY(scene_rect(card).right() <= scene_rect(bar).left() + 10 - 8);
    }

    // The key caps of the shortcut list take their share of the spare width like the
    // descriptions; all caps are alike and the list fits its 476 px.
    void shortcut_key_caps_share_the_spare_width() {
        QVERIFY(start_big());
        ui_->click(item("settingsButton"));
        QTRY_VERIFY(item("shortcutKey0"));
        const double cap = item("shortcutKey0")->width();
        for (int i = 1; i < 8; ++i) QCOMPARE(item(qPrintable(QStringLiteral("shortcutKey%1").arg(i)))->width(), cap);
        QQuickItem* grid = item("shortcutKey0")->parentItem()->parentItem();
        const double key_need = grid->property("key_need").toDouble();
        const double spare = grid->property("spare").toDouble();
        QVERIFY(spare > 0);
        QCOMPARE(cap, key_need + spare / 4);
        const QRectF last = scene_rect(item("shortcutDescription7"));
        QVERIFY(last.right() <= scene_rect(grid).left() + 476 + 0.01);
    }

    // Pictures of every state above, for review by eye.
    void review_pictures() {
        if (qEnvironmentVariableIsEmpty("TVL_REVIEW_DIR")) QSKIP("TVL_REVIEW_DIR is not set");
        for (const char* language : kLanguages) {
            for (int theme : {1, 2}) {
                const QString scheme = theme == 1 ? QStringLiteral("light") : QStringLiteral("dark");
                for (auto [w, h] : {std::pair{1320, 820}, std::pair{980, 620}}) {
                    QVERIFY(start_big(language, theme, w, h));
                    set_filters_on();
                    ui_->app().set_prefix(QStringLiteral("best "));
                    ui_->app().set_suffix(QStringLiteral(" online"));
                    show_largest_count_busy();
                    QVERIFY(
                        ui_->save_scene(QStringLiteral("visual-%1-%2-%3").arg(QLatin1String(language), scheme).arg(w)));
                    if (w == 980) {
                        ui_->app().set_busy(false);
                        ui_->click(item("copyFormatButton"));
                        QVERIFY(ui_->save_scene(
                            QStringLiteral("visual-%1-%2-copy-menu").arg(QLatin1String(language), scheme)));
                        ui_->press(Qt::Key_Escape);
                        ui_->click(item("exportButton"));
                        QVERIFY(ui_->save_scene(
                            QStringLiteral("visual-%1-%2-save-menu").arg(QLatin1String(language), scheme)));
                        ui_->press(Qt::Key_Escape);
                    }
                }
            }
            QVERIFY(start_empty(language, 1, 980, 620));
            QVERIFY(ui_->save_scene(QStringLiteral("visual-%1-empty-980").arg(QLatin1String(language))));
            ui_->click(item("settingsButton"));
            QVERIFY(ui_->save_scene(QStringLiteral("visual-%1-settings").arg(QLatin1String(language))));
            ui_->press(Qt::Key_Escape);
            ui_->click(item("aboutButton"));
            QVERIFY(ui_->save_scene(QStringLiteral("visual-%1-about").arg(QLatin1String(language))));
            ui_->press(Qt::Key_Escape);
        }
        for (int theme : {1, 2}) {
            const QString scheme = theme == 1 ? QStringLiteral("light") : QStringLiteral("dark");
            QVERIFY(start_big("en", theme, 980, 620));
            // The strip hovered, the card menu of the optional group, a hovered automatic row.
            ui_->hover(item("groupCardsArea"), QPointF(100, 60));
            QVERIFY(ui_->save_scene(QStringLiteral("visual-en-%1-strip-hovered").arg(scheme)));
            ui_->hover(item("patternList"), QPointF(200, 60));
            QVERIFY(ui_->save_scene(QStringLiteral("visual-en-%1-pattern-list-hovered").arg(scheme)));
            ui_->hover(item("patternAutoPill"));
            QVERIFY(ui_->save_scene(QStringLiteral("visual-en-%1-auto-row-hovered").arg(scheme)));
            ui_->click(visible_plus());
            QVERIFY(ui_->save_scene(QStringLiteral("visual-en-%1-insert-popup").arg(scheme)));
            ui_->press(Qt::Key_Escape);
            ui_->click(item("examplesButton"));
            QVERIFY(ui_->save_scene(QStringLiteral("visual-en-%1-example-picker").arg(scheme)));
            ui_->window()->setProperty("examples_open", false);
            // Long prefix and suffix with the custom separator: the row squeezed into its card.
            ui_->app().set_prefix(QStringLiteral("best price "));
            ui_->app().set_suffix(QStringLiteral(" with free shipping today"));
            ui_->app().set_separator(5);
            QVERIFY(ui_->save_scene(QStringLiteral("visual-en-%1-options-squeezed").arg(scheme)));
            // The card menus of a plain and an optional group, where all three cards show.
            ui_->resize(1320, 820);
            const QList<QQuickItem*> buttons =
                all_named(ui_->window()->contentItem(), QStringLiteral("groupMenuButton"));
            ui_->click(buttons.value(0));
            QVERIFY(ui_->save_scene(QStringLiteral("visual-en-%1-card-menu").arg(scheme)));
            ui_->press(Qt::Key_Escape);
            ui_->click(buttons.value(2));
            QVERIFY(ui_->save_scene(QStringLiteral("visual-en-%1-card-menu-optional").arg(scheme)));
            ui_->press(Qt::Key_Escape);
        }
    }
};

TVL_UI_TEST_MAIN(VisualTests)
#include "visual_tests.moc"
