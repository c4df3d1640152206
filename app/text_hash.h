// The hash that tells whether a keyword count still belongs to a group's text: the count of a big
// group is kept with the hash of the text it was counted for.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

namespace tvl {

inline std::size_t keyword_text_hash(std::string_view text) { return std::hash<std::string_view>{}(text); }

}  // namespace tvl
