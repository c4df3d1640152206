// One kept keyword of a result: where its bytes lie in the result's shared text buffer, its
// character count and the pattern that formed it. Twelve bytes, so ten million rows fit in 120 MB.
#pragma once

#include <atomic>
#include <cstdint>
#include <string_view>

#include "core/unicode_text.h"

namespace tvl {

struct ResultRow {
    std::uint32_t offset = 0;   // byte offset into the result text
    std::uint32_t len = 0;      // byte length
    std::uint16_t chars = 0;    // Unicode scalar values, capped at 65,535 (see row_chars)
    std::uint16_t pattern = 0;  // 0-based index of the pattern that formed it

    friend bool operator==(const ResultRow&, const ResultRow&) = default;
};
static_assert(sizeof(ResultRow) == 12);

inline std::string_view row_text(std::string_view text, const ResultRow& row) {
    return text.substr(row.offset, row.len);
}

// The row's true character count: the stored one, or counted from the text when the stored one
// is at its cap, so that a keyword longer than 65,535 characters still shows its real length.
inline std::size_t row_chars(std::string_view text, const ResultRow& row) {
    return row.chars == 0xFFFF ? count_chars(row_text(text, row)) : row.chars;
}

// Tells a long computation whether a newer request has been published: the request is stale as
// soon as the shared latest generation differs from its own. A default value never stops.
struct StopCheck {
    const std::atomic<std::uint64_t>* latest = nullptr;
    std::uint64_t generation = 0;

    bool stale() const { return latest != nullptr && latest->load(std::memory_order_relaxed) != generation; }
};

}  // namespace tvl
