// The engine against the plain reference on many random works: optional and empty groups, fixed
// texts, deleted groups, every separator, length and word filters, excluded keywords, search,
// de-duplication and sorting, at sizes on both sides of the parallel de-duplication threshold and
// of the task size.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/engine.h"
#include "core/work_rules.h"
#include "tests/core/reference_engine.h"

namespace tvl {
namespace {

// A small alphabet so that keywords repeat and the word filters hit.
const std::vector<std::string> pieces = {"a",   "b",  "ab", "서울", "부산", "가",          "B",
                                         "x y", "10", "9",  "é",    " ",    "\xE3\x80\x80"};

struct Random {
    std::mt19937_64 rng;
    explicit Random(std::uint64_t seed) : rng(seed) {}
    std::size_t below(std::size_t n) { return n == 0 ? 0 : rng() % n; }
    bool chance(int percent) { return below(100) < static_cast<std::size_t>(percent); }
    std::string word(std::size_t max_pieces = 3) {
        std::string w;
        for (std::size_t i = 0, n = 1 + below(max_pieces); i < n; ++i) w += pieces[below(pieces.size())];
        return w;
    }
    // A group text of `lines` lines, with blank lines, padding, CR LF and repeats.
    std::string group_text(std::size_t lines, bool distinct) {
        std::string text;
        for (std::size_t i = 0; i < lines; ++i) {
            if (chance(5)) text += "  \n";
            if (chance(10)) text += " ";
            text += distinct ? word(2) + "#" + std::to_string(i) : word();
            text += chance(10) ? "\r\n" : "\n";
        }
        return text;
    }
};

Work random_work(Random& r, std::size_t lines_per_group) {
    Work w;
    const std::size_t groups = 1 + r.below(4);
    for (std::size_t g = 0; g < groups; ++g) {
        const bool empty = r.chance(10);
        add_group(
            w, std::nullopt,
            empty ? (r.chance(50) ? " \n" : "") : r.group_text(1 + r.below(lines_per_group), lines_per_group > 20));
        w.groups.back().optional = r.chance(30);
    }
    w.patterns.clear();
    const std::size_t patterns = 1 + r.below(4);
    for (std::size_t p = 0; p < patterns; ++p) {
        Pattern pattern;
        pattern.auto_ = false;
        for (std::size_t t = 0, n = r.below(5); t < n; ++t) {
            const std::size_t kind = r.below(10);
            if (kind < 6) pattern.tokens.push_back(Token::group(w.groups[r.below(w.groups.size())].id));
            else if (kind < 8) pattern.tokens.push_back(Token::fixed(r.chance(20) ? "" : r.word(1)));
            else pattern.tokens.push_back(Token::group(1000 + static_cast<std::uint32_t>(r.below(3))));  // deleted
        }
        w.patterns.push_back(pattern);
    }
    Options& o = w.options;
    o.separator = static_cast<std::uint32_t>(r.below(7));
    o.custom_separator = r.chance(50) ? " / " : "";
    o.prefix = r.chance(30) ? r.word(1) : "";
    o.suffix = r.chance(30) ? r.word(1) : "";
    o.dedup = r.chance(70);
    o.sort = r.chance(50);
    o.min_len = r.chance(25) ? static_cast<std::uint32_t>(r.below(8)) : 0;
    o.max_len = r.chance(25) ? static_cast<std::uint32_t>(r.below(14)) : 0;
    o.include = r.chance(20) ? r.word(1) + "," + r.word(1) : "";
    o.exclude = r.chance(20) ? r.word(1) + "\n" : "";
    return w;
}

void expect_same(const CombineRequest& request, const std::string& what) {
    const reference::Result expected = reference::combine(request);
    std::atomic<std::uint64_t> latest{request.generation};
    const auto got = generate_combinations(request, latest);
    ASSERT_TRUE(got.has_value()) << what;
    ASSERT_EQ(got->total, expected.total) << what;
    ASSERT_EQ(got->too_many, expected.too_many) << what;
    EXPECT_FALSE(got->too_large) << what;
    EXPECT_EQ(got->filtered, expected.filtered) << what;
    EXPECT_EQ(got->excluded, expected.excluded) << what;
    EXPECT_EQ(got->duplicates, expected.duplicates) << what;
    EXPECT_EQ(got->search_hidden, expected.search_hidden) << what;
    ASSERT_EQ(got->rows.size(), expected.keywords.size()) << what;
    std::size_t text_bytes = 0;
    for (std::size_t i = 0; i < got->rows.size(); ++i) {
        const auto& want = expected.keywords[i];
        const ResultRow& row = got->rows[i];
        ASSERT_EQ(keyword_at(*got, i), want.text) << what << " row " << i;
        ASSERT_EQ(row.chars, std::min<std::uint64_t>(want.chars, 65'535)) << what << " row " << i;
        ASSERT_EQ(row.pattern, want.pattern) << what << " row " << i;
        text_bytes += row.len;
    }
    // Nothing but the kept keywords is in the text, also after de-duplication removed some.
    EXPECT_EQ(got->text.size(), text_bytes) << what;
}

TEST(EngineDifferential, SmallRandomWorks) {
    for (std::uint64_t seed = 1; seed <= 400; ++seed) {
        Random r(seed);
        Work w = random_work(r, 6);
        // Some excluded keywords and a search text taken from what the work really makes.
        CombineRequest probe = build_combine_request(w, 1, "");
        probe.dedup = probe.sort = false;
        const reference::Result plain = reference::combine(probe);
        for (std::size_t i = 0; i < plain.keywords.size() && i < 40; ++i)
            if (r.chance(15)) w.excluded.push_back(plain.keywords[i].text);
        if (r.chance(10)) w.excluded.push_back("not made");
        std::string search = r.chance(20) ? " " + r.word(1) + "\t" : "";
        if (r.chance(5)) search = "  ";
        expect_same(build_combine_request(w, seed, search), "seed " + std::to_string(seed));
    }
}

TEST(EngineDifferential, LargeRandomWorksAroundTheThresholds) {
    // Two patterns [B, A] and [C, A], where C repeats half of B's words, so half of the second
    // pattern repeats the first. Combinations: a * (b + c), straddling 32,768 (one task) and
    // 50,000 (sharded de-duplication) in total and in kept rows; the last one in several pieces
    // of 65,536 rows for the parallel compaction after de-duplication.
    struct Size {
        std::size_t a, b, c;
    } sizes[] = {{100, 150, 100}, {100, 250, 150}, {200, 150, 150}, {200, 200, 160}, {300, 200, 200}, {500, 300, 300}};
    std::uint64_t seed = 1000;
    for (const Size& size : sizes) {
        for (bool dedup : {false, true}) {
            Random r(++seed);
            Work w;
            std::string a, b, c;
            for (std::size_t i = 0; i < size.a; ++i) a += r.word(2) + std::to_string(i) + "\n";
            std::vector<std::string> b_words;
            for (std::size_t i = 0; i < size.b; ++i) b_words.push_back(r.word(2) + "b" + std::to_string(i));
            for (const auto& word : b_words) b += word + "\n";
            for (std::size_t i = 0; i < size.c; ++i)
                c += (i % 2 == 0 && i / 2 < b_words.size() ? b_words[i / 2] : "c" + std::to_string(i)) + "\n";
            add_group(w, std::nullopt, a);
            add_group(w, std::nullopt, b);
            add_group(w, std::nullopt, c);
            w.groups[0].optional = r.chance(50);
            w.options.dedup = dedup;
            w.options.sort = r.chance(70);
            w.options.separator = static_cast<std::uint32_t>(r.below(6));
            w.patterns = {{false, {Token::group(2), Token::fixed("·"), Token::group(1)}},
                          {false, {Token::group(3), Token::fixed("·"), Token::group(1)}}};
            if (r.chance(30)) w.options.max_len = 14;
            if (r.chance(30)) w.options.exclude = r.word(1);
            expect_same(build_combine_request(w, 1, ""),
                        "size " + std::to_string(size.a * (size.b + size.c)) + (dedup ? " dedup" : ""));
        }
    }
}

TEST(EngineDifferential, KeywordsSharingALongFixedTextSortAsTheReferenceDoes) {
    // A long fixed text every keyword begins with, as a prompt template would be: as the prefix,
    // as the first token of every pattern, and a different one in each pattern, so that the
    // shared run starts after the first bytes of a part of the keywords.
    const std::string lead_a = "광고 문구를 써 주세요: " + std::string(280, 'a');
    const std::string lead_b = "광고 문구를 써 주세요: " + std::string(280, 'b');
    struct Shape {
        const char* what;
        std::string prefix, first_a, first_b;
    } shapes[] = {{"prefix", lead_a, "", ""},
                  {"same first token", "", lead_a, lead_a},
                  {"a first token each", "", lead_a, lead_b}};
    std::uint64_t seed = 2000;
    for (const Shape& shape : shapes) {
        for (bool dedup : {false, true}) {
            Random r(++seed);
            Work w;
            std::string a, b;
            for (std::size_t i = 0; i < 400; ++i) a += r.word(2) + std::to_string(i % 300) + "\n";
            for (std::size_t i = 0; i < 250; ++i) b += r.word(2) + "b" + std::to_string(i) + "\n";
            add_group(w, std::nullopt, a);
            add_group(w, std::nullopt, b);
            w.options.prefix = shape.prefix;
            w.options.dedup = dedup;
            w.options.sort = true;
            auto pattern = [](const std::string& first, std::vector<Token> tokens) {
                if (!first.empty()) tokens.insert(tokens.begin(), Token::fixed(first));
                return Pattern{false, std::move(tokens)};
            };
            w.patterns = {pattern(shape.first_a, {Token::group(1), Token::group(2)}),
                          pattern(shape.first_b, {Token::group(2), Token::group(1)})};
            expect_same(build_combine_request(w, 1, ""), std::string(shape.what) + (dedup ? " dedup" : ""));
        }
    }
}

}  // namespace
}  // namespace tvl
