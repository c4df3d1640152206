// The two optional phases after the join: removing repeated keywords (first occurrence kept,
// order kept) and sorting A-Z by UTF-8 bytes, a shorter keyword first on a tie. Both move rows
// only; the text buffer is never rewritten. Large inputs run on the TBB pool.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/result_row.h"

namespace tvl {

// At and above this many rows de-duplication splits the rows into 64 shards searched in parallel.
inline constexpr std::size_t parallel_dedup_threshold = 50'000;

// Removes every row whose keyword equals an earlier row's. Returns false when `stop` reports the
// request stale part-way: the rows are then in an unspecified order, and with `back_to_back`
// their lengths are spoiled too. `back_to_back` promises that each row's keyword starts where the
// previous one's ends (as the join writes them), which lets large inputs use less scratch.
bool dedup_rows(std::string_view text, std::vector<ResultRow>& rows, const StopCheck& stop = {},
                bool back_to_back = false);

// The multiply-rotate hash of a keyword's bytes (8-byte little-endian groups, then single bytes).
std::uint64_t keyword_hash(std::string_view keyword);

// De-duplication past the threshold searches the shards apart from each other, so equal keywords
// must always land in one shard, and realistic keywords should spread evenly over all of them.
inline constexpr unsigned dedup_shard_count = 64;

// The shard 0..63 of a keyword with this hash: the hash's top six bits.
inline unsigned dedup_shard(std::uint64_t hash) { return static_cast<unsigned>(hash >> 58); }

// True when row a's keyword sorts before row b's: unsigned bytes, a prefix before the longer text.
bool compare_rows(std::string_view text, const ResultRow& a, const ResultRow& b);

// Stable A-Z sort of the rows. Returns false, the rows' contents lost, when `stop` reports the
// request stale part-way. Beside the text and the rows it needs a few bytes a row (some 40 MB
// at ten million rows, however many keywords begin alike): the rows' pages are given back while
// a copy of them is split, and written again a group of buckets at a time.
bool sort_rows(std::string_view text, std::vector<ResultRow>& rows, const StopCheck& stop = {});

}  // namespace tvl
