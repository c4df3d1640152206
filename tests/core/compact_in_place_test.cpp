#include "core/compact_in_place.h"

#include <gtest/gtest.h>
#include <tbb/task_arena.h>

#include <atomic>
#include <functional>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace tvl {
namespace {

// Compacts 0..n-1 in place, keeping the values `keep` says, in pieces of `piece` values; each
// piece moves its kept values front first, as the callers do.
std::vector<int> compact(std::size_t n, std::size_t piece, const std::vector<bool>& keep) {
    std::vector<int> values(n);
    std::iota(values.begin(), values.end(), 0);
    std::vector<CompactPiece> pieces;
    std::size_t to = 0;
    for (std::size_t from = 0; from < n; from += piece) {
        const std::size_t span = std::min(piece, n - from);
        std::size_t kept = 0;
        for (std::size_t i = from; i < from + span; ++i) kept += keep[i];
        pieces.push_back(CompactPiece{from, span, to, kept});
        to += kept;
    }
    std::atomic<int> runs{0};
    const bool done = compact_in_place(
        std::span<const CompactPiece>(pieces),
        [&](std::size_t p) {
            ++runs;
            std::size_t w = pieces[p].to;
            for (std::size_t i = pieces[p].from; i < pieces[p].from + pieces[p].span; ++i)
                if (keep[i]) values[w++] = values[i];
        },
        [] { return false; });
    EXPECT_TRUE(done);
    EXPECT_EQ(runs.load(), static_cast<int>(pieces.size()));  // every piece exactly once
    values.resize(to);
    return values;
}

TEST(CompactInPlace, KeepsExactlyTheKeptValuesInOrder) {
    // Gaps at the front only (every piece moves far), at the back only, everywhere, in runs
    // longer than a piece, and none at all; pieces of one value up to more than all of them.
    struct Case {
        std::string name;
        std::function<bool(std::size_t i, std::mt19937&)> keep;
    } cases[] = {
        {"all kept", [](std::size_t, std::mt19937&) { return true; }},
        {"none kept", [](std::size_t, std::mt19937&) { return false; }},
        {"front half gone", [](std::size_t i, std::mt19937&) { return i >= 2'000; }},
        {"back half gone", [](std::size_t i, std::mt19937&) { return i < 2'000; }},
        {"every other", [](std::size_t i, std::mt19937&) { return i % 2 == 0; }},
        {"runs of 700", [](std::size_t i, std::mt19937&) { return (i / 700) % 3 != 1; }},
        {"random quarter gone", [](std::size_t, std::mt19937& rng) { return rng() % 4 != 0; }},
        {"random nine tenths gone", [](std::size_t, std::mt19937& rng) { return rng() % 10 == 0; }},
    };
    constexpr std::size_t n = 4'000;
    for (const Case& c : cases)
        for (std::size_t piece : {1u, 7u, 64u, 1'000u, 5'000u}) {
            std::mt19937 rng(static_cast<unsigned>(piece));
            std::vector<bool> keep(n);
            std::vector<int> expected;
            for (std::size_t i = 0; i < n; ++i)
                if ((keep[i] = c.keep(i, rng))) expected.push_back(static_cast<int>(i));
            EXPECT_EQ(compact(n, piece, keep), expected) << c.name << ", pieces of " << piece;
        }
}

TEST(CompactInPlace, StopsBetweenRoundsWhenStale) {
    // Every piece but the first must wait for the one before it: one round per piece.
    std::vector<CompactPiece> pieces;
    for (std::size_t p = 0; p < 8; ++p) pieces.push_back(CompactPiece{100 * p, 100, 50 * p, 50});
    int runs = 0, asked = 0;
    EXPECT_FALSE(compact_in_place(
        std::span<const CompactPiece>(pieces), [&](std::size_t) { ++runs; }, [&] { return ++asked > 2; }));
    EXPECT_LT(runs, 8);
}

TEST(CompactInPlace, StopsWithinARoundWhenStale) {
    // Nothing to close: every piece runs in the first round, which may be most of a large buffer.
    // Once a newer request is seen, only the pieces already under way finish.
    std::vector<CompactPiece> pieces;
    for (std::size_t p = 0; p < 10'000; ++p) pieces.push_back(CompactPiece{p, 1, p, 1});
    std::atomic<bool> stale{false};
    std::atomic<int> runs{0};
    EXPECT_FALSE(compact_in_place(
        std::span<const CompactPiece>(pieces),
        [&](std::size_t) {
            ++runs;
            stale = true;
        },
        [&] { return stale.load(); }));
    // At most one piece per thread can have started before the first one raised the flag.
    EXPECT_LE(runs.load(), tbb::this_task_arena::max_concurrency());
}

}  // namespace
}  // namespace tvl
