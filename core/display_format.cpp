/*
 * Both functions build a new string in one pass over bytes.
 */
#include "core/display_format.h"

namespace tvl {

std::string format_count(std::uint64_t count) {
    const std::string digits = std::to_string(count);
    std::string out;
    out.reserve(digits.size() + digits.size() / 3);
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // 1234 gets its comma at i = 1; i > 0 spares 123 a leading one.
        if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
        out.push_back(digits[i]);
    }
    return out;
}

std::string truncate_chars(std::string_view text, std::size_t limit) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Skipping UTF-8 continuation bytes keeps the cut from splitting a character.
        if ((static_cast<unsigned char>(text[i]) & 0xC0u) == 0x80u) continue;
        // Needs one character beyond `limit`, so an exact fit stays whole.
        if (chars == limit) return std::string(text.substr(0, i)) + "\u2026";
        ++chars;
    }
    return std::string(text);
}

}  // namespace tvl
