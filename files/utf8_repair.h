// Valid UTF-8 from any bytes: each invalid sequence becomes U+FFFD (one per maximal invalid
// part, as the Unicode standard recommends).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tvl {

bool is_valid_utf8(std::string_view bytes);
std::string to_valid_utf8(std::string_view bytes);

// How the bytes read as UTF-8: the well-formed sequences of two bytes or more, and the invalid
// parts to_valid_utf8 would replace.
struct Utf8Census {
    std::size_t multibyte = 0;
    std::size_t invalid = 0;
};
Utf8Census utf8_census(std::string_view bytes);

}  // namespace tvl
