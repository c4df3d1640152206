#include "core/combine_request.h"
#include "core/work_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tvl {
namespace {

using Words = std::vector<std::string>;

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
    w.options.max_len = 4000000000u;
    w.options.dedup = false;
    w.options.sort = true;
    w.options.include = "a, b";
    w.options.exclude = "c\nd";
    w.excluded = {"서울 싼", "a b"};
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
    const GroupWordCounts expected{{1, 2}, {2, 0}, {3, 2}, {4, 3}};
    EXPECT_EQ(counts, expected);
    EXPECT_EQ(request.patterns.size(), 1u);
}

TEST(SeparatorText, EveryChoice) {
    struct Case {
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
