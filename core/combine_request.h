// What the engine needs to know about one computation, resolved from the work on the UI thread
// and then read, never changed, by the worker and the thread pool.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/work.h"

namespace tvl {

struct CombineResult;

// The alternatives of one pattern slot: a group's keywords (an empty word first when the group
// is optional) or the one word of a fixed text.
using WordList = std::vector<std::string>;
// Shared by every slot that refers to the same group; the atomic reference count lets the
// worker and the pool's threads hold it.
using SharedWordList = std::shared_ptr<const WordList>;
using PatternSlots = std::vector<SharedWordList>;

// Lets the engine look up a keyword held as a view without building a string.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};
using TextSet = std::unordered_set<std::string, TextHash, std::equal_to<>>;

struct CombineRequest {
    std::vector<PatternSlots> patterns;  // one entry per pattern of the work, in order
    std::string separator;
    std::string prefix;
    std::string suffix;
    std::vector<std::string> include;  // empty: no include test
    std::vector<std::string> exclude;  // empty: no exclude test
    std::string search;                // trimmed; empty: no search test
    std::uint64_t min_len = 0;         // characters; 0 = none
    std::uint64_t max_len = 0;         // characters; 0 = none
    bool dedup = true;
    bool sort = false;
    TextSet excluded;
    std::uint64_t generation = 0;
};

CombineRequest build_combine_request(const Work& work, std::uint64_t generation, std::string_view search);

// Group id -> number of its keywords (unique_words; the empty word of an optional group not
// counted). When two groups share an id, the later one stands.
using GroupWordCounts = std::unordered_map<std::uint32_t, std::size_t>;

// The same, also giving the keyword count of every group, found on the way at no extra cost.
CombineRequest build_combine_request(const Work& work, std::uint64_t generation, std::string_view search,
                                     GroupWordCounts& word_counts);

// The keyword count of every group, as build_combine_request gives them, without copying any
// keyword.
GroupWordCounts keyword_counts(const Work& work);

// The combinations the engine counts for the request build_combine_request makes of `work`, from
// each group's keyword count alone (as keyword_counts gives them): an optional group adds the empty
// word, a fixed text counts 1, a deleted group is skipped, a pattern without any group makes
// nothing, and products and the sum saturate at 2^64 - 1. A group missing from `word_counts`
// counts 0.
std::uint64_t combination_total(const Work& work, const GroupWordCounts& word_counts);

// What the engine gives for a request of `total` combinations when that is over max_combinations:
// refused, with the total and nothing else. A work that big is refused from its counts alone,
// without cutting its groups into word lists only to be turned away.
CombineResult too_many_refusal(std::uint64_t total);

// The words of an include or exclude box: cut at "," and at line feeds, trimmed, empty ones
// dropped; repeats stay.
std::vector<std::string> split_word_list(std::string_view text);

// The separator text of an options value: 0 space, 1 none, 2 ",", 3 "-", 4 "_", 5 and above the
// custom separator as typed.
std::string separator_text(const Options& options);

}  // namespace tvl
