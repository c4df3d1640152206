// The keyword counts the rows show, without a window: a small group is always counted afresh; a big
// group's noted count is trusted only for the text it was counted for, except while typing, when
// the noted count stays until the worker's count of the new text comes.
#include <QtTest>

#include "app/combine_worker.h"
#include "app/text_hash.h"
#include "app/word_count_cache.h"
#include "core/work_rules.h"

using namespace tvl;

namespace {

Group group_of(std::size_t bytes) {
    Group group;
    group.id = 7;
    for (std::size_t i = 0; group.text.size() < bytes; ++i) group.text += "word " + std::to_string(i % 5000) + "\n";
    return group;
}

}  // namespace

class WordCountCacheTest : public QObject {
    Q_OBJECT

private slots:
    void a_noted_count_is_used_only_for_its_text_data() {
        QTest::addColumn<bool>("big");
        QTest::addColumn<QString>("noted");  // none, this text, another text
        QTest::addColumn<bool>("typing");    // for_edit rather than for_rebuild
        QTest::addColumn<bool>("noted_shown");
        QTest::newRow("small, noted") << false << "this" << false << false;
        QTest::newRow("small, noted, typing") << false << "this" << true << false;
        QTest::newRow("big, none") << true << "none" << false << false;
        QTest::newRow("big, none, typing") << true << "none" << true << false;
        QTest::newRow("big, its text") << true << "this" << false << true;
        QTest::newRow("big, its text, typing") << true << "this" << true << true;
        QTest::newRow("big, another text") << true << "other" << false << false;
        QTest::newRow("big, another text, typing") << true << "other" << true << true;
    }
    void a_noted_count_is_used_only_for_its_text() {
        QFETCH(bool, big);
        QFETCH(QString, noted);
        QFETCH(bool, typing);
        QFETCH(bool, noted_shown);
        const Group group = group_of(big ? 2 * counted_here_bytes : 100);
        const std::size_t fresh = unique_word_count(group.text);
        constexpr std::size_t made_up = 123'456;  // no text here has that many keywords
        WordCountCache cache;
        if (noted == u"this") cache.remember(group.id, made_up, group.text.size(), keyword_text_hash(group.text));
        if (noted == u"other") cache.remember(group.id, made_up, group.text.size(), keyword_text_hash(group.text) + 1);
        const std::size_t shown = typing ? cache.for_edit(group) : cache.for_rebuild(group);
        QCOMPARE(shown, noted_shown ? made_up : fresh);
        QCOMPARE(cache.words(group.id), shown);
        QCOMPARE(cache.known().at(group.id), shown);
        // A fresh count is noted for its text: the next rebuild trusts it.
        if (!noted_shown) QCOMPARE(cache.for_rebuild(group), fresh);
    }

    // The worker's counts are noted for the texts of the work; small texts without a hash, big
    // ones with theirs, so that a later rebuild of the same text reads nothing.
    void the_workers_counts_are_noted_for_the_texts() {
        Work work = new_work();
        work.groups.resize(2);
        work.groups[0] = group_of(2 * counted_here_bytes);
        work.groups[0].id = 1;
        work.groups[1] = group_of(100);
        work.groups[1].id = 2;
        OrderWordCounts counts;
        counts.words = {{1, 111}, {2, 222}, {9, 999}};
        WordCountCache cache;
        cache.take_counted(work, counts);
        QCOMPARE(cache.words(1), std::size_t{111});
        QCOMPARE(cache.words(2), std::size_t{222});
        QCOMPARE(cache.for_rebuild(work.groups[0]), std::size_t{111});  // its text: trusted
        QCOMPARE(cache.for_rebuild(work.groups[1]), unique_word_count(work.groups[1].text));
        const std::vector<KnownWordCount> known = cache.known_big(work);
        QCOMPARE(known.size(), std::size_t{1});
        QCOMPARE(known[0].id, 1u);
        QCOMPARE(known[0].words, std::size_t{111});

        // Brought back with an undo, then the group goes.
        WordCountCache restored;
        restored.restore(known);
        QCOMPARE(restored.for_rebuild(work.groups[0]), std::size_t{111});
        restored.remember(3, 5, 0, 0);
        restored.remember(4, 5, 0, 0);
        restored.forget_missing(work);
        QCOMPARE(restored.known().size(), std::size_t{1});
    }
};

QTEST_MAIN(WordCountCacheTest)
#include "word_count_cache_test.moc"
