// How counts and shortened texts are shown in the window: its status texts, notices and cards.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tvl {

// Decimal with "," between groups of three digits: 1234567 -> "1,234,567".
std::string format_count(std::uint64_t count);

// The text unchanged when it has at most `limit` characters (Unicode scalar values); otherwise
// its first `limit` characters followed by "…".
std::string truncate_chars(std::string_view text, std::size_t limit);

}  // namespace tvl
