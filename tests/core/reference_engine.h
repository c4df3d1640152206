// A deliberately plain, single-threaded engine written straight from the algorithm's words: one
// std::string per keyword, std::set for repeats, std::stable_sort on std::string. Slow, but easy
// to check by eye; the real engine must agree with it on every request.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/combine_request.h"

namespace tvl::reference {

struct Keyword {
    std::string text;
    std::uint64_t chars = 0;  // full count, not capped
    std::size_t pattern = 0;
};

struct Result {
    std::vector<Keyword> keywords;
    std::uint64_t total = 0, filtered = 0, excluded = 0, duplicates = 0, search_hidden = 0;
    bool too_many = false;
};

Result combine(const CombineRequest& request);

}  // namespace tvl::reference
