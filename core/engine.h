// The combination engine: every combination of every pattern of a request, joined into keywords,
// filtered, de-duplicated and sorted on request, in one shared text buffer with a 12-byte row per
// kept keyword. Runs on the calling thread and the TBB pool; gives up, with no result, as soon as
// the shared latest generation no longer matches the request.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/combine_request.h"
#include "core/result_row.h"

namespace tvl {

// One computation refuses more combinations than this (exactly this many are made).
inline constexpr std::uint64_t max_combinations = 10'000'000;
// At most this many combinations per parallel task.
inline constexpr std::uint64_t chunk_combinations = 32'768;
// Staleness is tested every this many combinations of a task.
inline constexpr std::uint64_t stale_test_interval = 4'096;
// Row fields are 32-bit offsets and 16-bit pattern numbers: results beyond these are refused.
inline constexpr std::uint64_t max_result_text_bytes = 0xFFFF'FFFFull;  // the joined text stays below 4 GiB
inline constexpr std::size_t max_pattern_index = 65'535;

struct CombineResult {
    std::string text;                 // every kept keyword back to back
    std::vector<ResultRow> rows;      // one per kept keyword, in result order
    std::uint64_t total = 0;          // combinations of all patterns, saturated at 2^64 - 1
    std::uint64_t filtered = 0;       // dropped by the length test or the include/exclude words
    std::uint64_t excluded = 0;       // equal to an excluded keyword
    std::uint64_t duplicates = 0;     // removed by de-duplication
    std::uint64_t search_hidden = 0;  // without the search text
    double elapsed_ms = 0;
    bool too_many = false;  // refused: more than max_combinations; `total` is set, nothing else
    // Refused because the rows could not address it: the kept keywords would reach 4 GiB of text,
    // or a pattern at an index above 65,535 has combinations. `total` is set; no rows, every other
    // count 0. Shown like a too-many refusal: the user has to make the work smaller.
    bool too_large = false;
    // Set with too_large when the computation ran out of memory rather than past the row limits.
    bool out_of_memory = false;
};

// One unit of parallel work: combinations [first, last) of pattern `pattern`.
struct ChunkTask {
    std::size_t pattern = 0;
    std::uint64_t first = 0;
    std::uint64_t last = 0;
};

std::optional<CombineResult> generate_combinations(const CombineRequest& request,
                                                   const std::atomic<std::uint64_t>& latest_generation);
// The same with a smaller bound on the joined text (at most max_result_text_bytes), so the
// refusal of an oversized result can be exercised without gigabytes of memory.
std::optional<CombineResult> generate_combinations(const CombineRequest& request,
                                                   const std::atomic<std::uint64_t>& latest_generation,
                                                   std::uint64_t text_byte_limit);

// Number of combinations of one pattern: the product of its slot sizes (saturating); 0 without
// slots.
std::uint64_t pattern_combinations(const PatternSlots& slots);

// The keyword of row `row` (below rows.size()).
inline std::string_view keyword_at(const CombineResult& result, std::size_t row) {
    return row_text(result.text, result.rows[row]);
}

// The true character count of row `row` (below rows.size()), also above 65,535.
inline std::size_t chars_at(const CombineResult& result, std::size_t row) {
    return row_chars(result.text, result.rows[row]);
}

}  // namespace tvl
