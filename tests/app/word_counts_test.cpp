// Keyword counts of big groups come from the worker with each request, and copies of many results
// are built off the window thread. What is shown must always be what a fresh computation of the
// current work gives: a count made for an older text never lands on a newer one, and a copy that a
// newer one overtook never reaches the clipboard.
#include <QDeadlineTimer>
#include <QtTest>
#include <thread>

#include "app/window_rows.h"
#include "core/display_format.h"
#include "core/work_rules.h"
#include "files/clipboard_texts.h"
#include "test_support.h"

using namespace tvl;
using namespace tvl::testing;

namespace {

// Far above what the window thread counts itself: `distinct` keywords, each repeated once, with
// blank and padded lines between.
QString big_text(int distinct, const char* stem = "keyword number ") {
    QString text;
    for (int i = 0; i < distinct; ++i) {
        const QString word = QString::fromUtf8(stem) + QString::number(i);
        text += word + u'\n' + QStringLiteral("  ") + word + QStringLiteral(" \n\n");
    }
    return text;
}

// Polls, without running the event loop, until `count` computations have begun.
bool begun_without_events(Harness& h, int count) {
    QDeadlineTimer deadline(20'000);
    while (h.gate->entered() < count) {
        if (deadline.hasExpired()) return false;
        std::this_thread::yield();
    }
    return true;
}

int shown_count(Harness& h, int group) { return h.app().groups().rows()[static_cast<std::size_t>(group)].count; }

// Every group row and pattern row against a count made now from the work itself.
void expect_fresh_counts(Harness& h) {
    const Work& work = h.controller().work();
    QCOMPARE(h.app().groups().count(), static_cast<int>(work.groups.size()));
    for (std::size_t i = 0; i < work.groups.size(); ++i)
        QCOMPARE(h.app().groups().rows()[i].count, static_cast<int>(unique_word_count(work.groups[i].text)));
    QCOMPARE(h.app().patterns().count(), static_cast<int>(work.patterns.size()));
    for (std::size_t i = 0; i < work.patterns.size(); ++i)
        QCOMPARE(h.app().patterns().rows()[i].count_text,
                 QString::fromStdString(format_count(pattern_count(work, work.patterns[i]))));
}

}  // namespace

class WordCountsTest : public QObject {
    Q_OBJECT

private slots:
    // Typing into a big group, deleting and adding groups beside it, toggling and tidying: once the
    // request's counts are in, every count equals a fresh one.
    void counts_of_big_groups_equal_a_fresh_count() {
        Harness h;
        QVERIFY(h.settle());
        const int big = h.app().groups().rows()[0].id;
        QString text = big_text(6'000);
        set_group_text(h.app(), big, text);
        set_group_text(h.app(), h.app().groups().rows()[1].id, QStringLiteral("a\nb\n a\n"));
        QVERIFY(h.settle());
        expect_fresh_counts(h);
        QCOMPARE(shown_count(h, 0), 6'000);

        for (const QString& typed :
             {QStringLiteral("\nextra"), QStringLiteral("\nkeyword number 7"), QStringLiteral("x")}) {
            text += typed;
            set_group_text(h.app(), big, text);
            QVERIFY(h.settle());
            expect_fresh_counts(h);
        }
        text.chop(text.size() - text.lastIndexOf(u'\n'));  // a whole line deleted
        set_group_text(h.app(), big, text);
        QVERIFY(h.settle());
        expect_fresh_counts(h);

        h.app().append_group();
        QVERIFY(h.settle());
        expect_fresh_counts(h);
        h.app().toggle_group_optional(big);
        QVERIFY(h.settle());
        expect_fresh_counts(h);
        h.app().delete_group(h.app().groups().rows()[1].id);
        QVERIFY(h.settle());
        expect_fresh_counts(h);
        h.app().tidy_group(big);
        expect_fresh_counts(h);                            // a command that replaces a text counts it at once
        QVERIFY(h.controller().run_pending_action_now());  // undo
        expect_fresh_counts(h);
        QVERIFY(h.settle());
        expect_fresh_counts(h);
    }

    // The worker has counted the first text (and posted the count) when a second edit comes: the
    // first count is dropped, and the group shows its earlier count until the second one arrives.
    void a_count_made_for_an_older_text_never_shows() {
        HarnessOptions options;
        options.gated_engine = true;  // opened at once: it only counts the computations begun
        Harness h(options);
        h.gate->open();
        QVERIFY(h.settle());
        const int big = h.app().groups().rows()[0].id;
        const int before = shown_count(h, 0);
        const int begun = h.gate->entered();
        set_group_text(h.app(), big, big_text(5'000));
        // Wait without running the event loop: the worker posts a text's counts before it begins
        // its computation, so once that has begun the first count waits in the queue.
        QVERIFY(begun_without_events(h, begun + 1));
        set_group_text(h.app(), big, big_text(5'002));
        QCOMPARE(shown_count(h, 0), before);

        QList<int> shown;
        connect(&h.app().groups(), &QAbstractItemModel::dataChanged, this, [&] { shown << shown_count(h, 0); });
        QList<std::uint64_t> applied;
        connect(&h.controller(), &Controller::word_counts_applied, this, [&](std::uint64_t generation) {
            applied << generation;
            QCOMPARE(generation, h.controller().generation());
            expect_fresh_counts(h);
        });
        QVERIFY(h.settle());
        QCOMPARE(applied, QList<std::uint64_t>{h.controller().generation()});
        QVERIFY(!shown.contains(5'000));
        QCOMPARE(shown_count(h, 0), 5'002);
        expect_fresh_counts(h);
    }

    // A copy too big to build on the spot arrives later, exactly the text of the result; a newer
    // copy overtakes an older one that is still being built.
    void a_big_copy_is_built_off_the_window_thread() {
        Harness h;
        QVERIFY(h.settle());
        const auto& rows = h.app().groups().rows();
        set_group_text(h.app(), rows[0].id, big_text(400, "서울 강남 지역 "));
        set_group_text(h.app(), rows[1].id, big_text(400, "plumber "));
        h.app().toggle_group_optional(rows[2].id);  // empty: adds nothing
        QVERIFY(h.settle());
        const std::shared_ptr<const CombineResult> result = h.controller().current_result();
        QCOMPARE(result->rows.size(), std::size_t{160'000});
        QVERIFY(results_clipboard_text(*result, CopyFormat::lines, true).size() > 4'000'000);

        QSignalSpy finished(&h.controller(), &Controller::copy_finished);
        h.app().copy_results(0);
        QCOMPARE(h.clipboard->writes, 0);  // not built here
        QVERIFY(finished.wait(10'000));
        QCOMPARE(h.clipboard->writes, 1);
        QCOMPARE(*h.clipboard->content,
                 QString::fromStdString(results_clipboard_text(*result, CopyFormat::lines, true)));
        QCOMPARE(h.app().toast_text(), QStringLiteral("160,000개 키워드를 복사했어요"));

        h.app().copy_results(0);
        h.app().copy_results(2);  // overtakes the first
        QVERIFY(finished.wait(10'000));
        QTest::qWait(200);
        QCOMPARE(finished.count(), 2);
        QCOMPARE(h.clipboard->writes, 2);
        QCOMPARE(*h.clipboard->content,
                 QString::fromStdString(results_clipboard_text(*result, CopyFormat::table, true)));
    }
};

QTEST_MAIN(WordCountsTest)
#include "word_counts_test.moc"
