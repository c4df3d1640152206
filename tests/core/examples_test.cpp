/*
 * Checks the built-in examples as data, then as works, then as finished keyword lists. The table
 * tests compare names, subtitles, words and optional flags across the four languages. The later
 * tests pass an example through work_from_example, and the last three also run the engine through
 * the combine helper and look at the rows. Tests that switch the current language use the fixture,
 * because that setting is shared by the whole process.
 */
#include "core/examples.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "core/combine_request.h"
#include "core/engine.h"
#include "core/work_rules.h"

namespace tvl {
namespace {

constexpr std::array<Language, 4> all_languages = {Language::korean, Language::english, Language::japanese,
                                                   Language::chinese};

// Resets the language on both sides of a test, so a test that switches it cannot change what the
// next one sees.
class ExamplesTest : public ::testing::Test {
protected:
    void SetUp() override { set_current_language(Language::korean); }
    void TearDown() override { set_current_language(Language::korean); }
};

// Multiplies the word counts of the groups in the first pattern. An optional group counts one
// extra choice for being left out, so 8, 5 and 5 optional words give 8 x 5 x 6 = 240. A missing
// pattern throws through at().
std::uint64_t combination_count(const Work& work) {
    const auto counts = group_word_counts(work.groups);
    std::uint64_t total = 1;
    for (const Token& token : work.patterns.at(0).tokens) total *= counts.at(token.group_id);
    return total;
}

TEST(Examples, EveryLanguageHasFourWellFormedExamples) {
    for (const Language lang : all_languages) {
        const auto examples = examples_of(lang);
        std::set<std::string_view> names;
        for (std::size_t i = 0; i < examples.size(); ++i) {
            const Example& ex = examples[i];
            SCOPED_TRACE(std::string(ex.name));
            // insert reports false for a repeat, so two examples of one language cannot share a
            // name.
            EXPECT_TRUE(names.insert(ex.name).second);
            // Separator 0 puts a space between words and 1 joins them directly, as the combined
            // rows further down show.
            EXPECT_EQ(ex.separator, lang == Language::chinese ? 1u : 0u);
            std::string subtitle;
            for (const ExampleGroup& g : ex.groups) {
                if (!subtitle.empty()) subtitle += " × ";
                subtitle += g.name;
                EXPECT_FALSE(g.words.empty());
                // A trailing newline would raise the line count below without adding a word:
                // "a\nb\n" counts as three lines.
                EXPECT_NE(g.words.back(), '\n');
                EXPECT_EQ(unique_word_count(g.words), unique_words(g.words).size());
                // Every line is a distinct, trimmed keyword, so nothing is lost when it is combined.
                std::size_t lines = 1;
                for (char c : g.words) lines += c == '\n';
                EXPECT_EQ(unique_words(g.words).size(), lines);
            }
            // The stored subtitle must equal the group names joined in order, so renaming a group
            // means changing the subtitle too.
            EXPECT_EQ(ex.subtitle, subtitle);
            // The same plan in every language: the same group is optional.
            for (std::size_t g = 0; g < 3; ++g) {
                EXPECT_EQ(ex.groups[g].optional, examples_of(Language::korean)[i].groups[g].optional);
            }
        }
    }
    EXPECT_TRUE(EXAMPLES[0][0].groups[2].optional);
    EXPECT_EQ(EXAMPLES[0][0].name, "검색광고 틈새 키워드");
    EXPECT_EQ(EXAMPLES[0][0].subtitle, "지역 × 서비스 × 수식어");
    EXPECT_EQ(EXAMPLES[3][2].groups[0].name, "对象");
}

TEST_F(ExamplesTest, PickingFollowsTheCurrentLanguageAndIgnoresBadIndexes) {
    set_current_language(Language::japanese);
    ASSERT_NE(find_example(3), nullptr);
    EXPECT_EQ(find_example(3)->name, "AIプロンプトのバリエーション");
    // Index 4 is the first one past the end, and -1 becomes the largest size_t. Both must give
    // null.
    EXPECT_EQ(find_example(4), nullptr);
    EXPECT_EQ(find_example(static_cast<std::size_t>(-1)), nullptr);
    // Comparing data pointers proves that an unknown language gets the Korean array itself, not an
    // equal copy.
    EXPECT_EQ(examples_of(static_cast<Language>(9)).data(), examples_of(Language::korean).data());
}

TEST_F(ExamplesTest, WorkFromExampleBuildsAFreshWork) {
    // The name is the example's own, whatever the current language.
    set_current_language(Language::english);
    const Example& ex = EXAMPLES[0][0];
    const Work work = work_from_example(ex);

    EXPECT_EQ(work.version, 4u);
    EXPECT_EQ(work.name, "검색광고 틈새 키워드");
    // This has to stop the test on failure, because the loop below indexes three groups.
    ASSERT_EQ(work.groups.size(), 3u);
    for (std::uint32_t i = 0; i < 3; ++i) {
        // Ids start at 1 while colors start at 0, which is why next_id is 4 after three groups.
        EXPECT_EQ(work.groups[i].id, i + 1);
        EXPECT_EQ(work.groups[i].color, i);
        EXPECT_EQ(work.groups[i].name, ex.groups[i].name);
        EXPECT_EQ(work.groups[i].text, ex.groups[i].words);
        EXPECT_EQ(work.groups[i].optional, ex.groups[i].optional);
    }
    EXPECT_EQ(work.next_id, 4u);
    ASSERT_EQ(work.patterns.size(), 1u);
    EXPECT_TRUE(work.patterns[0].auto_);
    EXPECT_EQ(work.patterns[0].tokens, (std::vector<Token>{Token::group(1), Token::group(2), Token::group(3)}));
    EXPECT_TRUE(work.excluded.empty());

    // Comparing the whole struct also catches a change in an option that is not set here, since
    // those must keep their defaults.
    Options expected;
    expected.separator = 0;
    expected.dedup = true;
    EXPECT_EQ(work.options, expected);

    // 8 regions x 5 services x (5 modifiers + none).
    EXPECT_EQ(combination_count(work), 240u);
}

TEST(Examples, EveryExampleGivesAThreeGroupWorkWithoutFilters) {
    for (const Language lang : all_languages) {
        for (const Example& ex : examples_of(lang)) {
            SCOPED_TRACE(std::string(ex.name));
            const Work work = work_from_example(ex);
            ASSERT_EQ(work.groups.size(), 3u);
            EXPECT_EQ(work.options.separator, ex.separator);
            EXPECT_FALSE(work.options.sort);
            EXPECT_TRUE(work.options.dedup);
            EXPECT_EQ(work.options.min_len, 0u);
            EXPECT_EQ(work.options.max_len, 0u);
            EXPECT_TRUE(work.options.prefix.empty() && work.options.suffix.empty());
            EXPECT_TRUE(work.options.include.empty() && work.options.exclude.empty());
            EXPECT_GT(combination_count(work), 0u);
        }
    }
}

// Runs the engine on a work. A failed run is recorded as a test failure and gives an empty result,
// so the caller never dereferences a missing one.
CombineResult combine(const Work& work) {
    const std::atomic<std::uint64_t> latest{1};
    auto result = generate_combinations(build_combine_request(work, 1, ""), latest);
    EXPECT_TRUE(result.has_value());
    return result ? std::move(*result) : CombineResult{};
}

TEST(Examples, FirstKoreanExampleListsEachBlockWithoutTheModifierFirst) {
    const CombineResult result = combine(work_from_example(EXAMPLES[0][0]));
    ASSERT_EQ(result.rows.size(), 240u);
    EXPECT_EQ(keyword_at(result, 0), "서울 인테리어");
    EXPECT_EQ(keyword_at(result, 1), "서울 인테리어 업체");
    EXPECT_EQ(keyword_at(result, 239), "울산 주방 인테리어 잘하는 곳");
    // 8 regions x 5 services blocks of six: the bare pair, then its five modifiers.
    const std::set<std::string_view> bare_modifiers = {"업체", "추천", "비용", "견적", "잘하는 곳"};
    std::size_t bare = 0;
    for (std::size_t i = 0; i < result.rows.size(); ++i) {
        const std::string_view kw = keyword_at(result, i);
        const bool has_modifier = std::any_of(bare_modifiers.begin(), bare_modifiers.end(), [&](std::string_view m) {
            // The size test comes first so that the index of the character before the modifier
            // cannot wrap below zero. Requiring a space there means the modifier must stand as its
            // own word.
            return kw.size() > m.size() && kw.substr(kw.size() - m.size()) == m && kw[kw.size() - m.size() - 1] == ' ';
        });
        // The last group changes fastest and its empty choice comes first, so rows 0, 6, 12 and so
        // on up to 234 carry no modifier.
        EXPECT_EQ(!has_modifier, i % 6 == 0) << kw;
        bare += !has_modifier;
    }
    EXPECT_EQ(bare, 40u);
}

TEST(Examples, ChineseExamplesJoinWordsWithoutSpaces) {
    const CombineResult result = combine(work_from_example(EXAMPLES[3][0]));
    ASSERT_GE(result.rows.size(), 2u);
    EXPECT_EQ(keyword_at(result, 0), "北京装修");
    EXPECT_EQ(keyword_at(result, 1), "北京装修公司");
}

// The example picker shows the first two keywords of each example as its preview.
TEST(Examples, EveryExampleCombinesIntoAPreview) {
    for (const Language lang : all_languages) {
        for (const Example& ex : examples_of(lang)) {
            SCOPED_TRACE(std::string(ex.name));
            const CombineResult result = combine(work_from_example(ex));
            EXPECT_FALSE(result.too_many);
            // Deduplication is on in these works, so a full row count together with zero
            // duplicates shows that no two choices give the same keyword.
            EXPECT_EQ(result.rows.size(), combination_count(work_from_example(ex)));
            EXPECT_EQ(result.duplicates, 0u);
        }
    }
}

}  // namespace
}  // namespace tvl
