/*
 * Builds small works by hand and checks what build_combine_request makes of them: slot lists
 * resolved from tokens, options carried over, and keyword counts. The larger test runs two paths
 * over one work and requires them to agree. The early path goes from keyword_counts through
 * combination_total to too_many_refusal without building a request, while the full path builds the
 * request, multiplies its slots and lets the engine refuse it. Separator choice and list splitting
 * are checked by tables. The tests share no state, so their order does not matter.
 */
#include "core/combine_request.h"
#include "core/engine.h"
#include "core/work_rules.h"

#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <string>
#include <vector>

namespace tvl {
namespace {

using Words = std::vector<std::string>;

// The groups cover three cases: a repeated word, an optional group whose text ends in a line feed,
// and a group with no text that is not optional. next_id stays above the ids in use.
Work two_groups() {
    Work w;
    w.groups = {{1, "city", "서울\n부산\n서울", false, 0}, {2, "mod", "싼\n", true, 1}, {3, "empty", "", false, 2}};
    w.next_id = 4;
    return w;
}

TEST(BuildCombineRequest, ResolvesSlotsFromTokens) {
    Work w = two_groups();
    w.patterns = {
        {false, {Token::group(1), Token::fixed(" 텍스트 "), Token::group(2)}},
        {false, {Token::fixed("only text")}},
        {false, {Token::group(99), Token::fixed("x")}},  // deleted group: no slots at all
        {false, {Token::group(99), Token::group(2), Token::fixed("y")}},
        {false, {Token::group(3)}},
        {false, {}},
    };
    CombineRequest r = build_combine_request(w, 7, "");
    // Stops the test here on a wrong size, because the checks below index into the patterns.
    ASSERT_EQ(r.patterns.size(), 6u);
    ASSERT_EQ(r.patterns[0].size(), 3u);
    EXPECT_EQ(*r.patterns[0][0], (Words{"서울", "부산"}));
    EXPECT_EQ(*r.patterns[0][1], (Words{" 텍스트 "}));  // fixed text unchanged
    EXPECT_EQ(*r.patterns[0][2], (Words{"", "싼"}));    // optional: empty word first
    EXPECT_TRUE(r.patterns[1].empty());
    EXPECT_TRUE(r.patterns[2].empty());
    ASSERT_EQ(r.patterns[3].size(), 2u);
    EXPECT_EQ(r.patterns[3][0], r.patterns[0][2]);  // one shared list per group
    EXPECT_EQ(*r.patterns[3][1], (Words{"y"}));
    // A group without keywords still takes a slot, holding an empty list, so its pattern
    // multiplies to zero. That differs from the pattern of a deleted group and a text, which has
    // no slots.
    ASSERT_EQ(r.patterns[4].size(), 1u);
    EXPECT_TRUE(r.patterns[4][0]->empty());
    EXPECT_TRUE(r.patterns[5].empty());
    EXPECT_EQ(r.generation, 7u);
}

TEST(BuildCombineRequest, CopiesOptionsAndTrimsSearch) {
    Work w = two_groups();
    w.patterns = {{true, {Token::group(1)}}};
    w.options.prefix = " p ";
    w.options.suffix = "s ";
    w.options.min_len = 3;
    // Above the signed 32-bit maximum of 2,147,483,647, so a pass through a signed int on the way
    // would show.
    w.options.max_len = 4000000000u;
    w.options.dedup = false;
    w.options.sort = true;
    w.options.include = "a, b";
    w.options.exclude = "c\nd";
    w.excluded = {"서울 싼", "a b"};
    // The escaped bytes are the UTF-8 form of the ideographic space U+3000, so trimming must know
    // more than ASCII white space. Prefix and suffix keep their spaces, since those become part of
    // the keywords.
    CombineRequest r = build_combine_request(w, 1, " \xE3\x80\x80 검색\t");
    EXPECT_EQ(r.prefix, " p ");
    EXPECT_EQ(r.suffix, "s ");
    EXPECT_EQ(r.min_len, 3u);
    EXPECT_EQ(r.max_len, 4000000000u);
    EXPECT_FALSE(r.dedup);
    EXPECT_TRUE(r.sort);
    EXPECT_EQ(r.include, (Words{"a", "b"}));
    EXPECT_EQ(r.exclude, (Words{"c", "d"}));
    EXPECT_EQ(r.search, "검색");
    EXPECT_EQ(r.excluded.size(), 2u);
    // Looks up with a string_view, and with a keyword holding a space: excluded entries are whole
    // keywords and are not cut into words.
    EXPECT_TRUE(r.excluded.contains(std::string_view("a b")));
    EXPECT_EQ(build_combine_request(w, 1, "   ").search, "");
}

TEST(BuildCombineRequest, LaterGroupWinsASharedId) {
    Work w;
    w.groups = {{1, "a", "x", false, 0}, {1, "b", "y\nz", false, 1}};
    w.patterns = {{false, {Token::group(1)}}};
    EXPECT_EQ(*build_combine_request(w, 1, "").patterns[0][0], (Words{"y", "z"}));
}

// The counts the window shows for big groups come from here: each must be the group's own keyword
// count (not its slot size), and a shared id counts the group that the request uses.
TEST(BuildCombineRequest, CountsEveryGroupsKeywords) {
    Work work;
    work.groups = {Group{1, "a", "x\n y\n\nx\n", false, 0}, Group{2, "b", "", true, 1},
                   Group{3, "c", " p \n q", true, 2}, Group{4, "d", "one", false, 3},
                   Group{4, "d again", "u\nv\nw", false, 4}};
    work.patterns = {Pattern{true, {Token::group(1)}}};
    GroupWordCounts counts;
    const CombineRequest request = build_combine_request(work, 1, "", counts);
    // Group 3 is optional, yet counts 2 (p, q) and not the 3 entries of its slot; group 2 counts 0
    // for the same reason. Groups 2 to 4 are in no pattern and are counted all the same. Id 4
    // takes 3 from the later group, not 1.
    const GroupWordCounts expected{{1, 2}, {2, 0}, {3, 2}, {4, 3}};
    EXPECT_EQ(counts, expected);
    EXPECT_EQ(request.patterns.size(), 1u);
}

// `count` distinct keywords, each line written twice with a blank line and white space between,
// so that only a count that trims, skips blanks and de-duplicates as unique_words does is right.
std::string keywords(int count, const std::string& stem) {
    // The whole list is written and then written again, so a repeat lies `count` keywords away
    // from its first occurrence and comparing neighbours would not find it.
    std::string text;
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < count; ++i) text += " " + stem + std::to_string(i) + "\t\n\n";
    return text;
}

// A work is refused from its counts alone: the early count must be the total the engine reports
// for the request built in full, and over the limit the early refusal must be the engine's own
// result, with the word counts the full build gives.
TEST(CombinationTotal, EqualsTheEnginesTotalAndRefusal) {
    const Token a = Token::group(1), b = Token::group(2), opt = Token::group(3), empty = Token::group(4),
                gone = Token::group(99), text = Token::fixed(" 와 ");
    // Totals stop at this value instead of wrapping. Seven slots of 1,000 make 10^21, past the
    // maximum of about 1.8 * 10^19. Six of them with one of 10 make 10^19, which fits, but two
    // such patterns do not. An empty slot must still bring a saturated product back to 0.
    constexpr std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
    struct Case {
        const char* name;
        std::vector<Pattern> patterns;
        std::uint64_t total;
    } cases[] = {
        {"one group", {{true, {a}}}, 10},
        {"optional group adds the empty word", {{false, {a, opt}}}, 10 * 4},
        {"fixed texts count one", {{false, {text, a, text, b, text}}}, 10 * 1000},
        {"deleted group skipped", {{false, {gone, a, gone}}}, 10},
        {"pattern of a deleted group and a text gives nothing", {{false, {gone, text}}}, 0},
        {"pattern of texts only gives nothing", {{false, {text, text}}}, 0},
        {"empty pattern and empty group give nothing", {{false, {}}, {false, {a, empty}}}, 0},
        {"optional empty group counts one", {{false, {a}}, {false, {Token::group(5)}}}, 10 + 1},
        {"several patterns add up", {{false, {a, b}}, {false, {b, opt}}, {true, {opt}}}, 10'000 + 4'000 + 4},
        {"exactly the limit", {{false, {a, b, b}}}, 10'000'000},
        {"one over the limit", {{false, {a, b, b}}, {false, {Token::group(6)}}}, 10'000'001},
        {"far over", {{false, {b, b, b}}}, 1'000'000'000},
        {"a product saturates", {{false, {b, b, b, b, b, b, b}}}, most},
        {"the sum saturates", {{false, {b, b, b, b, b, b, a}}, {false, {b, b, b, b, b, b, a}}}, most},
        {"saturated then empty is nothing", {{false, {b, b, b, b, b, b, b, empty}}, {false, {a}}}, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Work work;
        // Slot sizes behind the totals: a has 10, b 1,000, opt 3 plus the empty word, empty 0, the
        // optional empty group 1, and the last group 1 because its word repeats.
        work.groups = {{1, "a", keywords(10, "서울 "), false, 0}, {2, "b", keywords(1000, "b"), false, 1},
                       {3, "opt", "x\n y \nx\n\n z", true, 2},    {4, "empty", " \n\t\n", false, 3},
                       {5, "optional empty", "", true, 4},        {6, "one", "only\nonly", false, 5}};
        work.patterns = c.patterns;

        const GroupWordCounts early = keyword_counts(work);
        GroupWordCounts built;
        const CombineRequest request = build_combine_request(work, 3, "", built);
        EXPECT_EQ(early, built);
        const std::uint64_t total = combination_total(work, early);
        EXPECT_EQ(total, c.total);
        std::uint64_t engine_total = 0;
        for (const PatternSlots& slots : request.patterns) {
            const std::uint64_t n = pattern_combinations(slots);
            // Compares with the room left before adding, since the sum itself could wrap. With
            // 10^19 already added, about 8.4 * 10^18 is left, so a second 10^19 gives the maximum.
            engine_total = n > most - engine_total ? most : engine_total + n;
        }
        EXPECT_EQ(total, engine_total);
        if (total <= max_combinations) continue;  // the engine would make them: not run here

        // Equals the generation given to build_combine_request above, so the engine sees the
        // request as the current one and returns a result.
        const std::atomic<std::uint64_t> latest{3};
        const std::optional<CombineResult> engine = generate_combinations(request, latest);
        ASSERT_TRUE(engine.has_value());
        const CombineResult early_refusal = too_many_refusal(total);
        EXPECT_EQ(early_refusal.text, engine->text);
        EXPECT_EQ(early_refusal.rows.size(), engine->rows.size());
        EXPECT_EQ(early_refusal.total, engine->total);
        EXPECT_EQ(early_refusal.filtered, engine->filtered);
        EXPECT_EQ(early_refusal.excluded, engine->excluded);
        EXPECT_EQ(early_refusal.duplicates, engine->duplicates);
        EXPECT_EQ(early_refusal.search_hidden, engine->search_hidden);
        // Compared exactly, so a refusal has to carry a fixed value here and not a measured time.
        EXPECT_EQ(early_refusal.elapsed_ms, engine->elapsed_ms);
        EXPECT_EQ(early_refusal.too_many, engine->too_many);
        EXPECT_EQ(early_refusal.too_large, engine->too_large);
        EXPECT_EQ(early_refusal.out_of_memory, engine->out_of_memory);
        // Checked by itself because the comparison above would also hold if both flags were false.
        EXPECT_TRUE(engine->too_many);
    }
}

// A shared id counts the later group, as the request's lists do; a group the counts lack has none.
TEST(CombinationTotal, LaterGroupWinsASharedIdAndMissingCountsAreNone) {
    Work work;
    work.groups = {{1, "a", "x", false, 0}, {1, "b", "y\nz", true, 1}, {2, "c", "p\nq", false, 2}};
    work.patterns = {{false, {Token::group(1), Token::group(2)}}};
    // The later group 1 is optional, so it gives y, z and the empty word: 3 * 2 = 6. The earlier
    // one would give 1 * 2.
    EXPECT_EQ(combination_total(work, keyword_counts(work)), 3u * 2u);
    // Group 2 has no count and is not optional, so its slot is 0 and so is the product.
    EXPECT_EQ(combination_total(work, GroupWordCounts{{1, 2}}), 0u);
    EXPECT_EQ(combination_total(work, GroupWordCounts{{2, 2}}), 1u * 2u);  // the optional group's empty word
}

TEST(SeparatorText, EveryChoice) {
    struct Case {
        // Values 0 to 4 ignore the custom text although it is set in each case; 5 and the larger
        // values tried, up to the 32-bit maximum, give the custom text.
        std::uint32_t value;
        std::string expected;
    } cases[] = {{0, " "}, {1, ""}, {2, ","}, {3, "-"}, {4, "_"}, {5, " / "}, {7, " / "}, {4294967295u, " / "}};
    for (const auto& c : cases) {
        Options o;
        o.separator = c.value;
        o.custom_separator = " / ";
        EXPECT_EQ(separator_text(o), c.expected) << c.value;
    }
}

TEST(SplitWordList, CutsAtCommaAndLineFeedOnly) {
    // The full-width comma literals are split before "b" because b is a hex digit and would
    // otherwise be read into the \x8C escape. In the first case the carriage return goes with the
    // trimming, and the blank piece between commas is dropped.
    struct Case {
        std::string text;
        Words expected;
    } cases[] = {
        {" a, ,b\r\n c ", {"a", "b", "c"}},
        {"a\xEF\xBC\x8C"
         "b",
         {"a\xEF\xBC\x8C"
          "b"}},  // full-width comma does not cut
        {"", {}},
        {",,\n", {}},
        {"x,x", {"x", "x"}},  // repeats stay
        {"a b;c", {"a b;c"}},
    };
    for (const auto& c : cases) EXPECT_EQ(split_word_list(c.text), c.expected) << c.text;
}

}  // namespace
}  // namespace tvl
