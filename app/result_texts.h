// The texts the window shows about the newest result: summary, statistics line and error banner.
// All in the current language.
#pragma once

#include <string>
#include <string_view>

#include "core/engine.h"
#include "core/work.h"

namespace tvl {

// What was removed from the combinations, or why there are none.
std::string summary_text(const CombineResult& result, std::size_t pattern_count, std::string_view search);

// "Built in … · patterns … · combinations … · …".
std::string stats_text(const CombineResult& result, std::size_t pattern_count);

// Why the result holds no list, or empty.
std::string error_text(const Work& work, const CombineResult& result);

// No group holds any text beyond white space.
bool has_no_keywords(const Work& work);

}  // namespace tvl
