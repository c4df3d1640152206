/*
 * Pins down the rules for changing a work in memory: which ids, names and colours new groups get,
 * how the automatic pattern follows the group list, and how text is cut into keywords or table
 * rows. Many tests walk a table of cases whose results were worked out by hand; others compare two
 * ways of getting the same answer. Group names depend on the current language, which the tests
 * expect to be Korean, so a test that switches it must switch it back. The walks over empty groups
 * and table rows keep their place in a variable of the caller, and the tests call them once more
 * after the end.
 */
#include "core/work_rules.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/translations.h"

namespace tvl {
namespace {

using Words = std::vector<std::string>;

// Fixed text shows up as 0, which cannot be mistaken for a group because new ids skip 0.
std::vector<std::uint32_t> token_ids(const Pattern& p) {
    std::vector<std::uint32_t> ids;
    for (const Token& t : p.tokens) ids.push_back(t.is_group() ? t.group_id : 0);
    return ids;
}

TEST(NewWork, HasThreeNamedGroupsAndOneAutomaticPattern) {
    // The names below are Korean, so a language left switched by an earlier test stops this one
    // here instead of showing up as wrong names.
    ASSERT_EQ(current_language(), Language::korean);
    Work w = new_work();
    EXPECT_EQ(w.version, 4u);
    EXPECT_EQ(w.name, "새 작업");
    ASSERT_EQ(w.groups.size(), 3u);
    for (std::uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(w.groups[i].id, i + 1);
        EXPECT_EQ(w.groups[i].color, i);
        EXPECT_EQ(w.groups[i].name, "그룹 " + std::to_string(i + 1));
        EXPECT_FALSE(w.groups[i].optional);
        EXPECT_EQ(w.groups[i].text, "");
    }
    EXPECT_EQ(w.next_id, 4u);
    ASSERT_EQ(w.patterns.size(), 1u);
    EXPECT_TRUE(w.patterns[0].auto_);
    EXPECT_EQ(token_ids(w.patterns[0]), (std::vector<std::uint32_t>{1, 2, 3}));
    EXPECT_TRUE(w.excluded.empty());
    EXPECT_EQ(w.options, Options{});
    EXPECT_TRUE(w.options.dedup);
}

TEST(NewWork, NamesFollowTheLanguageCurrentWhenMade) {
    set_current_language(Language::english);
    Work w = new_work();
    // Switched back before the first check: a failing ASSERT leaves the test at once and would
    // otherwise hand English to the tests after it.
    set_current_language(Language::korean);
    EXPECT_EQ(w.name, "New work");
    ASSERT_EQ(w.groups.size(), 3u);
    EXPECT_EQ(w.groups[0].name, "Group 1");
    EXPECT_EQ(w.groups[2].name, "Group 3");
    add_group(w, std::nullopt, "");
    EXPECT_EQ(w.groups[3].name, "그룹 4");  // stored names do not follow a later switch
    EXPECT_EQ(w.groups[0].name, "Group 1");
}

TEST(AddGroup, IdsWrapAndSkipZero) {
    Work w;
    // Starting from 0, the id given is 1 and next_id moves on to 2.
    w.next_id = 0;
    EXPECT_EQ(add_group(w, std::nullopt, ""), 1u);
    EXPECT_EQ(w.next_id, 2u);
    // The largest 32-bit id is still handed out, and next_id then wraps to 0. The following call
    // passes over 0 and the taken 1, and gives 2.
    w.next_id = 4294967295u;
    EXPECT_EQ(add_group(w, std::string("last"), ""), 4294967295u);
    EXPECT_EQ(w.next_id, 0u);
    EXPECT_EQ(add_group(w, std::nullopt, ""), 2u);  // 1 is taken by the first group
    EXPECT_EQ(w.next_id, 3u);
    EXPECT_EQ(w.groups.back().name, "그룹 3");  // named by position, not by id
}

TEST(AddGroup, NewIdsSkipEveryIdInUseWhateverNextIdSays) {
    struct Case {
        const char* what;
        std::vector<std::uint32_t> ids;
        std::uint32_t next_id;
        std::uint32_t want;
        std::uint32_t want_next;
    };
    // The search starts at next_id and steps up past 0 and every id in use. With ids 7, 8, 9, 1
    // and next_id 7 it passes 7, 8 and 9, gives 10 and leaves 11. In the wrapping case it passes
    // the two top ids, then 0, 1 and 2, and gives 3.
    const Case cases[] = {
        {"the top id in use wrapped next_id to 0", {4294967295u, 1}, 0, 2, 3},
        {"next_id names a group", {1, 2, 3}, 2, 4, 5},
        {"next_id names a group, the next ones too", {7, 8, 9, 1}, 7, 10, 11},
        {"the search wraps past the top", {4294967294u, 4294967295u, 1, 2}, 4294967294u, 3, 4},
        {"a free next_id is taken as it is", {5, 9}, 6, 6, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Work w;
        for (const std::uint32_t id : c.ids) w.groups.push_back(Group{id, "g", "k", false, 0});
        w.next_id = c.next_id;
        EXPECT_EQ(add_group(w, std::nullopt, ""), c.want);
        EXPECT_EQ(w.next_id, c.want_next);
        // insert reports false for an id already met, so the loop fails on any duplicate, not just
        // on a clash with the new group.
        std::unordered_set<std::uint32_t> ids;
        for (const Group& g : w.groups) EXPECT_TRUE(ids.insert(g.id).second) << g.id;
    }
}

TEST(AddGroup, ColourIsTheFirstFreeOneElseCountModTen) {
    struct Case {
        std::vector<std::uint32_t> colors;
        std::uint32_t expected;
    } cases[] = {
        {{}, 0},
        {{0, 1, 3}, 2},
        {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 0},
        {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 2}, 3},
        {{5, 5, 5}, 0},
        {{0, 1, 2, 3, 4, 5, 6, 7, 8, 42}, 9},  // a stored out-of-range colour frees no slot
    };
    // Colours 0, 1, 3 leave 2 as the first gap. With all ten in use the number of groups decides:
    // 13 groups give 13 mod 10 = 3. Repeats count once, so 5, 5, 5 still leaves 0 free.
    for (const auto& c : cases) {
        Work w;
        for (std::uint32_t color : c.colors) {
            Group g;
            g.id = w.next_id++;
            g.color = color;
            w.groups.push_back(g);
        }
        add_group(w, std::nullopt, "");
        EXPECT_EQ(w.groups.back().color, c.expected) << "after " << c.colors.size() << " groups";
    }
}

TEST(SyncAutoPatterns, FollowsTheGroupListAndLeavesManualPatterns) {
    Work w = new_work();
    // Group 99 does not exist; a manual pattern must keep even such a token, since only automatic
    // patterns are rebuilt.
    Pattern manual{false, {Token::group(2), Token::fixed("x"), Token::group(99)}};
    w.patterns.push_back(manual);
    // add_group brings the automatic pattern up to date by itself; no separate sync call is made
    // here.
    std::uint32_t id = add_group(w, std::string("new"), "a\nb");
    EXPECT_EQ(token_ids(w.patterns[0]), (std::vector<std::uint32_t>{1, 2, 3, id}));
    EXPECT_EQ(w.patterns[1], manual);

    // Changing the list directly goes past add_group, so the pattern is stale until
    // sync_auto_patterns runs.
    w.groups.clear();
    sync_auto_patterns(w);
    EXPECT_TRUE(w.patterns[0].tokens.empty());
    EXPECT_EQ(w.patterns[1], manual);
}

// Lines are cut at LF first and trimmed afterwards, which is why a CR disappears at a line's end
// but stays in the middle. Comparison is by exact bytes: "b" and "B" are two words.
TEST(UniqueWords, SplitsTrimsDropsEmptyAndRepeats) {
    struct Case {
        std::string text;
        Words expected;
    } cases[] = {
        {"a\r\nb\n\n  a \nB\n", {"a", "b", "B"}},
        {"", {}},
        {"\n\n", {}},
        {"x\ry", {"x\ry"}},  // a CR inside a line stays
        {"\xE3\x80\x80\xE3\x80\x80\n", {}},
        {"last line without LF", {"last line without LF"}},
        {"\t서울 \n부산\n서울\r\n", {"서울", "부산"}},
        {"a\r", {"a"}},  // a trailing CR without LF is trimmed as white space
    };
    for (const auto& c : cases) EXPECT_EQ(unique_words(c.text), c.expected) << c.text;
}

// Enough words that the table of words met wraps, probes long runs and is filled to its limit
// (every line new), against a plain ordered reading.
TEST(UniqueWords, KeepsFirstOccurrencesOfManyWordsInOrder) {
    struct Case {
        int lines;
        int distinct;  // line i holds word i % distinct
    } cases[] = {{50'000, 50'000}, {50'000, 7}, {50'000, 1}, {65'537, 32'768}, {3, 2}};
    for (const Case& c : cases) {
        std::string text;
        // Multiplying by 7919 scatters the words instead of listing them in rising order, yet
        // still reaches each one, as 7919 shares no factor with the distinct counts used. Every
        // third line ends in a space and CR LF, so equal words match only after trimming.
        for (int i = 0; i < c.lines; ++i)
            text += "kw " + std::to_string((i * 7919) % c.distinct) + (i % 3 ? "\n" : " \r\n");
        Words expected;
        std::set<std::string> seen;
        for (int i = 0; i < c.lines; ++i) {
            std::string word = "kw " + std::to_string((i * 7919) % c.distinct);
            if (seen.insert(word).second) expected.push_back(word);
        }
        EXPECT_EQ(unique_words(text), expected) << c.lines << " lines, " << c.distinct << " words";
        // The count alone must agree with the list; for 65,537 lines over 32,768 words each word
        // comes twice and the first a third time, giving 32,768.
        EXPECT_EQ(unique_word_count(text), expected.size());
    }
}

TEST(HasKeywords, AgreesWithUniqueWords) {
    const std::string texts[] = {
        "",
        "\n",
        "\r\n\r\n",
        " \t\n\v\f\r",
        "\xC2\x85\xC2\xA0\n\xE1\x9A\x80\xE2\x80\x8A\n\xE2\x80\xA8\xE2\x80\xA9",
        "\xE2\x80\xAF\xE2\x81\x9F\xE3\x80\x80\n",
        "\n\n x\n",
        "x",
        "\r",
        "x\ry",
        "\xE2\x80\x8B",            // U+200B is no space
        "\n \xE3\x80\x80 \n\xC2",  // a stray byte is a keyword
    };
    // has_keywords must answer as the full split would, so a disagreement about what counts as
    // white space shows up here.
    for (const std::string& text : texts)
        EXPECT_EQ(has_keywords(text), !unique_words(text).empty()) << ::testing::PrintToString(text);
}

TEST(GroupWordCounts, CountsKeywordsPlusTheEmptyAlternative) {
    std::vector<Group> groups(4);
    groups[0] = {1, "a", "x\ny\nx", false, 0};
    groups[1] = {2, "b", "", false, 1};
    groups[2] = {3, "c", " \n", true, 2};
    groups[3] = {1, "d", "p\nq\nr", true, 3};  // shares id 1: the later group stands
    auto counts = group_word_counts(groups);
    // Four groups but three ids. For id 1 the later group replaces the earlier: p, q, r and the
    // empty choice of an optional group make 4. Group 3 has no keywords but is optional, so it
    // counts 1, while the required, empty group 2 counts 0.
    EXPECT_EQ(counts.size(), 3u);
    EXPECT_EQ(counts[1], 4u);
    EXPECT_EQ(counts[2], 0u);
    EXPECT_EQ(counts[3], 1u);
}

TEST(FirstEmptyGroup, WalksBlockingTokensInOrderWithRepeats) {
    Work w;
    w.groups = {{1, "full", "k", false, 0},
                {2, "empty", " ", false, 1},
                {3, "optional", "", true, 2},
                {4, "unused", "", false, 3},
                {5, "other", "", false, 4}};
    // A token blocks when its group exists, is required and has no keywords. In the first pattern
    // group 1 has a word, 3 is optional, 99 is missing and "t" is fixed text, so only group 2 is
    // reported. The last pattern reports 5 and then 2 again. Group 4 is empty but named by no
    // pattern, so it is not reported.
    w.patterns = {{false, {Token::group(1), Token::group(3), Token::group(99), Token::fixed("t"), Token::group(2)}},
                  {false, {}},
                  {false, {Token::group(5), Token::group(2)}}};
    // The walk carries the position from call to call; one walk belongs to one pass over one work.
    EmptyGroupWalk walk;
    std::vector<std::string> names;
    while (auto name = first_empty_group(w, walk)) names.push_back(*name);
    EXPECT_EQ(names, (Words{"empty", "other", "empty"}));
    EXPECT_FALSE(first_empty_group(w, walk));  // stays at the end

    // Filling group 2 and making group 5 optional clears both blocks; group 4 is still empty and
    // must not matter.
    Work none = w;
    none.groups[1].text = "k";
    none.groups[4].optional = true;
    EmptyGroupWalk fresh;
    EXPECT_FALSE(first_empty_group(none, fresh));
}

TEST(GroupPermutations, DepthFirstInListOrder) {
    using Orders = std::vector<std::vector<std::uint32_t>>;
    std::vector<std::uint32_t> abc{7, 8, 9};
    EXPECT_EQ(group_permutations(abc), (Orders{{7, 8, 9}, {7, 9, 8}, {8, 7, 9}, {8, 9, 7}, {9, 7, 8}, {9, 8, 7}}));
    std::vector<std::uint32_t> one{5};
    EXPECT_EQ(group_permutations(one), (Orders{{5}}));
    std::vector<std::uint32_t> four{1, 2, 3, 4};
    EXPECT_EQ(group_permutations(four).size(), 24u);
    std::vector<std::uint32_t> five{1, 2, 3, 4, 5};
    auto orders = group_permutations(five);
    EXPECT_EQ(orders.size(), 120u);
    // In this order the last result is the input reversed, so one comparison checks the far end of
    // all 120.
    EXPECT_EQ(orders.back(), (std::vector<std::uint32_t>{5, 4, 3, 2, 1}));
}

TEST(NextTableRow, CutsLinesAndCells) {
    using Rows = std::vector<Words>;
    struct Case {
        std::string text;
        Rows expected;
    } cases[] = {
        {"a\tb\t\r\n\nc", {{"a", "b", ""}, {""}, {"c"}}},
        {"", {}},
        {"x\n", {{"x"}}},
        {"\n", {{""}}},
        {" a \t\r\t", {{" a ", "\r", ""}}},  // no trimming; a CR not before LF stays
        {"\t", {{"", ""}}},
    };
    for (const auto& c : cases) {
        Rows rows;
        // Each call moves pos past the row it returns, and the end of the text gives no row. A
        // blank line is a row with one empty cell, but a final LF does not open another row.
        std::size_t pos = 0;
        while (auto row = next_table_row(c.text, pos)) rows.push_back(*row);
        EXPECT_EQ(rows, c.expected) << c.text;
        EXPECT_FALSE(next_table_row(c.text, pos));
    }
}

TEST(GroupIds, RepeatedIdsAreMadeUniqueLaterGroupsRenumbered) {
    struct Case {
        const char* what;
        std::vector<std::uint32_t> ids;
        std::uint32_t next_id;
        std::vector<std::uint32_t> want;
        std::uint32_t want_next;
    };
    // The first group with an id keeps it and later ones get fresh ids, starting above the largest
    // in use or at next_id when that is higher. For 5, 2, 5, 2 with next_id 1 the repeats become 6
    // and 7, leaving 8.
    const Case cases[] = {
        {"unique ids stay, next_id untouched", {3, 1, 2}, 0, {3, 1, 2}, 0},
        {"two groups share an id", {1, 1}, 2, {1, 2}, 3},
        {"next_id below the largest id", {5, 2, 5, 2}, 1, {5, 2, 6, 7}, 8},
        {"next_id above the largest id is used", {1, 1}, 9, {1, 9}, 10},
        {"fresh ids skip ids in use", {1, 1, 2}, 2, {1, 3, 2}, 4},
        {"the top of the range wraps past 0", {4294967295u, 4294967295u, 1}, 0, {4294967295u, 2, 1}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Work w;
        // The text records the id each group started with, so the groups can still be told apart
        // by place once ids have changed.
        for (const std::uint32_t id : c.ids) w.groups.push_back(Group{id, "g", "k" + std::to_string(id), false, 0});
        // The automatic pattern starts empty although groups exist: it stays empty if the call
        // changes nothing and fills only if the patterns are synced.
        w.patterns = {Pattern{false, {Token::group(c.ids.front()), Token::fixed("x")}}, Pattern{true, {}}};
        w.next_id = c.next_id;
        const std::vector<Token> hand_made = w.patterns.front().tokens;
        const bool unique = c.ids == c.want;
        make_group_ids_unique(w);
        std::vector<std::uint32_t> ids;
        for (const Group& g : w.groups) ids.push_back(g.id);
        EXPECT_EQ(ids, c.want);
        EXPECT_EQ(w.next_id, c.want_next);
        // Hand-made patterns keep naming the first group; the group texts stay where they were.
        EXPECT_EQ(w.patterns.front().tokens, hand_made);
        for (std::size_t i = 0; i < c.ids.size(); ++i) EXPECT_EQ(w.groups[i].text, "k" + std::to_string(c.ids[i]));
        if (unique) EXPECT_TRUE(w.patterns.back().tokens.empty());  // nothing touched at all
        else EXPECT_EQ(token_ids(w.patterns.back()), c.want);       // the automatic pattern lists every group
    }
}

}  // namespace
}  // namespace tvl
