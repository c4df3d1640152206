/*
 * Checks generate_combinations on small requests whose rows and counters can be worked out by
 * hand, and on a few large ones that reach its limits. Most tests build a request with request_of,
 * pass it through run and compare the texts from keywords. Tests of staleness or of the text bound
 * call the engine directly, because they need their own latest generation or a third argument. A
 * request counts as current while latest equals its generation.
 */
#include "core/engine.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "core/work_rules.h"

namespace tvl {
namespace {

using Words = std::vector<std::string>;

SharedWordList list(Words words) { return std::make_shared<const WordList>(std::move(words)); }

// De-duplication is off here, so repeated keywords stay as rows unless a test turns it on.
// Generation 1 is what tests with their own latest value must match or replace.
CombineRequest request_of(std::vector<PatternSlots> patterns) {
    CombineRequest r;
    r.patterns = std::move(patterns);
    r.separator = " ";
    r.dedup = false;
    r.generation = 1;
    return r;
}

// Latest starts at the request's own generation, so the request is never stale here. If the engine
// still gives nothing, the test is marked failed and goes on with an empty result instead of
// reading an empty optional.
CombineResult run(const CombineRequest& r) {
    std::atomic<std::uint64_t> latest{r.generation};
    auto result = generate_combinations(r, latest);
    EXPECT_TRUE(result.has_value());
    return result ? std::move(*result) : CombineResult{};
}

// Builds owned strings, so the list stays valid when the result was a temporary, as in
// keywords(run(r)).
Words keywords(const CombineResult& r) {
    Words out;
    for (std::size_t i = 0; i < r.rows.size(); ++i) out.emplace_back(keyword_at(r, i));
    return out;
}

// Every combination must end as a row or in exactly one counter. This holds for finished results
// only: a refused one keeps its total but has no rows.
void expect_counts_add_up(const CombineResult& r) {
    EXPECT_EQ(r.total, r.rows.size() + r.duplicates + r.filtered + r.excluded + r.search_hidden);
}

TEST(Engine, JoinsInOdometerOrderWithPrefixAndCounts) {
    CombineRequest r = request_of({{list({"서울", "부산"}), list({"인테리어", "도배"})}});
    r.prefix = "#";
    CombineResult res = run(r);
    EXPECT_EQ(keywords(res), (Words{"#서울 인테리어", "#서울 도배", "#부산 인테리어", "#부산 도배"}));
    // One for #, two for 서울, one space and four for 인테리어 make 8 characters. Each Hangul syllable
    // takes 3 bytes in UTF-8, so the length is 1 + 6 + 1 + 12 = 20 bytes.
    EXPECT_EQ(res.rows[0].chars, 8);
    EXPECT_EQ(res.rows[0].len, 20u);
    EXPECT_EQ(res.total, 4u);
    EXPECT_FALSE(res.too_many);
    EXPECT_FALSE(res.too_large);
    EXPECT_EQ(res.text, "#서울 인테리어#서울 도배#부산 인테리어#부산 도배");  // back to back
    expect_counts_add_up(res);
}

TEST(Engine, EmptyAlternativesLeaveNoDoubleSeparator) {
    // The first pattern makes two combinations and the second makes two, one of them empty. An
    // empty word drops its separator too, so a, empty, c gives a--c and not a----c.
    CombineRequest r = request_of({{list({"a"}), list({"", "b"}), list({"c"})}, {{list({"", "x"})}}});
    r.separator = "--";
    r.prefix = "[";
    r.suffix = "]";
    CombineResult res = run(r);
    // A combination with only empty words is filtered, even with a prefix and a suffix.
    EXPECT_EQ(keywords(res), (Words{"[a--c]", "[a--b--c]", "[x]"}));
    EXPECT_EQ(res.filtered, 1u);
    EXPECT_EQ(res.rows[2].pattern, 1);
    expect_counts_add_up(res);
}

// A combination is counted at the first test it fails: length and word filters, then the excluded
// keywords, then the search. The long keywords have 8 characters and the short ones 6, which is
// why a minimum of 8 keeps the long ones and a maximum of 7 the short ones. A maximum of 0 means
// no limit.
TEST(Engine, EachFilterCountsOnceInItsOrder) {
    const auto base = [] {
        CombineRequest r = request_of({{list({"서울", "부산"}), list({"인테리어", "도배"})}});
        r.prefix = "#";
        return r;
    };
    struct Case {
        const char* name;
        void (*change)(CombineRequest&);
        Words kept;
        std::uint64_t filtered, excluded, hidden;
    } cases[] = {
        {"min 9", [](CombineRequest& r) { r.min_len = 9; }, {}, 4, 0, 0},
        {"min 8", [](CombineRequest& r) { r.min_len = 8; }, {"#서울 인테리어", "#부산 인테리어"}, 2, 0, 0},
        {"max 7", [](CombineRequest& r) { r.max_len = 7; }, {"#서울 도배", "#부산 도배"}, 2, 0, 0},
        {"max 0",
         [](CombineRequest& r) { r.max_len = 0; },
         {"#서울 인테리어", "#서울 도배", "#부산 인테리어", "#부산 도배"},
         0,
         0,
         0},
        {"include",
         [](CombineRequest& r) {
             // One matching word is enough: 없음 occurs in no keyword, yet both 도배 keywords stay.
             r.include = {"도배", "없음"};
         },
         {"#서울 도배", "#부산 도배"},
         2,
         0,
         0},
        {"exclude in prefix", [](CombineRequest& r) { r.exclude = {"#"}; }, {}, 4, 0, 0},
        {"exclude", [](CombineRequest& r) { r.exclude = {"서울"}; }, {"#부산 인테리어", "#부산 도배"}, 2, 0, 0},
        {"excluded exact",
         [](CombineRequest& r) {
             // Excluded keywords are compared whole, prefix included. The entry with a trailing
             // space and the one without # match nothing, so the count is 1.
             r.excluded = {"#서울 도배", "#서울 도배 ", "서울 도배"};
         },
         {"#서울 인테리어", "#부산 인테리어", "#부산 도배"},
         0,
         1,
         0},
        {"length before excluded",
         [](CombineRequest& r) {
             r.excluded = {"#서울 도배"};
             r.max_len = 5;
         },
         {},
         4,
         0,
         0},
        {"search", [](CombineRequest& r) { r.search = "부산"; }, {"#부산 인테리어", "#부산 도배"}, 0, 0, 2},
        {"search after excluded",
         [](CombineRequest& r) {
             // #부산 도배 matches the search but is excluded before it, so only the two 서울 keywords
             // count as hidden.
             r.search = "부산";
             r.excluded = {"#부산 도배"};
         },
         {"#부산 인테리어"},
         0,
         1,
         2},
    };
    for (const auto& c : cases) {
        // A fresh request for each case keeps one case's settings out of the next.
        CombineRequest r = base();
        c.change(r);
        CombineResult res = run(r);
        EXPECT_EQ(keywords(res), c.kept) << c.name;
        EXPECT_EQ(res.filtered, c.filtered) << c.name;
        EXPECT_EQ(res.excluded, c.excluded) << c.name;
        EXPECT_EQ(res.search_hidden, c.hidden) << c.name;
        expect_counts_add_up(res);
    }
}

TEST(Engine, WordTestsAreCaseSensitiveByteSubstrings) {
    CombineRequest r = request_of({{list({"X", "ax", "A b", "a b"})}});
    r.include = {"x"};
    EXPECT_EQ(keywords(run(r)), (Words{"ax"}));
    // Without this, the include word x would filter out X and A b before the excluded list is
    // tested.
    r.include.clear();
    r.excluded = {"a b"};
    EXPECT_EQ(keywords(run(r)), (Words{"X", "ax", "A b"}));
}

TEST(Engine, CharacterCountIsCappedInTheRowButNotInTheTests) {
    std::string long_word;
    for (int i = 0; i < 70'000; ++i) long_word += "가";
    CombineRequest r = request_of({{list({long_word})}});
    CombineResult res = run(r);
    ASSERT_EQ(res.rows.size(), 1u);
    EXPECT_EQ(res.rows[0].chars, 65'535);
    EXPECT_EQ(res.rows[0].len, 210'000u);
    // This maximum lies between the capped 65,535 and the real 70,000, so the keyword is filtered
    // only if the test uses the real count.
    r.max_len = 66'000;
    EXPECT_EQ(run(r).filtered, 1u);
}

TEST(Engine, EmptyRequestsGiveEmptyResults) {
    // No patterns, patterns without slots, and a slot with an empty list. A pattern without slots
    // counts as 0 combinations, not as an empty product of 1.
    for (auto patterns : {std::vector<PatternSlots>{}, std::vector<PatternSlots>{{}, {}},
                          std::vector<PatternSlots>{{list({"a"}), list({})}}}) {
        CombineResult res = run(request_of(patterns));
        EXPECT_EQ(res.total, 0u);
        EXPECT_TRUE(res.rows.empty());
        EXPECT_TRUE(res.text.empty());
        EXPECT_FALSE(res.too_many);
    }
}

TEST(Engine, RefusesMoreThanTenMillionBeforeGenerating) {
    Words thousand, ten_thousand_and_one;
    for (int i = 0; i < 1000; ++i) thousand.push_back(std::to_string(i));
    for (int i = 0; i < 10'001; ++i) ten_thousand_and_one.push_back(std::to_string(i));
    CombineRequest r = request_of({{list(thousand), list(ten_thousand_and_one)}});
    r.generation = 5;
    std::atomic<std::uint64_t> other{6};  // refused without any staleness test
    auto res = generate_combinations(r, other);
    ASSERT_TRUE(res.has_value());
    EXPECT_TRUE(res->too_many);
    EXPECT_EQ(res->total, 10'001'000u);
    EXPECT_TRUE(res->rows.empty());
    EXPECT_EQ(res->filtered + res->excluded + res->duplicates + res->search_hidden, 0u);
    EXPECT_EQ(res->elapsed_ms, 0.0);

    // 2^64 would not fit: the count saturates.
    Words big(65'536, "w");
    // Five lists of 2^16 words make 2^80 combinations. The second pattern then adds one to the
    // saturated total, which must stay at the maximum and not wrap to 0.
    CombineRequest huge = request_of({{list(big), list(big), list(big), list(big), list(big)}, {list({"a"})}});
    auto h = run(huge);
    EXPECT_TRUE(h.too_many);
    EXPECT_EQ(h.total, UINT64_MAX);
}

TEST(Engine, StaleRequestGivesNoResult) {
    CombineRequest r = request_of({{list({"a", "b"}), list({"c", "d"})}});
    r.generation = 3;
    std::atomic<std::uint64_t> latest{4};
    EXPECT_FALSE(generate_combinations(r, latest).has_value());
    latest = 3;
    EXPECT_TRUE(generate_combinations(r, latest).has_value());
}

TEST(Engine, NewerGenerationMidRunGivesNoResultOrTheWholeOne) {
    // Wherever the newer generation lands (generation, de-duplication, sorting), the engine
    // either gives up or, having passed its last test, returns the complete result.
    Words a, b;
    // Only 400 of the 600 words differ, so 300,000 combinations leave 200,000 rows and
    // de-duplication has real work to do.
    for (int i = 0; i < 600; ++i) a.push_back("가" + std::to_string(i % 400));
    for (int i = 0; i < 500; ++i) b.push_back("word" + std::to_string(i));
    CombineRequest r = request_of({{list(a), list(b)}});
    r.dedup = r.sort = true;
    const CombineResult whole = run(r);
    ASSERT_EQ(whole.rows.size(), 200'000u);
    for (int attempt = 0; attempt < 12; ++attempt) {
        std::atomic<std::uint64_t> latest{r.generation};
        std::optional<CombineResult> got;
        std::thread engine([&] { got = generate_combinations(r, latest); });
        // The wait doubles with each attempt, from 16 yields to 32,768, to spread the change of
        // generation over the run. The join must come before got is read, since the other thread
        // writes it.
        for (int spin = 0; spin < (16 << attempt); ++spin) std::this_thread::yield();
        latest.store(r.generation + 1);
        engine.join();
        if (got) {
            EXPECT_EQ(got->rows, whole.rows);
            EXPECT_EQ(got->duplicates, whole.duplicates);
        }
    }
}

TEST(Engine, RefusesResultsTheRowsCannotAddress) {
    // A pattern index above 65,535 with combinations does not fit the 16-bit pattern field.
    std::vector<PatternSlots> patterns(65'537);
    // Index 65,535 is the last that fits. The empty pattern after it makes no rows, so it does not
    // cause a refusal.
    patterns[65'535] = {list({"fits"})};
    CombineResult ok = run(request_of(patterns));
    ASSERT_EQ(ok.rows.size(), 1u);
    EXPECT_EQ(ok.rows[0].pattern, 65'535);
    EXPECT_FALSE(ok.too_large);

    patterns[65'536] = {list({"a", "b"})};
    CombineResult refused = run(request_of(patterns));
    EXPECT_TRUE(refused.too_large);
    EXPECT_FALSE(refused.too_many);
    EXPECT_EQ(refused.total, 3u);
    EXPECT_TRUE(refused.rows.empty());

    // Kept text beyond the bound (4 GiB in use; smaller here) is refused, not wrapped.
    Words many;
    // The texts take 700,000 bytes for the word and 488,890 for the digits, 1,188,890 together,
    // which lies between the two bounds passed below.
    for (int i = 0; i < 100'000; ++i) many.push_back("keyword" + std::to_string(i));
    CombineRequest r = request_of({{list(many)}});
    std::atomic<std::uint64_t> latest{1};
    auto small = generate_combinations(r, latest, 1'000'000);
    ASSERT_TRUE(small.has_value());
    EXPECT_TRUE(small->too_large);
    EXPECT_TRUE(small->rows.empty());
    EXPECT_TRUE(small->text.empty());
    EXPECT_EQ(small->total, 100'000u);
    auto enough = generate_combinations(r, latest, 2'000'000);
    ASSERT_TRUE(enough.has_value());
    EXPECT_FALSE(enough->too_large);
    EXPECT_EQ(enough->rows.size(), 100'000u);
}

TEST(Engine, FromAWork) {
    Work w = new_work();
    w.groups[0].text = "서울\n부산\n";
    w.groups[1].text = "인테리어\n";
    // The optional group with empty text adds neither a word nor a trailing hyphen. Separator 3 is
    // the hyphen.
    w.groups[2].optional = true;
    w.groups[2].text = "";
    w.options.separator = 3;
    CombineResult res = run(build_combine_request(w, 1, ""));
    EXPECT_EQ(keywords(res), (Words{"서울-인테리어", "부산-인테리어"}));
}

}  // namespace
}  // namespace tvl
