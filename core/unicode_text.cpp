/*
 * Finds white space at the ends of UTF-8 text by comparing raw bytes, without decoding. Two
 * functions measure a single white-space character at the start or the end, and trimming repeats
 * each until it returns 0, so runs mixing ASCII and multibyte spaces go entirely.
 */
#include "core/unicode_text.h"

namespace tvl {
namespace {

bool is_ascii_space(unsigned char c) { return (c >= 0x09 && c <= 0x0D) || c == 0x20; }

// Is the two- or three-byte sequence at `p` one of the non-ASCII white-space characters?
std::size_t multibyte_space_at(const unsigned char* p, std::size_t available) {
    if (available >= 2 && p[0] == 0xC2 && (p[1] == 0x85 || p[1] == 0xA0)) return 2;
    // Must come before the three-byte reads below, which would otherwise pass the end of a shorter
    // text.
    if (available < 3) return 0;
    const unsigned b0 = p[0], b1 = p[1], b2 = p[2];
    if (b0 == 0xE1 && b1 == 0x9A && b2 == 0x80) return 3;  // U+1680
    if (b0 == 0xE2 && b1 == 0x80) {
        if (b2 >= 0x80 && b2 <= 0x8A) return 3;                // U+2000..U+200A
        if (b2 == 0xA8 || b2 == 0xA9 || b2 == 0xAF) return 3;  // U+2028, U+2029, U+202F
        return 0;
    }
    if (b0 == 0xE2 && b1 == 0x81 && b2 == 0x9F) return 3;  // U+205F
    if (b0 == 0xE3 && b1 == 0x80 && b2 == 0x80) return 3;  // U+3000
    return 0;
}

}  // namespace

std::size_t leading_white_space_length(std::string_view text) {
    if (text.empty()) return 0;
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    if (is_ascii_space(p[0])) return 1;
    return multibyte_space_at(p, text.size());
}

std::size_t trailing_white_space_length(std::string_view text) {
    const std::size_t n = text.size();
    if (n == 0) return 0;
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    if (is_ascii_space(p[n - 1])) return 1;
    // The result must equal the length tried, so that the character ends where the text does: C2
    // A0 followed by "x" yields 2 in the three-byte test and is not taken for trailing space.
    if (n >= 2 && multibyte_space_at(p + n - 2, 2) == 2) return 2;
    if (n >= 3 && multibyte_space_at(p + n - 3, 3) == 3) return 3;
    return 0;
}

std::string_view trim_white_space(std::string_view text) {
    while (std::size_t k = leading_white_space_length(text)) text.remove_prefix(k);
    while (std::size_t k = trailing_white_space_length(text)) text.remove_suffix(k);
    return text;
}

}  // namespace tvl
