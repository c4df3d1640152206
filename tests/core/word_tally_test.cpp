#include "core/word_tally.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/work_edits.h"
#include "core/work_rules.h"

namespace tvl {
namespace {

// Tells one tally of each group of the edited work about every edit, as the combine thread does.
struct TallyWatch final : WorkReplica::EditWatch {
    std::vector<WordTally>& tallies;
    explicit TallyWatch(std::vector<WordTally>& t) : tallies(t) {}
    void before(std::size_t group, std::string_view text, std::size_t position, std::size_t removed) override {
        tallies[group].before(text, position, removed);
    }
    void after(std::size_t group, std::string_view text, std::size_t position, std::size_t inserted) override {
        tallies[group].after(text, position, inserted);
    }
};

// Pieces that make the cases that matter: repeats, blank and white-space-only lines, CR LF, a
// wide white space (U+3000) around words and alone, and Korean words.
std::string random_piece(std::mt19937& random) {
    static const std::vector<std::string> pieces = {
        "a", "b", "ab", " ", "\n", "\n", "\r\n", "\t", "\xE3\x80\x80", "서울", "맛집", "a\n", "\n\n"};
    return pieces[random() % pieces.size()];
}

std::string random_text(std::mt19937& random, int pieces) {
    std::string text;
    for (int i = 0; i < pieces; ++i) text += random_piece(random);
    return text;
}

// Random edits anywhere, cutting lines, words and even UTF-8 sequences, some past the text's end
// (clamped): after each, the tally must count what counting the whole text again counts.
TEST(WordTally, CountsWhatACountOfTheWholeTextCountsAfterEveryEdit) {
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        Work work = new_work();
        work.groups.resize(1);
        work.groups[0].text = random_text(random, static_cast<int>(random() % 40));
        std::vector<WordTally> tallies{WordTally(work.groups[0].text)};
        ASSERT_EQ(tallies[0].distinct(), unique_word_count(work.groups[0].text));
        WorkReplica replica;
        replica.update(std::make_shared<const Work>(work), {});
        TallyWatch watch(tallies);
        for (int step = 0; step < 30; ++step) {
            const std::string& text = replica.current()->groups[0].text;
            const std::size_t position = random() % (text.size() + 3);
            const std::size_t removed = random() % 4 == 0 ? random() % (text.size() + 2) : random() % 3;
            std::vector<TypedEdit> edits;
            for (int n = 0; n < 1 + static_cast<int>(random() % 2); ++n)
                edits.push_back({0, position, removed, random_text(random, static_cast<int>(random() % 4))});
            const Work* edited = replica.update(nullptr, edits, watch);
            ASSERT_EQ(tallies[0].distinct(), unique_word_count(edited->groups[0].text))
                << "round " << round << " step " << step << " text [" << edited->groups[0].text << "]";
        }
    }
}

// Keys typed at the end of a big text and taken back, each leaving a copy of the last line behind:
// the copies are dropped as they pile up, and the count stays true all along.
TEST(WordTally, KeysAtTheEndOfABigTextKeepItsMemoryBounded) {
    std::string text;
    for (int i = 0; i < 20'000; ++i) text += "a long keyword of sixty bytes or so, number " + std::to_string(i) + "\n";
    text += "last";
    WordTally tally(text);
    const std::size_t held = tally.held_bytes();
    for (int key = 0; key < 60'000; ++key) {
        const bool add = key % 2 == 0;
        const std::size_t at = add ? text.size() : text.size() - 1;
        tally.before(text, at, add ? 0 : 1);
        apply_text_edit(text, at, add ? 0 : 1, add ? "x" : "");
        tally.after(text, at, add ? 1 : 0);
        if (key % 5'000 == 0) {
            ASSERT_EQ(tally.distinct(), unique_word_count(text));
        }
    }
    EXPECT_EQ(tally.distinct(), 20'001u);
    EXPECT_LT(tally.held_bytes(), 2 * held + (4u << 20));
}

// Every keyword taken out and put back again, in a table grown and shrunk by whole pastes.
TEST(WordTally, AWholeTextTakenOutAndPutBack) {
    std::string text;
    for (int i = 0; i < 5'000; ++i) text += "k" + std::to_string(i % 3'000) + "\n";
    WordTally tally(text);
    EXPECT_EQ(tally.distinct(), 3'000u);
    const std::string all = text;
    tally.before(text, 0, text.size());
    text.clear();
    tally.after(text, 0, 0);
    EXPECT_EQ(tally.distinct(), 0u);
    tally.before(text, 0, 0);
    text = all;
    tally.after(text, 0, text.size());
    EXPECT_EQ(tally.distinct(), 3'000u);
}

}  // namespace
}  // namespace tvl
