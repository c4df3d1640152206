// Small UTF-8 helpers shared by the work rules and the engine: white-space trimming and
// character counting. Both accept any bytes; malformed UTF-8 never makes them read out of range.
#pragma once

#include <cstddef>
#include <string_view>

namespace tvl {

// Byte length of the Unicode White_Space character that starts `text`, or 0 when it starts with
// anything else. The set: U+0009..U+000D, U+0020, U+0085, U+00A0, U+1680, U+2000..U+200A,
// U+2028, U+2029, U+202F, U+205F, U+3000.
std::size_t leading_white_space_length(std::string_view text);
// The same for the character that ends `text`.
std::size_t trailing_white_space_length(std::string_view text);

// `text` without Unicode white space at either end.
std::string_view trim_white_space(std::string_view text);

// The number of Unicode scalar values in UTF-8 text: every byte that is not a continuation byte
// starts one.
inline std::size_t count_chars(std::string_view text) {
    std::size_t n = 0;
    for (unsigned char c : text) n += (c & 0xC0u) != 0x80u;
    return n;
}

// The length of UTF-8 text in UTF-16 code units, as programs built on UTF-16 strings count it: a
// character beyond the Basic Multilingual Plane (a four-byte sequence, most emoji) counts twice.
inline std::size_t count_utf16_units(std::string_view text) {
    std::size_t n = 0;
    for (unsigned char c : text) n += ((c & 0xC0u) != 0x80u) + (c >= 0xF0u);
    return n;
}

}  // namespace tvl
