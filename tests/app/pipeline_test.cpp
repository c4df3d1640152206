// Start-up, the edit pipeline, the worker and shut-down, driven through the window's interface.
#include <QFile>
#include <QRegularExpression>
#include <QtTest>
#include <functional>

#include "app/qt_text.h"
#include "core/work_rules.h"
#include "files/work_json.h"
#include "tests/app/test_support.h"

using namespace tvl;
using namespace tvl::testing;

namespace {

// Gives "a x" and "b x" with the default options. The third group is empty, and being optional
// lets the combinations go on without it.
Work two_group_work() {
    Work work = new_work();
    work.name = "Saved";
    work.groups[0].text = "a\nb";
    work.groups[1].text = "x";
    work.groups[2].text = "";
    work.groups[2].optional = true;
    return work;
}

}  // namespace

// Every slot builds its own application, so no work or settings carry over from one test to the
// next. Results are computed on a worker and come back through the event loop, which is why a test
// calls settle() between an edit and its look at the results. With a gated engine the computation
// stays held until gate->open(), which lets a test look at the state in between.
class PipelineTest : public QObject {
    Q_OBJECT

private slots:
    void startup_without_autosave_shows_a_new_work() {
        Harness h;
        QVERIFY(h.settle());
        QCOMPARE(h.app().version(), QStringLiteral("4.1.0"));
        QCOMPARE(h.app().groups().count(), 3);
        QCOMPARE(h.app().patterns().count(), 1);
        QCOMPARE(h.app().result_count_text(), QStringLiteral("0"));
        QVERIFY(h.app().no_keywords());
        QCOMPARE(h.app().summary_text(), QStringLiteral("그룹에 키워드를 넣으면 바로 조합돼요"));
        QCOMPARE(h.app().error_text(), QString());
        QCOMPARE(h.app().examples().count(), 4);
        // The value with no settings file. A stored theme uses other numbers than the window: a
        // stored 2 arrives as 1 in the test with automatic saving off.
        QCOMPARE(h.app().color_scheme(), 2);
        QVERIFY(!h.app().modified());
        // Every callback has its handler.
        QVERIFY(h.app().handlers().work_name_edited.installed());
        QVERIFY(h.app().handlers().toast_action_clicked.installed());
    }

    // The automatic save has to be in the options before the Harness is built, since it is read
    // while starting. The results are not taken from the file: they are computed from the restored
    // work.
    void startup_restores_a_valid_autosave() {
        HarnessOptions options;
        options.autosave = QByteArray::fromStdString(format_work_json(two_group_work()));
        Harness h(options);
        QVERIFY(h.settle());
        QCOMPARE(h.app().work_name(), QStringLiteral("Saved"));
        QCOMPARE(h.group_texts(), (QStringList{"a\nb", "x", ""}));
        QCOMPARE(h.results(), (QStringList{"a x", "b x"}));
        QVERIFY(!h.app().no_keywords());
    }

    void every_card_edits_its_own_group_when_a_saved_work_repeats_an_id() {
        Work work = two_group_work();
        // Cards address their group by id, so two equal ids would send an edit of the second card
        // to the first group. Loading has to give one of them a new id.
        work.groups[1].id = work.groups[0].id;
        HarnessOptions options;
        options.autosave = QByteArray::fromStdString(format_work_json(work));
        Harness h(options);
        QVERIFY(h.settle());
        // A copy of the rows, so rows[1].id still names the second card after the edit below has
        // changed the model.
        const std::vector<GroupRow> rows = h.app().groups().rows();
        QVERIFY(rows[0].id != rows[1].id);
        set_group_text(h.app(), rows[1].id, QStringLiteral("y"));
        QCOMPARE(h.group_texts().mid(0, 2), (QStringList{"a\nb", "y"}));
        QCOMPARE(h.controller().work().groups[0].text, std::string("a\nb"));
        h.app().delete_group(rows[1].id);
        QCOMPARE(h.group_texts().front(), QStringLiteral("a\nb"));
        QCOMPARE(h.app().groups().count(), static_cast<int>(work.groups.size()) - 1);
    }

    // The unreadable bytes are kept unchanged under another name. If they stayed at autosave.json,
    // the next automatic save would overwrite the only copy of them.
    void startup_sets_a_damaged_autosave_aside() {
        HarnessOptions options;
        options.autosave = QByteArray("{ not json");
        Harness h(options);
        QVERIFY(h.settle());
        QCOMPARE(h.app().groups().count(), 3);
        QVERIFY(!QFile::exists(h.settings_dir() + "/autosave.json"));
        QCOMPARE(read_file(h.settings_dir() + "/autosave.broken.json"), QByteArray("{ not json"));
    }

    void startup_with_autosave_off_leaves_the_file_alone() {
        HarnessOptions options;
        // The automatic save is damaged as well, so the checks below also show that switching
        // saving off stops the setting aside, not just the writing.
        options.settings_json = R"({"autosave": false, "theme": 2, "accent": 9})";
        options.autosave = QByteArray("{ not json");
        Harness h(options);
        QVERIFY(h.settle());
        QVERIFY(!h.app().autosave());
        QCOMPARE(h.app().color_scheme(), 1);  // dark before anything is drawn
        QCOMPARE(h.app().accent(), 5);        // capped for the window
        QCOMPARE(read_file(h.settings_dir() + "/autosave.json"), QByteArray("{ not json"));
        QVERIFY(!QFile::exists(h.settings_dir() + "/autosave.broken.json"));
    }

    void an_edit_recomputes_and_updates_rows_and_texts() {
        Harness h;
        QVERIFY(h.settle());
        const int first = h.app().groups().rows()[0].id;
        const int second = h.app().groups().rows()[1].id;
        const int third = h.app().groups().rows()[2].id;
        // Three lines but two keywords: the repeated "b" counts once. With the single "x" this
        // makes 2 x 1 = 2 combinations, the number expected in the total and in the pattern's row.
        set_group_text(h.app(), first, "a\nb\nb");
        set_group_text(h.app(), second, "x");
        // The third group is still empty and takes part in the pattern, so it has to be optional
        // before anything can be combined.
        h.app().toggle_group_optional(third);
        QVERIFY(h.settle());
        QCOMPARE(h.app().groups().rows()[0].count, 2);
        QVERIFY(h.app().groups().rows()[2].optional);
        QCOMPARE(h.results(), (QStringList{"a x", "b x"}));
        QCOMPARE(h.app().result_count_text(), QStringLiteral("2"));
        QCOMPARE(h.app().patterns().rows()[0].count_text, QStringLiteral("2"));
        QCOMPARE(h.app().summary_text(), QStringLiteral("패턴 1개로 만든 조합 · 빠진 것 없음"));
        QVERIFY(!h.app().busy());
    }

    // Typed edits travel alone: queued behind a computation that is still running, they reach
    // the worker's own copy of the work in order and at their UTF-8 places, and a card made
    // afterwards gets the text as typed.
    void typed_edits_reach_the_work_and_the_worker_in_order() {
        HarnessOptions options;
        // The gate holds the computation begun at start-up, so every edit up to gate->open() has
        // to wait behind it. The checks before that point see only what the window thread did
        // itself.
        options.gated_engine = true;
        Harness h(options);
        const int first = h.app().groups().rows()[0].id;
        const int second = h.app().groups().rows()[1].id;
        set_group_text(h.app(), first, QStringLiteral("서울\nb"));
        set_group_text(h.app(), second, QStringLiteral("x"));
        h.app().toggle_group_optional(h.app().groups().rows()[2].id);
        // "서울\nb" -> "서울 강남\nb" -> "서울 강남\nbc" -> "서 강남\nbc"
        h.app().group_text_changed(first, 2, 0, QStringLiteral(" 강남"), 6, 0);
        // Each edit gives its place twice, first in UTF-16 units and then in UTF-8 bytes, each
        // followed by the amount removed there. After the first edit the text is "서울 강남\nb": 7
        // units, but 4 x 3 + 3 = 15 bytes, so the "c" goes in at 7 and 15.
        h.app().group_text_changed(first, 7, 0, QStringLiteral("c"), 15, 0);
        // Removes "울": one unit at unit 1, which is three bytes at byte 3.
        h.app().group_text_changed(first, 1, 1, QString(), 3, 3);
        const QString typed = QStringLiteral("서 강남\nbc");
        QCOMPARE(QString::fromStdString(h.controller().work().groups[0].text), typed);
        QCOMPARE(h.group_texts().first(), typed);
        QVERIFY2(h.app().groups().rows()[0].text.isEmpty(), "the row lets go of its copy");
        h.gate->open();
        QVERIFY(h.settle());
        // Sorted on both sides, so the check is about which combinations exist and not about their
        // order.
        const auto sorted = [](QStringList list) {
            list.sort();
            return list;
        };
        QCOMPARE(sorted(h.results()), sorted({"bc x", "서 강남 x"}));
        // An edit whose places lie past the text's end is clamped, never out of bounds.
        h.app().group_text_changed(first, 100, 5, QStringLiteral("!"), 100, 5);
        QVERIFY(h.settle());
        // Unit 100 lies far past the end, so the "!" lands right behind the last character, and
        // the 5 to be removed find nothing to remove.
        QCOMPARE(h.group_texts().first(), typed + u'!');
        QCOMPARE(sorted(h.results()), sorted({"bc! x", "서 강남 x"}));
    }

    void a_big_group_follows_every_key_and_its_results_the_newest_text() {
        // A group far over the size counted on the window thread, typed into key by key (adding,
        // deleting, replacing one character by another of the same length), then another group,
        // then the big one again: the work, the row, the counts and the results all follow the
        // newest text, and the other groups keep theirs.
        Harness h;
        QVERIFY(h.settle());
        const int first = h.app().groups().rows()[0].id;
        const int second = h.app().groups().rows()[1].id;
        QString big;
        // Each line ends in a line break, so the keys typed later start a line of their own and
        // add one keyword to these 20,000.
        for (int i = 0; i < 20'000; ++i) big += QStringLiteral("keyword %1\n").arg(i);
        set_group_text(h.app(), second, QStringLiteral("x"));
        h.app().toggle_group_optional(h.app().groups().rows()[2].id);
        set_group_text(h.app(), first, big);
        QVERIFY(h.settle());
        QString text = big;
        for (const char16_t key : u"abc\u00e9\uc11c") {
            // The range of a string literal includes its closing zero, which is not a key.
            if (key == 0) break;
            text += QChar(key);
            set_group_text(h.app(), first, text);
        }
        // The last line goes from "abcé서" to "abcé" here, then to "abcZ" and finally to "abcZq".
        // Nothing settles in between, so counts and results of older texts may still be under way
        // when the next text comes.
        text.chop(1);
        set_group_text(h.app(), first, text);
        // A comparison by length alone would take this for the text already known and keep the old
        // results.
        text[text.size() - 1] = u'Z';  // same length, other text
        set_group_text(h.app(), first, text);
        set_group_text(h.app(), second, QStringLiteral("x\ny"));
        text += u'q';
        set_group_text(h.app(), first, text);
        QVERIFY(h.settle());
        QCOMPARE(QString::fromStdString(h.controller().work().groups[0].text), text);
        QCOMPARE(QString::fromStdString(h.controller().work().groups[1].text), QStringLiteral("x\ny"));
        QCOMPARE(h.group_texts().mid(0, 2), (QStringList{text, QStringLiteral("x\ny")}));
        // 20,000 numbered lines and "abcZq" make 20,001 keywords; times "x" and "y" that is 40,002
        // results.
        QCOMPARE(h.app().groups().rows()[0].count, 20'001);
        QCOMPARE(h.app().result_count_text(), QStringLiteral("40,002"));
        const QStringList results = h.results();
        QVERIFY(results.contains(QString::fromUtf8("abcZq y")));
        QVERIFY(!results.contains(QString::fromUtf8("abcé x")));
        // A big group cleared, then a small text: the buffer it leaves behind holds nothing of it.
        set_group_text(h.app(), first, QString());
        set_group_text(h.app(), first, QStringLiteral("k"));
        QVERIFY(h.settle());
        QCOMPARE(h.controller().work().groups[0].text, std::string("k"));
        QCOMPARE(h.results(), (QStringList{"k x", "k y"}));
        // A TAB typed at the end of the big text still splits it as a table.
        set_group_text(h.app(), first, big + QStringLiteral("\tcolumn"));
        // The only TAB is in the last line, after 20,000 lines without one, so the look for a
        // table has to reach the end of a big text too.
        QCOMPARE(h.app().toast_text(), QStringLiteral("표를 2개 그룹으로 나눴어요"));
    }

    void only_the_newest_result_is_applied() {
        HarnessOptions options;
        options.gated_engine = true;
        options.engine_ignores_staleness = true;  // stale results do arrive and must be dropped
        Harness h(options);
        // The gate is still shut here, so no result can have been applied before the spy listens.
        QSignalSpy applied(&h.controller(), &Controller::result_applied);
        const int first = h.app().groups().rows()[0].id;
        const int second = h.app().groups().rows()[1].id;
        set_group_text(h.app(), second, "x");
        h.app().toggle_group_optional(h.app().groups().rows()[2].id);
        // Five edits without a wait in between give five generations. The engine computes the
        // outdated ones as well, so it is up to the receiving side to drop them.
        for (const char* text : {"k", "ke", "key", "keyw", "keywo"}) set_group_text(h.app(), first, text);
        const std::uint64_t newest = h.controller().generation();
        QCOMPARE(h.app().results().count(), 0);
        h.gate->open();
        QVERIFY(h.settle());
        // Lets any older result still queued arrive before the applied ones are counted; otherwise
        // a wrongly applied one could come after the check.
        h.process_events();
        QCOMPARE(h.controller().applied_generation(), newest);
        QCOMPARE(h.results(), QStringList{"keywo x"});
        // Whatever older results came back, the window changed only for the newest one.
        QCOMPARE(applied.count(), 1);
        QCOMPARE(applied.first().first().toULongLong(), newest);
    }

    void busy_shows_only_while_a_computation_is_pending() {
        HarnessOptions options;
        options.gated_engine = true;
        Harness h(options);
        // Busy is not shown at once: the timer first has to run for 150 ms, so a quick computation
        // ends without a flicker. The shut gate keeps the start-up computation pending for longer
        // than that.
        QVERIFY(h.timer("busy_timer")->isActive());
        QCOMPARE(h.timer("busy_timer")->interval(), 150);
        QVERIFY(QTest::qWaitFor([&] { return h.app().busy(); }, 5000));
        h.gate->open();
        QVERIFY(h.settle());
        QVERIFY(!h.app().busy());
        // A timer left running would switch busy on again after the result is already there.
        QVERIFY(!h.timer("busy_timer")->isActive());
    }

    void search_recomputes_without_marking_or_saving() {
        Harness h;
        QVERIFY(h.settle());
        const int first = h.app().groups().rows()[0].id;
        set_group_text(h.app(), first, "apple\nbanana");
        // Deleted from the back, so that index 1 still means the second group afterwards.
        h.app().delete_group(h.app().groups().rows()[2].id);
        h.app().delete_group(h.app().groups().rows()[1].id);
        QVERIFY(h.settle());
        // The edits above armed the timer. It is stopped here so that finding it active later
        // could only be the work of the search.
        h.timer("autosave_timer")->stop();
        h.app().set_search_text("app");
        h.app().search_changed("app");
        QVERIFY(h.settle());
        QCOMPARE(h.results(), QStringList{"apple"});
        QVERIFY(!h.timer("autosave_timer")->isActive());
        QCOMPARE(h.app().summary_text(), QStringLiteral("조합 2개 중 · 'app' 검색 빠짐"));
    }

    // A new search goes to the worker's own copy of the work, without a copy of its own: that
    // copy has every key typed before the search, also keys still on their way to it.
    void a_search_finds_what_was_typed_just_before() {
        Harness h;
        QVERIFY(h.settle());
        const int first = h.app().groups().rows()[0].id;
        // ASCII text, so units and bytes are the same number throughout this test. "apple\nbanana"
        // is 12 long, which makes 12 the end, where the "s" is added below.
        h.app().group_text_changed(first, 0, 0, QStringLiteral("apple\nbanana"), 0, 0);
        h.app().delete_group(h.app().groups().rows()[2].id);
        h.app().delete_group(h.app().groups().rows()[1].id);
        h.app().group_text_changed(first, 12, 0, QStringLiteral("s"), 12, 0);
        // No settle() between the last key and the search: "bananas" is found only if the worker
        // applies the queued edits before it searches.
        h.app().search_changed("ban");
        QVERIFY(h.settle());
        QCOMPARE(h.results(), QStringList{"bananas"});
        // Replaces the five characters of "apple". The search for "banj" then has to find the new
        // word and leave out "bananas", which the search before it matched.
        h.app().group_text_changed(first, 0, 5, QStringLiteral("banjo"), 0, 5);
        h.app().search_changed("banj");
        QVERIFY(h.settle());
        QCOMPARE(h.results(), QStringList{"banjo"});
    }

    // Clearing a search shows the whole result kept from before it at once; anything that changed
    // the work meanwhile makes it be computed anew, so a kept result never shows a stale work.
    void a_cleared_search_shows_the_kept_result_until_the_work_changes() {
        HarnessOptions options;
        // The gate is opened right away and holds nothing back here. It is used for entered(),
        // which tells whether the engine was run at all.
        options.gated_engine = true;
        Harness h(options);
        h.gate->open();
        QVERIFY(h.settle());
        const int first = h.app().groups().rows()[0].id;
        set_group_text(h.app(), first, "apple\nbanana");
        h.app().delete_group(h.app().groups().rows()[2].id);
        h.app().delete_group(h.app().groups().rows()[1].id);
        QVERIFY(h.settle());
        const QStringList whole{"apple", "banana"};
        QCOMPARE(h.results(), whole);

        // The field computed says whether the step has to run the engine. A wrong value there
        // fails the test even if the results shown are right.
        struct Step {
            const char* what;
            std::function<void()> action;
            QStringList shown;
            bool computed;
        };
        // The steps build on each other and their order matters. A search cleared with the work
        // unchanged shows the kept result without computing. After the typed "cherry" or the new
        // prefix the kept result is out of date, so clearing computes again, and that new whole
        // result is the one kept for the last step.
        const std::vector<Step> steps{
            {"search set", [&] { h.app().search_changed("ban"); }, {"banana"}, true},
            {"search cleared", [&] { h.app().search_changed(""); }, whole, false},
            {"search set again", [&] { h.app().search_changed("app"); }, {"apple"}, true},
            {"typed while searching",
             [&] { h.app().group_text_changed(first, 12, 0, "\ncherry", 12, 0); },
             {"apple"},
             true},
            {"search cleared after the edit", [&] { h.app().search_changed(""); }, {"apple", "banana", "cherry"}, true},
            {"search set after the edit", [&] { h.app().search_changed("err"); }, {"cherry"}, true},
            {"an option changed while searching",
             [&] {
                 // Setting the value alone only changes the window; options_changed() is what has
                 // it read. The search then sees the finished text, prefix included, which is why
                 // "x b" finds "x banana" later.
                 h.app().set_prefix("x ");
                 h.app().options_changed();
             },
             {"x cherry"},
             true},
            {"search cleared after the option",
             [&] { h.app().search_changed(""); },
             {"x apple", "x banana", "x cherry"},
             true},
            {"search set once more", [&] { h.app().search_changed("x b"); }, {"x banana"}, true},
            {"and cleared", [&] { h.app().search_changed(""); }, {"x apple", "x banana", "x cherry"}, false},
        };
        for (const Step& step : steps) {
            // Read before the action, since the worker may enter the engine before settle() is
            // called.
            const int before = h.gate->entered();
            step.action();
            QVERIFY2(h.settle(), step.what);
            QVERIFY2(h.results() == step.shown, step.what);
            QVERIFY2((h.gate->entered() > before) == step.computed, step.what);
        }
    }

    void an_edit_arms_the_autosave_which_saves_once() {
        Harness h;
        QVERIFY(h.settle());
        h.app().work_name_edited("Named");
        QTimer* autosave = h.timer("autosave_timer");
        QVERIFY(autosave->isActive());
        QCOMPARE(autosave->interval(), 1500);
        // Empty while the change is only waiting for the timer, so a text that appears afterwards
        // stands for a save that was made.
        QCOMPARE(h.app().autosave_text(), QString());
        QVERIFY(QTest::qWaitFor([&] { return !h.app().autosave_text().isEmpty(); }, 10000));
        const std::optional<Work> saved = read_work_json((h.settings_dir() + "/autosave.json").toStdString());
        QVERIFY(saved);
        QCOMPARE(saved->name, std::string("Named"));
    }

    void steady_typing_reaches_the_autosave_while_it_goes_on() {
        Harness h;
        QVERIFY(h.settle());
        // One key every 150 ms never leaves the 1.5 s pause the debounce waits for: the save
        // must come all the same, while the typing goes on.
        const auto saved_name = [&] {
            // Before the first save there is no work to read, and the empty name returned then
            // keeps the loop below going.
            const std::optional<Work> saved = read_work_json((h.settings_dir() + "/autosave.json").toStdString());
            return saved ? QString::fromStdString(saved->name) : QString();
        };
        QString typed;
        // At most 400 keys x 150 ms = 60 s. Each key comes well within the 1,500 ms pause, so a
        // timer that merely restarted on every edit would never fire. "xx" shows that a name from
        // the middle of the typing was saved.
        for (int key = 0; key < 400 && !saved_name().startsWith(QStringLiteral("xx")); ++key) {
            typed += QLatin1Char('x');
            h.app().work_name_edited(typed);
            QTest::qWait(150);
        }
        QVERIFY2(saved_name().startsWith(QStringLiteral("xx")), "nothing saved during 60 s of steady typing");
    }

    // The automatic save of a big group brings the keys typed since as edits to the writer's own
    // copy of the work: what lands on disk is the work as typed, also with a change that is no
    // key (a rename) between the keys, and the save made on closing.
    void keys_typed_into_a_big_group_reach_the_autosave() {
        Harness h;
        QVERIFY(h.settle());
        Work work = new_work();
        std::string text;
        for (int line = 0; line < 20'000; ++line) text += "keyword " + std::to_string(line) + "\n";
        work.groups[0].text = text;
        QVERIFY(h.controller().replace_work(work));
        QVERIFY(h.settle());
        const int big = h.app().groups().rows()[0].id;
        // Takes the place in bytes and works out the units by decoding the text before it, so byte
        // has to lie between two characters. The same number removed is passed for units and
        // bytes, which holds only when ASCII characters are removed.
        const auto type = [&](std::size_t byte, const QString& inserted, int removed = 0) {
            const std::string& now = h.controller().work().groups[0].text;
            const int unit = static_cast<int>(QString::fromStdString(now.substr(0, byte)).size());
            h.app().group_text_changed(big, unit, removed, inserted, static_cast<int>(byte), removed);
        };
        // With nothing readable on disk this gives an empty Work, so the comparison fails instead
        // of reading through an empty optional.
        const auto saved = [&] {
            return read_work_json((h.settings_dir() + "/autosave.json").toStdString()).value_or(Work{});
        };
        type(text.size(), QStringLiteral("서울"));
        type(0, QStringLiteral("x"));
        // Takes the "x" out again. The text is as before, yet both edits have to reach the
        // writer's copy in order, or the "!" at byte 4 would land in the wrong place.
        type(0, QString(), 1);
        type(4, QStringLiteral("!"));
        QVERIFY(QTest::qWaitFor([&] { return !h.app().autosave_text().isEmpty(); }, 10000));
        QCOMPARE(saved(), h.controller().work());
        // The first line "keyword 0\n" is 10 bytes long. It is written out here with its "!", and
        // substr(10) supplies the rest.
        QCOMPARE(saved().groups[0].text, "keyw!ord 0\n" + text.substr(10) + "서울");

        h.app().rename_group(h.app().groups().rows()[1].id, QStringLiteral("renamed"));
        type(0, QStringLiteral("y"));
        h.app().close_requested();
        // Read without waiting: the save has to be on disk by the time close_requested() returns,
        // with the rename and the "y" in it.
        QCOMPARE(saved(), h.controller().work());
        QCOMPARE(saved().groups[1].name, std::string("renamed"));
        QCOMPARE(saved().groups[0].text.substr(0, 6), std::string("ykeyw!"));
    }

    void closing_saves_once_more() {
        Harness h;
        QVERIFY(h.settle());
        h.app().work_name_edited("Last words");
        h.app().close_requested();
        // Closing has already saved the edit, so the pending automatic save must not fire
        // afterwards.
        QVERIFY(!h.timer("autosave_timer")->isActive());
        const std::optional<Work> saved = read_work_json((h.settings_dir() + "/autosave.json").toStdString());
        QVERIFY(saved);
        QCOMPARE(saved->name, std::string("Last words"));
    }

    void closing_with_autosave_off_writes_nothing() {
        HarnessOptions options;
        options.settings_json = R"({"autosave": false})";
        Harness h(options);
        QVERIFY(h.settle());
        h.app().work_name_edited("x");
        // With saving off an edit does not even arm the timer, and the save made on closing is
        // left out too.
        QVERIFY(!h.timer("autosave_timer")->isActive());
        h.app().close_requested();
        QVERIFY(!QFile::exists(h.settings_dir() + "/autosave.json"));
    }

    void shutting_down_during_a_computation_ends_the_worker() {
        HarnessOptions options;
        options.gated_engine = true;
        auto h = std::make_unique<Harness>(options);
        // Makes sure the worker is inside the engine, held by the gate, when the application is
        // destroyed. Without the wait it might not have started yet.
        QVERIFY(QTest::qWaitFor([&] { return h->gate->entered() == 1; }, 5000));
        h.reset();  // opens the gate, stops and joins the worker; nothing is posted to a dead object
        Harness::process_events();
    }

    void a_result_arriving_while_a_dialog_is_open_is_applied() {
        HarnessOptions options;
        options.gated_engine = true;
        Harness h(options);
        bool applied_during_dialog = false;
        // Runs while open_work() is still waiting for the dialog's answer. qWaitFor() handles
        // events meanwhile, so the worker's result can arrive in the middle of that call.
        h.dialogs->while_open = [&] {
            h.gate->open();
            applied_during_dialog = QTest::qWaitFor(
                [&] { return h.controller().applied_generation() == h.controller().generation(); }, 20000);
        };
        h.app().open_work();  // cancelled
        QVERIFY(applied_during_dialog);
        QCOMPARE(h.dialogs->requests.size(), std::size_t{1});
    }

    void the_timing_report_is_written_once() {
        QTemporaryDir dir;
        const QString report = dir.filePath("timing.txt");
        // Set before the Application is built. The options here leave read_environment at its
        // default, while the next test switches it off.
        qputenv("TVL_TIMING", report.toLocal8Bit());
        {
            QTemporaryDir settings;
            ApplicationOptions options;
            options.settings_dir = settings.path();
            options.load_window = false;
            options.services = Services{std::make_shared<FakeDialogs>(), std::make_shared<FakeClipboard>(),
                                        std::make_shared<FakeDesktop>(), std::make_shared<FakeSystem>()};
            Application app(options);
            QVERIFY(app.start());
            QVERIFY(QTest::qWaitFor([&] { return QFile::exists(report); }, 5000));
            const QString line = QString::fromUtf8(read_file(report));
            QVERIFY2(QRegularExpression(R"(^new \d+\.\d / setup \d+\.\d / loop \d+\.\d$)").match(line).hasMatch(),
                     qPrintable(line));
            // Removing the report shows a second write: the file would be there again after the 20
            // ms in which events are handled.
            QFile::remove(report);
            QTest::qWait(20);
            QVERIFY(!QFile::exists(report));  // never again in this run
        }
        // The variable belongs to the whole process and would otherwise still be set for the tests
        // that follow.
        qunsetenv("TVL_TIMING");
    }

    void a_computation_out_of_memory_is_shown_as_too_large() {
        QTemporaryDir settings;
        ApplicationOptions options;
        options.settings_dir = settings.path();
        options.load_window = false;
        options.read_environment = false;
        options.services = Services{std::make_shared<FakeDialogs>(), std::make_shared<FakeClipboard>(),
                                    std::make_shared<FakeDesktop>(), std::make_shared<FakeSystem>()};
        options.engine = [](const CombineRequest& request,
                            const std::atomic<std::uint64_t>& latest) -> std::optional<CombineResult> {
            // Stands in for a real lack of memory. Only a pattern with more than one combination
            // throws, so the computations with less to combine go through, and 2 x 1 = 2 at the
            // end fails.
            if (!request.patterns.empty() && pattern_combinations(request.patterns[0]) > 1) throw std::bad_alloc();
            return generate_combinations(request, latest);
        };
        Application app(options);
        QVERIFY(app.start());
        const auto& rows = app.app().groups().rows();
        // The ids are copied out first, because the edits below change the rows they are read
        // from.
        const int a = rows[0].id, b = rows[1].id, c = rows[2].id;
        set_group_text(app.app(), a, "a\nb");
        set_group_text(app.app(), b, "x");
        app.app().toggle_group_optional(c);
        Controller& controller = app.controller();
        // A failed computation counts as applied as well. If it did not, the generations would
        // never meet and the window would go on waiting.
        QVERIFY(QTest::qWaitFor([&] { return controller.applied_generation() == controller.generation(); }, 20000));
        QVERIFY(app.app().error_text().startsWith(QStringLiteral("조합이 너무 많아요 (약 2개)")));
        QCOMPARE(app.app().result_count_text(), QStringLiteral("0"));
    }

    void the_system_reports_this_process_memory() {
#if defined(Q_OS_LINUX)
        const Services services = make_system_services();
        QVERIFY(services.system->process_memory() > 1024 * 1024);
#else
        QSKIP("read from /proc on Linux only");
#endif
    }

    void options_are_read_from_the_window() {
        Harness h;
        QVERIFY(h.settle());
        const int first = h.app().groups().rows()[0].id;
        const int second = h.app().groups().rows()[1].id;
        set_group_text(h.app(), first, "a\nbb");
        set_group_text(h.app(), second, "x");
        h.app().toggle_group_optional(h.app().groups().rows()[2].id);
        h.app().set_separator(2);
        h.app().set_prefix("<");
        h.app().set_suffix(">");
        // The work stores lengths unsigned. The negative value has to become 0 and not wrap around
        // to a huge minimum that would drop every result.
        h.app().set_min_len(-5);
        h.app().set_max_len(5);
        h.app().options_changed();
        QVERIFY(h.settle());
        // The length includes prefix, separator and suffix: "<a,x>" has 5 characters and just
        // fits, "<bb,x>" has 6 and is left out.
        QCOMPARE(h.results(), (QStringList{"<a,x>"}));
        QCOMPARE(h.controller().work().options.min_len, 0u);
        QCOMPARE(h.controller().work().options.separator, 2u);
    }

    void values_pushed_to_the_window_fit_it() {
        Work work = two_group_work();
        work.options.separator = 9;
        work.options.custom_separator = "~";
        // More than the window's int can hold, which ends at 2,147,483,647, so the value is cut to
        // that limit and does not turn negative.
        work.options.max_len = 4'000'000'000u;
        HarnessOptions options;
        options.autosave = QByteArray::fromStdString(format_work_json(work));
        Harness h(options);
        QVERIFY(h.settle());
        QCOMPARE(h.app().separator(), 5);
        QCOMPARE(h.app().max_len(), std::numeric_limits<int>::max());
        // The separator 9 from the file is shown as 5 in the window, and the combinations are
        // joined with the custom "~".
        QCOMPARE(h.results(), (QStringList{"a~x", "b~x"}));
    }
};

// Supplies main(), which runs the private slots one after another. The class with Q_OBJECT is
// defined in this source file, so the generated .moc has to be included below it.
QTEST_MAIN(PipelineTest)
#include "pipeline_test.moc"
