/*
 * Turns a work into what the engine reads for one computation, and works out how large that
 * computation is without building it. Group texts first become word lists keyed by group id; each
 * pattern's tokens then pick up those lists by id, so a group used in several patterns is cut only
 * once. combination_total walks the same groups and tokens with counts in place of lists. Its
 * rules for optional, repeated and deleted groups must therefore change together with those of
 * build_combine_request, or the total no longer matches the request.
 */
#include "core/combine_request.h"

#include <limits>
#include <unordered_map>

#include "core/engine.h"
#include "core/unicode_text.h"
#include "core/work_rules.h"

namespace tvl {

std::string separator_text(const Options& options) {
    switch (options.separator) {
        case 0: return " ";
        case 1: return "";
        case 2: return ",";
        case 3: return "-";
        case 4: return "_";
        default: return options.custom_separator;
    }
}

std::vector<std::string> split_word_list(std::string_view text) {
    std::vector<std::string> words;
    std::size_t start = 0;
    // Runs one step past the last character so that the end of the text closes the final word: "a,
    // b,,c" gives "a", "b" and "c".
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == ',' || text[i] == '\n') {
            std::string_view word = trim_white_space(text.substr(start, i - start));
            if (!word.empty()) words.emplace_back(word);
            start = i + 1;
        }
    }
    return words;
}

CombineRequest build_combine_request(const Work& work, std::uint64_t generation, std::string_view search) {
    GroupWordCounts unused;
    return build_combine_request(work, generation, search, unused);
}

// Writes into `word_counts` without clearing it, so ids already there from an earlier work stay
// unless a group here overwrites them.
CombineRequest build_combine_request(const Work& work, std::uint64_t generation, std::string_view search,
                                     GroupWordCounts& word_counts) {
    CombineRequest request;

    std::unordered_map<std::uint32_t, SharedWordList> lists;
    for (const Group& g : work.groups) {
        WordList words;
        if (g.optional) words.emplace_back();
        for (std::string& w : unique_words(g.text)) words.push_back(std::move(w));
        // The empty word is taken off again: an optional group with 2 keywords has 3 list entries
        // but counts 2.
        word_counts[g.id] = words.size() - (g.optional ? 1 : 0);
        lists[g.id] = std::make_shared<const WordList>(std::move(words));
    }

    request.patterns.reserve(work.patterns.size());
    for (const Pattern& pattern : work.patterns) {
        PatternSlots slots;
        bool found_group = false;
        for (const Token& token : pattern.tokens) {
            if (token.is_group()) {
                auto it = lists.find(token.group_id);
                if (it == lists.end()) continue;  // the group was deleted
                slots.push_back(it->second);
                found_group = true;
            } else {
                slots.push_back(std::make_shared<const WordList>(WordList{token.text}));
            }
        }
        // Fixed texts alone make no combinations. The emptied entry is still pushed, which keeps
        // request patterns at the same index as the work's.
        if (!found_group) slots.clear();
        request.patterns.push_back(std::move(slots));
    }

    request.separator = separator_text(work.options);
    request.prefix = work.options.prefix;
    request.suffix = work.options.suffix;
    request.include = split_word_list(work.options.include);
    request.exclude = split_word_list(work.options.exclude);
    request.search = std::string(trim_white_space(search));
    request.min_len = work.options.min_len;
    request.max_len = work.options.max_len;
    request.dedup = work.options.dedup;
    request.sort = work.options.sort;
    request.excluded.reserve(work.excluded.size());
    for (const std::string& k : work.excluded) request.excluded.insert(k);
    request.generation = generation;
    return request;
}

GroupWordCounts keyword_counts(const Work& work) {
    GroupWordCounts counts;
    for (const Group& g : work.groups) counts[g.id] = unique_word_count(g.text);
    return counts;
}

std::uint64_t combination_total(const Work& work, const GroupWordCounts& word_counts) {
    constexpr std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
    // Sticks at the maximum instead of wrapping; a later factor of 0 still brings the product to
    // 0, so the order of the tokens doesn't matter.
    const auto times = [](std::uint64_t a, std::uint64_t b) {
        std::uint64_t r;
        return __builtin_mul_overflow(a, b, &r) ? most : r;
    };
    // Slot sizes per group id, the later group standing for a shared id, as the request's lists do.
    std::unordered_map<std::uint32_t, std::uint64_t> alternatives;
    for (const Group& g : work.groups) {
        const auto found = word_counts.find(g.id);
        // An optional group with 3 keywords gives 4, an optional one without keywords 1, and a
        // required one without keywords 0, which makes its whole pattern 0.
        alternatives[g.id] = (found == word_counts.end() ? 0 : found->second) + (g.optional ? 1 : 0);
    }
    std::uint64_t total = 0;
    for (const Pattern& pattern : work.patterns) {
        std::uint64_t count = 1;
        bool found_group = false;
        for (const Token& token : pattern.tokens) {
            if (!token.is_group()) continue;  // a fixed text is one word
            const auto it = alternatives.find(token.group_id);
            if (it == alternatives.end()) continue;  // the group was deleted
            count = times(count, it->second);
            found_group = true;
        }
        if (!found_group) continue;
        // Compares with the room left, since `total + count` could wrap before a test on the sum
        // saw it.
        total = count > most - total ? most : total + count;
    }
    return total;
}

// Doesn't test `total` against the limit; that decision is the caller's.
CombineResult too_many_refusal(std::uint64_t total) {
    CombineResult refusal;
    refusal.total = total;
    refusal.too_many = true;
    return refusal;
}

}  // namespace tvl
