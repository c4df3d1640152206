// Valid UTF-8 from any bytes: each invalid sequence becomes U+FFFD (one per maximal invalid
// part, as the Unicode standard recommends).
#pragma once

#include <string>
#include <string_view>

namespace tvl {

bool is_valid_utf8(std::string_view bytes);
std::string to_valid_utf8(std::string_view bytes);

}  // namespace tvl
