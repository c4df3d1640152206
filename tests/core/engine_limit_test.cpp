// The engine at its limit of 10,000,000 combinations. Seconds of work: labelled slow.
#include <gtest/gtest.h>

#include <string>

#include "core/dedup_sort.h"
#include "core/engine.h"

namespace tvl {
namespace {

TEST(EngineLimit, ExactlyTenMillionAreMadeDeduplicatedAndSorted) {
    // With an empty separator the w keeps every join unambiguous: 12 and w3 give 12w3, which no
    // other pair of words gives, so the only duplicates are the planned repeats.
    WordList thousand, five_thousand;
    for (int i = 0; i < 1000; ++i) thousand.push_back("w" + std::to_string(i));
    for (int i = 0; i < 5000; ++i) five_thousand.push_back(std::to_string(i % 2500));  // each word twice
    auto a = std::make_shared<const WordList>(thousand);
    auto b = std::make_shared<const WordList>(five_thousand);
    CombineRequest r;
    // Each pattern makes 5,000 * 1,000 combinations, so the two reach the limit exactly. Every
    // keyword arises four times, twice per pattern, which leaves 2,500 * 1,000 rows.
    r.patterns = {{b, a}, {b, a}};
    r.separator = "";
    r.dedup = true;
    r.sort = true;
    r.generation = 1;
    std::atomic<std::uint64_t> latest{1};
    auto res = generate_combinations(r, latest);
    ASSERT_TRUE(res.has_value());
    EXPECT_FALSE(res->too_many);
    EXPECT_EQ(res->total, 10'000'000u);
    EXPECT_EQ(res->rows.size(), 2'500'000u);
    EXPECT_EQ(res->duplicates, 7'500'000u);
    for (std::size_t i = 0; i + 1 < res->rows.size(); ++i)
        ASSERT_TRUE(compare_rows(res->text, res->rows[i], res->rows[i + 1])) << "at row " << i;
    for (const ResultRow& row : res->rows) ASSERT_EQ(row.pattern, 0);  // first occurrences survive

    // One single-word pattern adds one combination. Passing the limit still yields a result, with
    // too_many set, not an empty optional.
    r.patterns.push_back({std::make_shared<const WordList>(WordList{"one more"})});
    auto refused = generate_combinations(r, latest);
    ASSERT_TRUE(refused.has_value());
    EXPECT_TRUE(refused->too_many);
    EXPECT_EQ(refused->total, 10'000'001u);
}

}  // namespace
}  // namespace tvl
