// The results column in the whole program: the real window, controller and worker, driven through
// the shared harness with stand-ins for the clipboard and the save dialog. Each test starts from a
// fresh settings folder and reaches its state the way a user would.
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtTest>

#include "app/controller.h"
#include "app/main_window.h"
#include "tests/ui/ui_harness.h"

using tvl::testing::FreshProgramTests;
using tvl::testing::UiHarness;

class ResultsFlowTests : public FreshProgramTests {
    Q_OBJECT

    int rows() { return app().results().count(); }

    // Types the text into the group with that position, as the group card would report it.
    void set_group_text(int position, const QString& text) {
        const auto& groups = app().groups().rows();
        // The position is checked before it is used as an index. The group is then addressed by
        // its id, so callers can speak of groups 0, 1 and 2 without knowing ids.
        QVERIFY(position < int(groups.size()));
        tvl::testing::set_group_text(app(), groups[position].id, text);
        QVERIFY(ui_->wait_until_idle());
    }
    void open_first_example() {
        app().open_example(0);
        QVERIFY(ui_->wait_until_idle());
        // Callers read keyword(0) and keyword(1) right after this, so an idle program is not
        // enough: the list must have rows.
        QTRY_VERIFY(rows() > 0);
    }
    // Finds the item drawn for a position in the results. Null means there is no such visible row
    // at the moment, which is why callers poll with QTRY_VERIFY before they use the pointer.
    QQuickItem* visible_row(int index) {
        QQuickItem* list = item(QStringLiteral("resultsList"));
        if (list == nullptr) return nullptr;
        // findChildren follows QObject ownership, while childItems() below follows visual
        // parentage. An item can have a visual parent without being owned by it, so the second
        // pass catches rows the first cannot see. Hidden rows are passed over even if their index
        // matches.
        for (QQuickItem* row : list->findChildren<QQuickItem*>(QStringLiteral("resultsRow")))
            if (row->isVisible() && row->property("index_in_results").toInt() == index) return row;
        for (QQuickItem* row : list->childItems())
            if (row->objectName() == QLatin1String("resultsRow") && row->isVisible() &&
                row->property("index_in_results").toInt() == index)
                return row;
        return nullptr;
    }

private slots:
    void copy_in_three_formats() {
        open_first_example();
        const QString first = app().results().keyword(0);
        const QString second = app().results().keyword(1);

        ui_->click(item(QStringLiteral("copyButton")));
        // The content is an optional, so it is checked before it is dereferenced. Two keywords are
        // enough to show the separator; the rest of the list does not matter here.
        QVERIFY(ui_->clipboard().content.has_value());
        QVERIFY(ui_->clipboard().content->startsWith(first + QStringLiteral("\r\n") + second));

        ui_->click(item(QStringLiteral("copyFormatButton")));
        // The menu entry is looked up after the click on its opener and polled for, since it need
        // not exist while the menu is closed.
        QTRY_VERIFY(item(QStringLiteral("copyMenuEntry1")));
        ui_->click(item(QStringLiteral("copyMenuEntry1")));
        // The clipboard still holds the previous copy until this one replaces it. That text had a
        // line break after the first keyword, so it cannot pass as the comma form.
        QVERIFY(ui_->clipboard().content->startsWith(first + QStringLiteral(", ") + second));

        ui_->click(item(QStringLiteral("copyFormatButton")));
        QTRY_VERIFY(item(QStringLiteral("copyMenuEntry2")));
        ui_->click(item(QStringLiteral("copyMenuEntry2")));
        const QStringList table = ui_->clipboard().content->split(QStringLiteral("\r\n"));
        QVERIFY(table.size() > 2);
        QCOMPARE(table.at(0).count(QLatin1Char('\t')), 2);
        QVERIFY(table.at(1).startsWith(first + QLatin1Char('\t')));
    }

    void every_export_kind_through_the_save_menu() {
        open_first_example();
        QTemporaryDir out;
        // Pairs a menu entry with the file name chosen for it. None of the stems plain, table,
        // upload, series and big begins another, so a file left by an earlier export cannot
        // satisfy the pattern of a later one.
        const QList<QPair<QString, QString>> entries{
            {QStringLiteral("saveMenuEntryTxt"), QStringLiteral("plain.txt")},
            {QStringLiteral("saveMenuEntryXlsx"), QStringLiteral("table.xlsx")},
            {QStringLiteral("saveMenuEntryCsv"), QStringLiteral("upload.csv")},
            {QStringLiteral("saveMenuEntrySplit1000"), QStringLiteral("series.txt")},
            {QStringLiteral("saveMenuEntrySplit10000"), QStringLiteral("big.txt")},
        };
        for (const auto& [entry, file] : entries) {
            ui_->dialogs().save_answers << out.filePath(file);
            ui_->click(item(QStringLiteral("exportButton")));
            QTRY_VERIFY(item(entry));
            ui_->click(item(entry));
            // Every export writes at least one file named after the chosen one.
            const QString stem = QFileInfo(file).completeBaseName();
            // The star lets a split export add to the name: for series.txt the stem is "series"
            // and the pattern "series*". Polling leaves time for the file to be written.
            QTRY_VERIFY2(!QDir(out.path()).entryList({stem + QStringLiteral("*")}, QDir::Files).isEmpty(),
                         qPrintable(file));
        }
        // One request for each of the five entries shows that no export skipped the dialog or
        // asked twice.
        QCOMPARE(ui_->dialogs().requests.size(), std::size_t(5));
        // QFileInfo::size() is 0 for a missing file too, so this covers both existence and
        // content.
        QVERIFY(QFileInfo(out.filePath(QStringLiteral("table.xlsx"))).size() > 0);
    }

    void search_narrows_the_list() {
        open_first_example();
        const int all = rows();
        // A keyword taken from the list itself guarantees at least one match, which the lower
        // bound of one row below relies on.
        const QString wanted = app().results().keyword(all - 1);
        ui_->click(item(QStringLiteral("searchField")));
        ui_->type(wanted);
        QVERIFY(ui_->wait_until_idle());
        // The list has to shrink, or the loop below would prove nothing about filtering. The match
        // is by substring, so longer keywords holding the wanted text may stay as well.
        QTRY_VERIFY(rows() < all);
        QVERIFY(rows() >= 1);
        for (int i = 0; i < rows(); ++i) QVERIFY(app().results().keyword(i).contains(wanted));
        QCOMPARE(app().search_text(), wanted);

        // Opening another example empties the search, in the field too.
        app().open_example(1);
        QVERIFY(ui_->wait_until_idle());
        QTRY_COMPARE(item(QStringLiteral("searchInput"))->property("text").toString(), QString());
        QVERIFY(item(QStringLiteral("searchPlaceholder"))->isVisible());
    }

    void filters_change_the_list() {
        open_first_example();
        const int all = rows();
        // A maximum from the length panel's chip.
        ui_->click(item(QStringLiteral("lengthButton")));
        QTRY_VERIFY(item(QStringLiteral("lengthChip15")));
        ui_->click(item(QStringLiteral("lengthChip15")));
        QVERIFY(ui_->wait_until_idle());
        for (int i = 0; i < rows(); ++i) QVERIFY(app().results().length(i) <= 15);
        // The loop above would also hold for an unfiltered list whose keywords are all short. A
        // smaller count shows that the maximum really removed something.
        QVERIFY(rows() < all);
        ui_->click(item(QStringLiteral("noLimitButton")));
        QVERIFY(ui_->wait_until_idle());
        // Lifting the limit must bring back the full count, which also gives the word filter below
        // the same starting point.
        QTRY_COMPARE(rows(), all);

        // An exclude word drops every keyword holding it.
        const QString word = app().results().keyword(0).split(QLatin1Char(' ')).first();
        // The word comes from the first result, so excluding it is bound to drop at least that
        // row.
        ui_->click(item(QStringLiteral("wordFilterButton")));
        QTRY_VERIFY(item(QStringLiteral("excludeWordsField")));
        ui_->click(item(QStringLiteral("excludeWordsField")));
        ui_->type(word);
        QVERIFY(ui_->wait_until_idle());
        QTRY_VERIFY(rows() < all);
        for (int i = 0; i < rows(); ++i) QVERIFY(!app().results().keyword(i).contains(word));
        QVERIFY(item(QStringLiteral("wordFilterButton"))->property("checked").toBool());

        // A pasted word list keeps its lines as separate words.
        ui_->press(Qt::Key_A, Qt::ControlModifier);
        QGuiApplication::clipboard()->setText(word + QStringLiteral("\r\nzz\nyy"));
        ui_->press(Qt::Key_V, Qt::ControlModifier);
        // Compared with no wait after the key press, so the field has to pass its text on while
        // the key is being handled.
        QCOMPARE(app().exclude_words(), word + QStringLiteral(", zz, yy"));
        QGuiApplication::clipboard()->clear();
    }

    void error_banner_for_too_many_and_for_empty_groups() {
        open_first_example();
        // Three groups of 216 keywords: 216³ = 10,077,696 combinations, above the limit.
        for (int group = 0; group < 3; ++group) {
            // The group number is part of each word, as in g0w5 and g1w5, so no word repeats
            // within a group or between groups.
            QStringList words;
            for (int i = 0; i < 216; ++i) words << QStringLiteral("g%1w%2").arg(group).arg(i);
            set_group_text(group, words.join(QLatin1Char('\n')));
        }
        QTRY_VERIFY(item(QStringLiteral("errorBanner")));
        QVERIFY(!app().error_text().isEmpty());
        QCOMPARE(item(QStringLiteral("errorBannerText"))->property("text").toString(), app().error_text());
        // The list may be gone or merely hidden while the banner is up; both are accepted.
        QVERIFY(!item(QStringLiteral("resultsList")) || !item(QStringLiteral("resultsList"))->isVisible());
        ui_->save_scene(QStringLiteral("results_error_too_many"));

        // One word in group 0 takes the product from 10,077,696 down to 1 × 216 × 216 = 46,656,
        // and then group 1 is emptied. The banner checked next thus belongs to an empty group, not
        // to ten million combinations.
        set_group_text(0, QStringLiteral("seoul"));
        set_group_text(1, QString());
        QTRY_VERIFY(item(QStringLiteral("errorBanner")));
        QCOMPARE(item(QStringLiteral("errorBannerText"))->property("text").toString(), app().error_text());
        QVERIFY(!app().error_text().isEmpty());
    }

    void example_card_opens_an_example() {
        app().start_new_work();
        QVERIFY(ui_->wait_until_idle());
        QTRY_VERIFY(item(QStringLiteral("exampleCard1")));
        ui_->settle();
        ui_->save_scene(QStringLiteral("results_empty_state"));
        ui_->click(item(QStringLiteral("exampleCard1")));
        QVERIFY(ui_->wait_until_idle());
        QTRY_VERIFY(rows() > 0);
        QTRY_VERIFY(item(QStringLiteral("resultsList")));
        // Card numbers and example rows both count from 0, so exampleCard1 must open the example
        // at index 1.
        QCOMPARE(app().work_name(), app().examples().rows().at(1).name);
    }

    void empty_state_scrolls_in_a_low_window() {
        // The window is made low before the empty state is shown, so that its content is taller
        // than the space it gets.
        ui_->resize(980, 620);
        app().start_new_work();
        QVERIFY(ui_->wait_until_idle());
        QTRY_VERIFY(item(QStringLiteral("exampleCard3")));
        ui_->settle();
        QQuickItem* area = item(QStringLiteral("resultsArea"));
        QQuickItem* empty = item(QStringLiteral("emptyState"));
        QVERIFY(empty->property("contentHeight").toDouble() > area->height());
        // The empty state itself is exactly as high as the area, so the overflow is scrolled
        // inside it and contentY is the value to watch.
        QCOMPARE(empty->height(), area->height());
        // The last card is reached by the wheel and then opens its example.
        const QPointF inside = empty->mapToScene(QPointF(100, 100));
        // An angle delta of 120 is one notch of an ordinary wheel, and a negative one scrolls
        // down. Three notches start the movement without having to reach the end.
        for (int i = 0; i < 3; ++i) {
            QWheelEvent wheel(inside, ui_->window()->mapToGlobal(inside), QPoint(), QPoint(0, -120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QGuiApplication::sendEvent(ui_->window(), &wheel);
        }
        QTRY_VERIFY(empty->property("contentY").toDouble() > 0);
        // The drag must begin from rest: pressing while the content still glides would act on that
        // movement first.
        QTRY_VERIFY(!empty->property("moving").toBool());
        // A drag takes it the rest of the way; it stops at the last card's bottom edge.
        const QPoint start = inside.toPoint() + QPoint(0, 120);
        QTest::mousePress(ui_->window(), Qt::LeftButton, {}, start);
        // Twenty steps of 15 pixels move the pointer up by 300, the same offset at which the
        // button is released. Small steps with a pause let the view recognise a drag instead of a
        // click on a card.
        for (int step = 1; step <= 20; ++step) QTest::mouseMove(ui_->window(), start - QPoint(0, step * 15), 10);
        QTest::mouseRelease(ui_->window(), Qt::LeftButton, {}, start - QPoint(0, 300), 10);
        QQuickItem* last = item(QStringLiteral("exampleCard3"));
        QTRY_VERIFY(!empty->property("moving").toBool());
        QTRY_COMPARE(UiHarness::window_rect(last).bottom(), UiHarness::window_rect(area).bottom());
        // The edges can line up for an instant while the content is still moving, so rest is
        // checked again before the picture and the click.
        QTRY_VERIFY(!empty->property("moving").toBool());
        ui_->save_scene(QStringLiteral("results_empty_low_window"));
        ui_->click(last);
        QVERIFY(ui_->wait_until_idle());
        QTRY_VERIFY(rows() > 0);
    }

    void exclude_a_keyword_and_restore_all() {
        open_first_example();
        const int all = rows();
        QTRY_VERIFY(visible_row(1));
        QQuickItem* row = visible_row(1);
        // The text is copied out before the click, because the row item may be reused or destroyed
        // once the results change.
        const QString keyword = row->property("keyword").toString();
        QCOMPARE(keyword, app().results().keyword(1));
        QQuickItem* remove = row->findChild<QQuickItem*>(QStringLiteral("resultsRowRemove"));
        QVERIFY(remove);
        ui_->hover(remove);
        ui_->click(remove);
        QVERIFY(ui_->wait_until_idle());
        QTRY_COMPARE(rows(), all - 1);
        // A count one lower could mean that the wrong row went, so the list is also searched for
        // the keyword.
        for (int i = 0; i < rows(); ++i) QVERIFY(app().results().keyword(i) != keyword);
        QTRY_VERIFY(item(QStringLiteral("restoreExcludedButton")));
        QCOMPARE(app().excluded_count(), 1);

        ui_->click(item(QStringLiteral("restoreExcludedButton")));
        QVERIFY(ui_->wait_until_idle());
        QTRY_COMPARE(rows(), all);
        QCOMPARE(app().excluded_count(), 0);
        QTRY_VERIFY(!item(QStringLiteral("restoreExcludedButton")));

        // A double-click copies the row's own keyword.
        QTRY_VERIFY(visible_row(2));
        // The row is looked up afresh, since the exclusion and the restore have both replaced the
        // results since the earlier lookup.
        ui_->double_click(visible_row(2), QPointF(100, 16));
        QCOMPARE(ui_->clipboard().content.value_or(QString()), app().results().keyword(2));
    }

    void a_double_click_on_the_remove_button_excludes_once() {
        open_first_example();
        const int all = rows();
        QTRY_VERIFY(visible_row(1));
        QQuickItem* row = visible_row(1);
        const QString keyword = row->property("keyword").toString();
        QQuickItem* remove = row->findChild<QQuickItem*>(QStringLiteral("resultsRowRemove"));
        QVERIFY(remove);
        ui_->hover(remove);
        // After the first click the rows below may move up, putting another keyword under the
        // pointer. The second click must neither exclude that one nor count as the row's
        // double-click, which copies.
        ui_->double_click(remove);
        QVERIFY(ui_->wait_until_idle());
        QTRY_COMPARE(rows(), all - 1);
        QCOMPARE(app().excluded_count(), 1);
        QTRY_VERIFY(item(QStringLiteral("restoreExcludedButton")));
        // The number in the label follows the count of excluded keywords, here 1.
        QCOMPARE(item(QStringLiteral("restoreExcludedButton"))->property("text").toString(),
                 QStringLiteral("제외 1개 되살리기"));
        QVERIFY(ui_->clipboard().content.value_or(QString()) != keyword);  // not copied either
        // The notice's undo brings the keyword back.
        QTRY_VERIFY(item(QStringLiteral("toastActionButton")));
        ui_->click(item(QStringLiteral("toastActionButton")));
        QVERIFY(ui_->wait_until_idle());
        QTRY_COMPARE(rows(), all);
        QCOMPARE(app().excluded_count(), 0);

        // Two exclusions of one row before its new result arrives are one exclusion too.
        app().exclude_keyword_checked(1, keyword);
        app().exclude_keyword_checked(1, keyword);
        QVERIFY(ui_->wait_until_idle());
        QCOMPARE(app().excluded_count(), 1);
        app().toast_action_clicked();
        QVERIFY(ui_->wait_until_idle());
        QCOMPARE(app().excluded_count(), 0);
    }

    // The search field and the work name are one-line fields: a pasted line break becomes a
    // space, so the search and the window title stay one line.
    void pasted_line_breaks_become_spaces_in_the_search_and_the_work_name() {
        open_first_example();
        ui_->click(item(QStringLiteral("searchInput")));
        // Two letters, CR LF, two letters, LF. The CR LF pair becomes one space and the last break
        // another, giving 2 + 1 + 2 + 1 = 6 characters, which is also where the cursor must stand.
        QGuiApplication::clipboard()->setText(QStringLiteral("\uC11C\uC6B8\r\n\uBD80\uC0B0\n"));
        ui_->press(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(app().search_text(), QStringLiteral("\uC11C\uC6B8 \uBD80\uC0B0 "));
        QCOMPARE(item(QStringLiteral("searchInput"))->property("text").toString(), app().search_text());
        QCOMPARE(item(QStringLiteral("searchInput"))->property("cursorPosition").toInt(), 6);
        QVERIFY(ui_->wait_until_idle());
        QCOMPARE(rows(), 0);  // no keyword holds that text, but the search ran on it

        ui_->click(item(QStringLiteral("workNameField")));
        ui_->press(Qt::Key_A, Qt::ControlModifier);
        QGuiApplication::clipboard()->setText(QStringLiteral("My\nwork\r\nlist"));
        ui_->press(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(app().work_name(), QStringLiteral("My work list"));
        QCOMPARE(item(QStringLiteral("workNameField"))->property("text").toString(), app().work_name());
        QCOMPARE(ui_->window()->title(), QStringLiteral("My work list - Tavolin"));
        // The controller's own work is checked besides the field and the title, so the new name is
        // known to have got past the interface.
        QCOMPARE(QString::fromStdString(ui_->application().controller().work().name), QStringLiteral("My work list"));
        QGuiApplication::clipboard()->clear();
    }

    void labels_follow_the_language() {
        open_first_example();
        app().set_min_len(5);
        app().set_max_len(20);
        // Called once both limits are set, so the change is announced with 5 and 20 together.
        app().options_changed();
        app().exclude_keyword(0);
        QVERIFY(ui_->wait_until_idle());
        ui_->set_language(2);
        QTRY_COMPARE(item(QStringLiteral("lengthButton"))->property("label").toString(),
                     QStringLiteral("5\u201320 chars"));
        QCOMPARE(item(QStringLiteral("wordFilterButton"))->property("label").toString(),
                 QStringLiteral("Include/Exclude"));
        QCOMPARE(item(QStringLiteral("copyButton"))->property("label").toString(), QStringLiteral("Copy"));
        QCOMPARE(item(QStringLiteral("searchPlaceholder"))->property("text").toString(),
                 QStringLiteral("Search results   Ctrl+F"));
        QTRY_VERIFY(item(QStringLiteral("restoreExcludedButton")));
        QCOMPARE(item(QStringLiteral("restoreExcludedButton"))->property("text").toString(),
                 QStringLiteral("Restore 1 excluded"));
        ui_->click(item(QStringLiteral("lengthButton")));
        QTRY_VERIFY(item(QStringLiteral("lengthChip25")));
        QCOMPARE(item(QStringLiteral("lengthChip25"))->property("label").toString(), QStringLiteral("\u2264 25"));
        // The length panel stays open through the switch, so the chip checked below has to change
        // its label in place.
        ui_->set_language(3);
        QTRY_COMPARE(item(QStringLiteral("lengthButton"))->property("label").toString(),
                     QStringLiteral("5\u301c20\u6587\u5b57"));
        QCOMPARE(item(QStringLiteral("lengthChip25"))->property("label").toString(), QStringLiteral("25\u6587\u5b57"));
    }

    void scenes_in_both_schemes() {
        // Theme 1 is light and 2 is dark. Both passes start new work first, because the previous
        // pass ends with an example open.
        for (int theme : {1, 2}) {
            ui_->set_theme(theme);
            const QString scheme = theme == 1 ? QStringLiteral("light") : QStringLiteral("dark");
            app().start_new_work();
            QVERIFY(ui_->wait_until_idle());
            QTRY_VERIFY(item(QStringLiteral("exampleCard3")));
            ui_->settle();
            ui_->save_scene(QStringLiteral("results_empty_") + scheme);
            open_first_example();
            ui_->settle();
            ui_->save_scene(QStringLiteral("results_list_") + scheme);
            // Pairs a button with an item inside what it opens; that item's presence tells when
            // the panel is open and, after Escape, when it is closed.
            const QList<QPair<QString, QString>> openers{
                {QStringLiteral("copyFormatButton"), QStringLiteral("copyMenuEntry0")},
                {QStringLiteral("exportButton"), QStringLiteral("saveMenuEntryTxt")},
                {QStringLiteral("lengthButton"), QStringLiteral("lengthChip15")},
                {QStringLiteral("wordFilterButton"), QStringLiteral("includeWordsField")},
            };
            for (const auto& [opener, inside] : openers) {
                ui_->click(item(opener));
                QTRY_VERIFY(item(inside));
                ui_->settle();
                ui_->save_scene(QStringLiteral("results_") + opener + QLatin1Char('_') + scheme);
                ui_->press(Qt::Key_Escape);
                // Waiting for the panel to go keeps it out of the next picture and out of the way
                // of the next click.
                QTRY_VERIFY(!item(inside));
            }
            app().set_error_text(QStringLiteral("조합이 너무 많아요"));
            ui_->settle();
            ui_->save_scene(QStringLiteral("results_error_") + scheme);
            // The text was set directly, with no failing input behind it, so it is cleared by hand
            // before the next theme's pictures.
            app().set_error_text({});
        }
    }
};

TVL_UI_TEST_MAIN(ResultsFlowTests)

#include "results_flow_tests.moc"
