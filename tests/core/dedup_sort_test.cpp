#include "core/dedup_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace tvl {
namespace {

using Words = std::vector<std::string>;

// Rows over one text buffer, as the engine lays them out.
struct Fixture {
    std::string text;
    std::vector<ResultRow> rows;

    explicit Fixture(const Words& words, std::uint16_t pattern = 0) { add(words, pattern); }
    void add(const Words& words, std::uint16_t pattern) {
        for (const std::string& w : words) {
            rows.push_back(
                ResultRow{static_cast<std::uint32_t>(text.size()), static_cast<std::uint32_t>(w.size()), 0, pattern});
            text += w;
        }
    }
    Words words() const {
        Words out;
        for (const ResultRow& r : rows) out.emplace_back(row_text(text, r));
        return out;
    }
};

TEST(DedupRows, KeepsFirstOccurrencesInOrder) {
    Fixture f({"b", "a", "b", "a", "ab", "a"});
    ASSERT_TRUE(dedup_rows(f.text, f.rows));
    EXPECT_EQ(f.words(), (Words{"b", "a", "ab"}));
}

TEST(DedupRows, ShardedPassAgreesWithTheSingleSet) {
    // 60,000 rows, 30,000 keywords twice each, the repeats in a different order.
    Words words;
    for (int i = 0; i < 30'000; ++i) words.push_back("키워드 " + std::to_string(i));
    for (int i = 29'999; i >= 0; --i) words.push_back("키워드 " + std::to_string(i));
    Fixture f(words);
    std::vector<ResultRow> first_half(f.rows.begin(), f.rows.begin() + 30'000);
    ASSERT_GE(f.rows.size(), parallel_dedup_threshold);
    ASSERT_TRUE(dedup_rows(f.text, f.rows));
    EXPECT_EQ(f.rows, first_half);

    // Just below the threshold the single-set pass gives the same answer.
    Fixture g(Words(words.begin(), words.begin() + 49'999));
    ASSERT_TRUE(dedup_rows(g.text, g.rows));
    EXPECT_EQ(g.rows, first_half);
}

TEST(DedupRows, BackToBackRowsGetTheirLengthsBack) {
    // Rows laid back to back may lend their length fields to the search: every kept row, the
    // last one included, must come back whole, with its own length, characters and pattern.
    Words words;
    for (int i = 0; i < 60'000; ++i) {
        const int k = i % 25'000;
        words.push_back(std::string(static_cast<std::size_t>(k % 7), 'x') + std::to_string(k));
    }
    words.push_back("");
    words.push_back("끝");
    Fixture f(words);
    for (std::size_t i = 0; i < f.rows.size(); ++i) {
        f.rows[i].chars = static_cast<std::uint16_t>(i % 1000);
        f.rows[i].pattern = static_cast<std::uint16_t>(i % 3);
    }
    Fixture plain = f;
    ASSERT_GE(f.rows.size(), parallel_dedup_threshold);
    ASSERT_TRUE(dedup_rows(plain.text, plain.rows));
    ASSERT_TRUE(dedup_rows(f.text, f.rows, StopCheck{}, true));
    EXPECT_EQ(f.rows, plain.rows);
    EXPECT_EQ(f.rows.size(), 25'002u);
    EXPECT_EQ(f.rows.back(), (ResultRow{static_cast<std::uint32_t>(f.text.size() - 3), 3, 1, 1}));
}

TEST(DedupRows, StopsWhenStale) {
    Words words(60'000, "same");
    Fixture f(words);
    std::atomic<std::uint64_t> latest{2};
    EXPECT_FALSE(dedup_rows(f.text, f.rows, StopCheck{&latest, 1}));
    EXPECT_TRUE(dedup_rows(f.text, f.rows, StopCheck{&latest, 2}));
    EXPECT_EQ(f.rows.size(), 1u);
}

TEST(DedupShards, RealisticKeywordsSpreadEvenlyOverEveryShard) {
    // The shards are searched side by side: a rule that leaves some empty or sends some past the
    // last one would still find every repeat, only slower, or write out of bounds.
    EXPECT_EQ(keyword_hash(""), 0u);
    EXPECT_EQ(keyword_hash("a"), 0x61 * 0x517CC1B727220A95ull);
    EXPECT_EQ(dedup_shard(keyword_hash("")), 0u);
    const std::string starts[] = {"서울 맛집 ", "best ", "", "부산 이사 업체 견적 "};
    for (const std::string& start : starts) {
        std::vector<int> per_shard(dedup_shard_count, 0);
        constexpr int keywords = 64'000;
        for (int i = 0; i < keywords; ++i) {
            const unsigned shard = dedup_shard(keyword_hash(start + std::to_string(i)));
            ASSERT_LT(shard, dedup_shard_count) << start << i;
            ++per_shard[shard];
        }
        const int mean = keywords / static_cast<int>(dedup_shard_count);
        for (unsigned s = 0; s < dedup_shard_count; ++s) {
            EXPECT_GT(per_shard[s], mean * 3 / 4) << "shard " << s << " after \"" << start << "\"";
            EXPECT_LT(per_shard[s], mean * 5 / 4) << "shard " << s << " after \"" << start << "\"";
        }
    }
}

TEST(CompareRows, ByteOrderShorterFirst) {
    struct Case {
        std::string a, b;
        bool less;
    } cases[] = {
        {"ab", "abc", true},
        {"abc", "ab", false},
        {"B", "a", true},
        {"10", "9", true},
        {"가", "나", true},
        {"z", "가", true},
        {"a", "a", false},
        {"", "a", true},
        {"a\x01", "a", false},
        {"a", "a\x01", true},
        {"abcdefgh1", "abcdefgh", false},
        {"\xC3\xA9", "\xE2\x82\xAC", true},  // é before € (code-point order)
    };
    for (const auto& c : cases) {
        Fixture f({c.a, c.b});
        EXPECT_EQ(compare_rows(f.text, f.rows[0], f.rows[1]), c.less) << c.a << " < " << c.b;
    }
}

TEST(SortRows, StableAZOrderOnBothPaths) {
    // Equal keywords from patterns 0 and 1 keep their order; keywords sharing their first eight
    // bytes are ordered by the rest.
    for (std::size_t copies : {1u, 3'000u}) {  // 10 rows, then 30,000 (the parallel path)
        Fixture f({});
        for (std::size_t i = 0; i < copies; ++i) {
            f.add({"나", "가나다라마바사아", "10", "가나다라마바사아자", "9", "a", "B"}, 0);
            f.add({"가나다라마바사", "나", "a"}, 1);
        }
        ASSERT_TRUE(sort_rows(f.text, f.rows));
        Words expected_order{"10", "9", "B", "a", "a", "가나다라마바사", "가나다라마바사아", "가나다라마바사아자",
                             "나", "나"};
        Words got = f.words();
        Words distinct_run;
        for (std::size_t i = 0; i + 1 < got.size(); ++i) {
            ASSERT_FALSE(compare_rows(f.text, f.rows[i + 1], f.rows[i])) << "out of order at " << i;
            if (got[i] == got[i + 1]) {
                // Equal keywords stay in their original (text) order: pattern 0's "a" before
                // pattern 1's within one copy.
                ASSERT_LT(f.rows[i].offset, f.rows[i + 1].offset) << "unstable at " << i;
            }
        }
        for (const std::string& w : got)
            if (distinct_run.empty() || distinct_run.back() != w) distinct_run.push_back(w);
        Words distinct_expected;
        for (const std::string& w : expected_order)
            if (distinct_expected.empty() || distinct_expected.back() != w) distinct_expected.push_back(w);
        EXPECT_EQ(distinct_run, distinct_expected);
        EXPECT_EQ(got.size(), 10 * copies);
        EXPECT_EQ(f.rows[3].pattern, 0);  // the first "a" (pattern 0), then pattern 1's
        if (copies == 1) {
            EXPECT_EQ(f.rows[4].pattern, 1);
        }
    }
}

TEST(SortRows, LargeSortAgreesWithAPlainStableSort) {
    // Keywords that are prefixes of each other, hold NUL and high bytes, repeat, and share
    // beginnings longer than the radix passes go (300 bytes). Enough of them, and enough sharing
    // the long beginning, that the large-range steps split their work over the pool.
    const std::string alphabet[] = {std::string(1, '\0'), "a", "b", "\xFF", "가", "ab"};
    const std::string long_start(300, 'x');
    std::mt19937 rng(7);
    Words words;
    for (int i = 0; i < 100'000; ++i) {
        std::string w = (i % 10 < 7) ? long_start : std::string();
        for (int n = static_cast<int>(rng() % 12); n > 0; --n) w += alphabet[rng() % 6];
        words.push_back(w);
    }
    Fixture f(words);
    std::vector<ResultRow> expected = f.rows;
    std::stable_sort(expected.begin(), expected.end(),
                     [&](const ResultRow& a, const ResultRow& b) { return compare_rows(f.text, a, b); });
    ASSERT_TRUE(sort_rows(f.text, f.rows));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(f.rows[i], expected[i])
            << "first difference at row " << i << ": "
            << ::testing::PrintToString(std::string(row_text(f.text, f.rows[i]))) << " vs "
            << ::testing::PrintToString(std::string(row_text(f.text, expected[i])));
    }
}

TEST(SortRows, AnySpreadOfFirstBytesAgreesWithAPlainStableSort) {
    // The keys are split on their first byte before the rest is sorted a group of buckets at a
    // time: many small buckets, one bucket only, and many empty keywords must all come out as a
    // plain stable sort orders them, repeats in their original order.
    struct Spread {
        const char* what;
        unsigned first_bytes;  // distinct first bytes (0: every keyword empty or one shared byte)
        int empty_percent;
    } spreads[] = {{"250 first bytes", 250, 0}, {"one first byte", 1, 0}, {"half empty", 3, 50}, {"all empty", 0, 100}};
    for (const Spread& spread : spreads) {
        std::mt19937 rng(11);
        Words words;
        for (int i = 0; i < 40'000; ++i) {
            std::string w;
            if (static_cast<int>(rng() % 100) >= spread.empty_percent) {
                w += static_cast<char>(spread.first_bytes > 1 ? 1 + rng() % spread.first_bytes : 'k');
                for (int n = static_cast<int>(rng() % 4); n > 0; --n) w += static_cast<char>('a' + rng() % 3);
            }
            words.push_back(w);
        }
        Fixture f(words);
        for (std::size_t i = 0; i < f.rows.size(); ++i) f.rows[i].pattern = static_cast<std::uint16_t>(i % 5);
        std::vector<ResultRow> expected = f.rows;
        std::stable_sort(expected.begin(), expected.end(),
                         [&](const ResultRow& a, const ResultRow& b) { return compare_rows(f.text, a, b); });
        ASSERT_TRUE(sort_rows(f.text, f.rows)) << spread.what;
        EXPECT_EQ(f.rows, expected) << spread.what;
    }
}

TEST(SortRows, TwoByteFirstSplitAgreesWithAPlainStableSort) {
    // Past a million rows the first split takes two bytes: keywords that end after one byte (or
    // none), second bytes 0x00 and 0xFF, and repeats must still come out as a plain stable sort
    // orders them.
    std::mt19937 rng(23);
    const char bytes[] = {'\0', 'a', 'b', '\x7F', '\x80', '\xEC', '\xFF'};
    Words words;
    for (int i = 0; i < (1 << 20) + 5'000; ++i) {
        std::string w;
        for (int n = static_cast<int>(rng() % 5); n > 0; --n) w += bytes[rng() % sizeof bytes];
        words.push_back(w);
    }
    Fixture f(words);
    for (std::size_t i = 0; i < f.rows.size(); ++i) f.rows[i].pattern = static_cast<std::uint16_t>(i % 7);
    std::vector<ResultRow> expected = f.rows;
    std::stable_sort(expected.begin(), expected.end(),
                     [&](const ResultRow& a, const ResultRow& b) { return compare_rows(f.text, a, b); });
    ASSERT_TRUE(sort_rows(f.text, f.rows));
    EXPECT_EQ(f.rows, expected);
}

// Orders the rows with a plain stable sort and with sort_rows; both must agree row for row.
void expect_plain_stable_order(Fixture& f, const std::string& what) {
    for (std::size_t i = 0; i < f.rows.size(); ++i) f.rows[i].pattern = static_cast<std::uint16_t>(i % 7);
    std::vector<ResultRow> expected = f.rows;
    std::stable_sort(expected.begin(), expected.end(),
                     [&](const ResultRow& a, const ResultRow& b) { return compare_rows(f.text, a, b); });
    ASSERT_TRUE(sort_rows(f.text, f.rows)) << what;
    for (std::size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(f.rows[i], expected[i]) << what << ": first difference at row " << i;
}

TEST(SortRows, KeywordsSharingALongLeadAgreeWithAPlainStableSort) {
    // Keywords that all begin with one long text (a prompt template) are ordered by what follows
    // it: past the lead, at the lead's end (keywords equal to it), with the lead cut short by a
    // few keywords, at 40, 300 and 5,000 bytes, below and past a million rows.
    struct Case {
        const char* what;
        std::size_t lead, rows;
        int equal_to_lead_percent;  // keywords that are the lead alone
        int shorter_percent;        // keywords that stop partway through the lead
    } cases[] = {{"300-byte lead", 300, 70'000, 0, 0},
                 {"lead alone among them", 300, 70'000, 5, 0},
                 {"some cut short", 300, 70'000, 0, 1},
                 {"5,000-byte lead", 5'000, 20'000, 1, 0},
                 {"two-byte split past the lead", 40, (1 << 20) + 1'000, 1, 0}};
    for (const Case& c : cases) {
        std::mt19937 rng(31);
        const std::string lead(c.lead, 'L');
        const char bytes[] = {'\0', 'a', 'b', '\x7F', '\xEC', '\xFF'};
        Words words;
        for (std::size_t i = 0; i < c.rows; ++i) {
            const int roll = static_cast<int>(rng() % 100);
            std::string w = roll < c.shorter_percent ? lead.substr(0, rng() % c.lead) : lead;
            if (roll >= c.shorter_percent + c.equal_to_lead_percent)
                for (int n = 1 + static_cast<int>(rng() % 5); n > 0; --n) w += bytes[rng() % sizeof bytes];
            words.push_back(w);
        }
        Fixture f(words);
        expect_plain_stable_order(f, c.what);
    }
}

TEST(SortRows, RangesSharingLongRunsDeepInAgreeWithAPlainStableSort) {
    // Two large groups, each sharing a different long run after their first bytes, and runs
    // that start at every offset within an eight-byte chunk.
    std::mt19937 rng(41);
    Words words;
    for (int i = 0; i < 200'000; ++i) {
        const std::size_t head = rng() % 9;
        std::string w = std::string(head, static_cast<char>('a' + i % 2)) + std::string(400, i % 2 ? 'x' : 'y');
        for (int n = static_cast<int>(rng() % 4); n > 0; --n) w += static_cast<char>('0' + rng() % 3);
        words.push_back(w);
    }
    Fixture f(words);
    expect_plain_stable_order(f, "long runs deep in");
}

TEST(SortRows, SplitsThatPeelOffAFewKeysAtEveryByteAgreeWithAPlainStableSort) {
    // At each of 600 byte positions a few keys leave the large range: far more nested splits
    // than a recursion would take one level each.
    std::mt19937 rng(53);
    Words words;
    for (int i = 0; i < 120'000; ++i) {
        const std::size_t at = i % 3 == 0 ? rng() % 600 : 600;
        std::string w(at, 'p');
        w += static_cast<char>(rng() % 2 ? 'q' : 'a');
        w += std::to_string(rng() % 50);
        words.push_back(w);
    }
    Fixture f(words);
    expect_plain_stable_order(f, "peel-off");
}

TEST(SortRows, SlotsPastTheKeysRoomAgreeWithAPlainStableSort) {
    // Past half a million rows the keys are made a group of first-split buckets at a time: a
    // bucket larger than a group is split one byte further (keywords ending right there
    // included), equal keywords past a group's size are copied without keys, a bucket still too
    // large after the extra byte takes larger keys, and every two-byte bucket may be in use.
    // One byte, not two, below a million rows.
    struct Case {
        const char* what;
        std::size_t rows;
        std::string shared;  // what many keywords start with
        int shared_percent;  // keywords that start with it and go on
        int alone_percent;   // keywords that are it alone
        int empty_percent;
    } cases[] = {{"one bucket past the room", 1'100'000, "ab", 60, 2, 0},
                 {"empty keywords past the room", 1'100'000, "", 0, 0, 55},
                 {"one-byte keywords past the room", 1'100'000, "x", 5, 55, 0},
                 {"still past the room a byte further", 1'100'000, "abc", 60, 0, 0},
                 {"every two-byte bucket", 1'100'000, "", 0, 0, 0},
                 {"one byte below a million rows", 700'000, "k", 90, 1, 0}};
    for (const Case& c : cases) {
        std::mt19937 rng(61);
        Words words;
        for (std::size_t i = 0; i < c.rows; ++i) {
            const int roll = static_cast<int>(rng() % 100);
            std::string w;
            if (roll < c.empty_percent) {
            } else if (roll < c.empty_percent + c.alone_percent) {
                w = c.shared;
            } else if (roll < c.empty_percent + c.alone_percent + c.shared_percent) {
                w = c.shared;
                for (int n = 1 + static_cast<int>(rng() % 4); n > 0; --n) w += static_cast<char>('a' + rng() % 4);
            } else {
                for (int n = 1 + static_cast<int>(rng() % 4); n > 0; --n) w += static_cast<char>(rng() % 256);
            }
            words.push_back(w);
        }
        Fixture f(words);
        expect_plain_stable_order(f, c.what);
    }
}

TEST(SortRows, AFixedTextInTheMiddleOfSmallRangesAgreesWithAPlainStableSort) {
    // A group word, a long fixed text, then one of fewer than 1,024 words: each group word's
    // keys form a small range that shares the whole text. Some keywords stop inside the text,
    // some differ from it at one byte, and the text starts at every offset within eight bytes.
    std::mt19937 rng(83);
    const std::string middle = " 광고 문구: " + std::string(300, 'm');
    Words words;
    for (int g = 0; g < 120; ++g) {
        const std::string head = std::string(static_cast<std::size_t>(g % 9), 'h') + std::to_string(g);
        for (int k = 0; k < 700; ++k) {
            std::string w = head;
            const int roll = static_cast<int>(rng() % 100);
            if (roll == 0) {
                w += middle.substr(0, rng() % middle.size());
            } else {
                w += middle;
                if (roll == 1) w[head.size() + rng() % middle.size()] = static_cast<char>(rng() % 256);
                w += std::to_string(rng() % 900);
            }
            words.push_back(w);
        }
    }
    Fixture f(words);
    expect_plain_stable_order(f, "fixed text in the middle");
}

TEST(SortRows, MostlySharedStartsPastTheKeysRoomAgreeWithAPlainStableSort) {
    // Past the rows a group of keys may hold, nearly all keywords begin alike: with one shared
    // text, and with runs of one byte of many lengths, so that large buckets are split again
    // one within another (and, past the deepest, sorted with keys for all their rows). Keywords
    // that are the shared text alone, stop inside it, or hold high bytes right after it too.
    struct Case {
        const char* what;
        std::size_t longest_run;  // 0: the shared start is "서울 맛집 "
    } cases[] = {{"99% share one start", 0}, {"runs of a up to 20", 20}, {"runs of a up to 64", 64}};
    const std::string start = "서울 맛집 ";
    for (const Case& c : cases) {
        std::mt19937 rng(97);
        Words words;
        for (std::size_t i = 0; i < 1'100'000; ++i) {
            const int roll = static_cast<int>(rng() % 1000);
            std::string w;
            if (c.longest_run > 0) {
                w = std::string(1 + rng() % c.longest_run, 'a');
                if (roll < 5) w += '\xFF';
            } else if (roll < 10) {
                w = std::to_string(rng() % 1000);
            } else if (roll < 13) {
                w = start.substr(0, rng() % (start.size() + 1));
                if (roll == 12) w += '\xF0';
                w = roll == 10 ? start : w;
            } else {
                w = start;
            }
            if (roll % 3 != 0) w += ' ' + std::to_string(rng() % 3'000);
            words.push_back(w);
        }
        Fixture f(words);
        expect_plain_stable_order(f, c.what);
    }
}

TEST(SortRows, NewerRequestAtAnyPointGivesNoOrderOrTheWholeOne) {
    // Wherever the newer generation lands in sorting keywords with a long shared lead, the sort
    // either gives up or, past its last test, leaves the complete order.
    Words words;
    for (std::size_t i = 0; i < 100'000; ++i)
        words.push_back(std::string(300, 'L') + std::to_string(i * 7919 % 100'000));
    const Fixture original(words);
    Fixture sorted = original;
    ASSERT_TRUE(sort_rows(sorted.text, sorted.rows));
    for (int attempt = 0; attempt < 8; ++attempt) {
        Fixture f = original;
        std::atomic<std::uint64_t> latest{1};
        bool done = false;
        std::thread sorter([&] { done = sort_rows(f.text, f.rows, StopCheck{&latest, 1}); });
        for (int spin = 0; spin < (16 << attempt); ++spin) std::this_thread::yield();
        latest.store(2);
        sorter.join();
        if (done) {
            EXPECT_EQ(f.rows, sorted.rows) << "attempt " << attempt;
        }
    }
}

TEST(SortRows, NewerRequestDuringAGroupGivesNoOrderOrTheWholeOne) {
    // Past half a million rows the sort goes a group of buckets at a time, the rows given back
    // and rewritten as it goes: a newer request anywhere in it still leaves either nothing
    // promised or the whole order.
    std::mt19937 rng(71);
    Words words;
    for (std::size_t i = 0; i < 1'200'000; ++i) words.push_back(std::to_string(rng() % 5'000'000));
    const Fixture original(words);
    Fixture sorted = original;
    ASSERT_TRUE(sort_rows(sorted.text, sorted.rows));
    for (int delay_ms : {0, 1, 3, 10, 30, 100}) {
        Fixture f = original;
        std::atomic<std::uint64_t> latest{1};
        bool done = false;
        std::thread sorter([&] { done = sort_rows(f.text, f.rows, StopCheck{&latest, 1}); });
        std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
        latest.store(2);
        sorter.join();
        if (done) {
            EXPECT_EQ(f.rows, sorted.rows) << "newer request after " << delay_ms << " ms";
        }
    }
}

TEST(SortRows, StopsWhenStale) {
    // Plain keywords and keywords sharing a long lead alike.
    std::atomic<std::uint64_t> latest{9};
    Words lead, plain;
    for (int i = 0; i < 40'000; ++i) {
        lead.push_back(std::string(300, 'L') + std::to_string(i));
        plain.push_back(std::to_string((i * 7919) % 40'000));
    }
    for (const Words* words : {&lead, &plain}) {
        Fixture f(*words);
        EXPECT_FALSE(sort_rows(f.text, f.rows, StopCheck{&latest, 8}));
    }
}

}  // namespace
}  // namespace tvl
