/*
 * Turns a request into its keyword list in stages. The pattern products are summed first, and a
 * sum above 10,000,000 returns at once with too_many set and no keywords. Otherwise each pattern's
 * word choices are walked in order, and a keyword is either kept or counted under one reason. The
 * kept list is then deduplicated and sorted if the request asks for it.
 */
#include "tests/core/reference_engine.h"

#include <algorithm>
#include <unordered_set>

namespace tvl::reference {
namespace {

// Decodes the lead byte of each UTF-8 sequence to step over whole characters.
std::uint64_t scalar_values(const std::string& s) {
    std::uint64_t n = 0;
    for (std::size_t i = 0; i < s.size(); ++n) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        i += c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    }
    return n;
}

bool contains(const std::string& keyword, const std::string& word) { return keyword.find(word) != std::string::npos; }

}  // namespace

Result combine(const CombineRequest& request) {
    Result result;
    unsigned __int128 total = 0;
    for (const PatternSlots& slots : request.patterns) {
        if (slots.empty()) continue;
        unsigned __int128 product = 1;
        for (const SharedWordList& slot : slots) {
            product *= slot->size();
            // Capping at each step keeps the product small, yet a later empty slot still turns it
            // into 0. A pattern of 30,000,000 therefore adds only 20,000,000 to total.
            if (product > 20'000'000) product = 20'000'000;  // enough to know it is too many
        }
        total += product;
    }
    result.total = static_cast<std::uint64_t>(std::min<unsigned __int128>(total, UINT64_MAX));
    if (total > 10'000'000) {
        result.too_many = true;
        return result;
    }

    for (std::size_t p = 0; p < request.patterns.size(); ++p) {
        const PatternSlots& slots = request.patterns[p];
        if (slots.empty()) continue;
        bool any_empty_slot = false;
        for (const SharedWordList& slot : slots) any_empty_slot |= slot->empty();
        // Such a pattern has no combinations, and the loop below would read word 0 of an empty
        // list.
        if (any_empty_slot) continue;
        std::vector<std::size_t> pick(slots.size(), 0);
        for (;;) {
            std::string keyword = request.prefix;
            bool first_word = true;
            for (std::size_t i = 0; i < slots.size(); ++i) {
                const std::string& word = (*slots[i])[pick[i]];
                // Empty words take no separator: "a", "", "c" joined by a space give "a c". If all
                // are empty, first_word stays true and the keyword is filtered, even with a
                // prefix.
                if (word.empty()) continue;
                if (!first_word) keyword += request.separator;
                keyword += word;
                first_word = false;
            }
            keyword += request.suffix;
            const std::uint64_t chars = scalar_values(keyword);

            bool include_ok = request.include.empty();
            for (const std::string& w : request.include) include_ok = include_ok || contains(keyword, w);
            bool exclude_hit = false;
            for (const std::string& w : request.exclude) exclude_hit = exclude_hit || contains(keyword, w);

            // The first matching reason wins, so a keyword is counted once. A max_len of 0 means
            // no upper limit.
            if (first_word || chars < request.min_len || (request.max_len != 0 && chars > request.max_len) ||
                !include_ok || exclude_hit)
                ++result.filtered;
            else if (request.excluded.count(keyword)) ++result.excluded;
            else if (!request.search.empty() && !contains(keyword, request.search)) ++result.search_hidden;
            else result.keywords.push_back({keyword, chars, p});

            // Odometer: the last slot changes fastest.
            std::size_t i = slots.size();
            // Slots of 2 and 3 words give 00, 01, 02, 10, 11, 12. When slot 0 wraps, the pattern
            // is done.
            while (i > 0) {
                --i;
                if (++pick[i] < slots[i]->size()) break;
                pick[i] = 0;
                if (i == 0) goto next_pattern;
            }
        }
    next_pattern:;
    }

    // The first occurrence stays, with its pattern index, even when the repeat comes from another
    // pattern.
    if (request.dedup) {
        std::unordered_set<std::string> seen;
        std::vector<Keyword> kept;
        for (Keyword& k : result.keywords)
            if (seen.insert(k.text).second) kept.push_back(std::move(k));
        result.duplicates = result.keywords.size() - kept.size();
        result.keywords = std::move(kept);
    }
    if (request.sort)
        std::stable_sort(result.keywords.begin(), result.keywords.end(),
                         [](const Keyword& a, const Keyword& b) { return a.text < b.text; });
    return result;
}

}  // namespace tvl::reference
