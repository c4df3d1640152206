#include "core/work_edits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/work_rules.h"

namespace tvl {
namespace {

Work work_with(std::vector<std::string> texts) {
    Work work = new_work();
    work.groups.clear();
    for (std::string& text : texts) add_group(work, std::nullopt, std::move(text));
    return work;
}

// Each row: the text, an edit, the text after it. Places past the end are clamped.
TEST(WorkEdits, AnEditReplacesItsBytesClampedToTheText) {
    struct Case {
        std::string text;
        std::size_t position, removed;
        std::string inserted, after;
    };
    const std::vector<Case> cases = {
        {"abc", 3, 0, "d", "abcd"},     {"abc", 0, 0, "x", "xabc"}, {"abc", 1, 1, "", "ac"},
        {"abc", 1, 1, "BB", "aBBc"},    {"abc", 2, 99, "!", "ab!"}, {"abc", 99, 5, "!", "abc!"},
        {"서울\nb", 3, 3, "", "서\nb"}, {"", 0, 0, "강남", "강남"}, {"abc", 0, 3, "", ""},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        apply_text_edit(text, c.position, c.removed, c.inserted);
        EXPECT_EQ(text, c.after) << c.text << " @" << c.position << " -" << c.removed << " +" << c.inserted;
    }
}

TEST(WorkEdits, EditsApplyInOrderToTheirGroupsAndAMissingGroupIsSkipped) {
    Work work = work_with({"a\nb", "x"});
    apply_typed_edits(work, {{0, 3, 0, "c"}, {1, 0, 1, "y"}, {7, 0, 0, "lost"}, {0, 0, 1, "A"}});
    EXPECT_EQ(work.groups[0].text, "A\nbc");
    EXPECT_EQ(work.groups[1].text, "y");
}

// A big text given room takes thousands of keys, anywhere in it, where it is: none of them moves
// the whole text to a new buffer. A paste past the room moves it once and leaves room again.
TEST(WorkEdits, ABigTextWithRoomTakesKeysInPlace) {
    Work work = work_with({std::string(1'000'000, 'k'), "small"});
    give_typing_room(work);
    std::string& text = work.groups[0].text;
    const char* buffer = text.data();
    for (std::size_t key = 0; key < 3'000; ++key) {
        const std::size_t place = key % 3 == 0 ? 0 : key % 3 == 1 ? text.size() / 2 : text.size();
        apply_text_edit(text, place, 0, "x");
        ASSERT_EQ(text.data(), buffer) << "moved on key " << key;
    }
    EXPECT_EQ(text.size(), 1'003'000u);

    apply_text_edit(text, text.size(), 0, std::string(6'000'000, 'p'));
    buffer = text.data();
    for (std::size_t key = 0; key < 20'000; ++key) apply_typed_edits(work, {{0, text.size(), 0, "y"}});
    EXPECT_EQ(text.data(), buffer);
    EXPECT_EQ(text.size(), 7'023'000u);
    EXPECT_EQ(work.groups[1].text, "small");
}

TEST(WorkEdits, AReplicaSharesAWholeWorkUntilEditsComeAndNeverEditsTheGivenOne) {
    WorkReplica replica;
    EXPECT_EQ(replica.update(nullptr, {{0, 0, 0, "lost"}}), nullptr);

    auto given = std::make_shared<const Work>(work_with({"a", "b"}));
    EXPECT_EQ(replica.update(given, {}), given.get());
    const Work* edited = replica.update(nullptr, {{0, 1, 0, "1"}});
    ASSERT_NE(edited, nullptr);
    EXPECT_NE(edited, given.get());
    edited = replica.update(nullptr, {{1, 0, 0, "2"}, {0, 0, 0, "0"}});
    EXPECT_EQ(edited->groups[0].text, "0a1");
    EXPECT_EQ(edited->groups[1].text, "2b");
    EXPECT_EQ(*given, work_with({"a", "b"}));

    // A whole work given with edits: the edits apply to it, and what was held before is gone.
    auto next = std::make_shared<const Work>(work_with({"z"}));
    edited = replica.update(next, {{0, 1, 0, "!"}});
    EXPECT_EQ(edited->groups.size(), 1u);
    EXPECT_EQ(edited->groups[0].text, "z!");
    EXPECT_EQ(next->groups[0].text, "z");

    replica.reset();
    EXPECT_EQ(replica.current(), nullptr);
    EXPECT_EQ(replica.update(nullptr, {{0, 0, 0, "x"}}), nullptr);
}

}  // namespace
}  // namespace tvl
