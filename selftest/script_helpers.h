// The small pieces the self-test's script shares: quoting report values, numbered keyword lists,
// the scale works and the engine's own count of a work's results.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/work.h"

namespace tvl {

// A quoted report value: quotes, backslashes and control characters escaped, one line always.
std::string self_test_quote(std::string_view text);
// `count` lines "prefix0", "prefix1", … joined by line feeds, without a final one.
std::string numbered_lines(std::size_t count, std::string_view prefix);
// The scale work: three groups of a, b and c numbered keywords.
Work make_scale_work(std::size_t a, std::size_t b, std::size_t c);
// The number of results the engine gives for the work and search, computed here and now on the
// calling thread, never cancelled; 0 when it refuses.
std::size_t count_results(const Work& work, std::string_view search);

// A double rounded to a whole number (ties to even), and to one decimal place.
std::string whole(double value);
std::string one_decimal(double value);

}  // namespace tvl
