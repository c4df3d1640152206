// Reading a typed length limit and writing a limit back as text. Plain C++: the panel's fields and
// the tests share it.
#pragma once

#include <string>
#include <string_view>

namespace tvl {

// The limit that a field's text stands for: the whole text read as a decimal number rounded to a
// 32-bit float, then cut to a whole number. Anything unreadable, negative or NaN is 0 (no limit);
// anything past the int range is 2147483647.
int parse_length_limit(std::string_view text);

// The whole number written as plain decimal digits, or the empty text for 0 and below (no limit).
std::string length_limit_text(int limit);

}  // namespace tvl
