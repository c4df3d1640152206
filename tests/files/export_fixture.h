// Results built by hand for the export tests, and a guard for the message language.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/engine.h"
#include "core/translations.h"
#include "core/unicode_text.h"

namespace tvl::test {

// A result holding the keywords in this order, each with its pattern index.
inline CombineResult make_rows(const std::vector<std::pair<std::string, std::uint16_t>>& keywords) {
    CombineResult result;
    for (const auto& [keyword, pattern] : keywords) {
        ResultRow row{};
        row.offset = static_cast<std::uint32_t>(result.text.size());
        row.len = static_cast<std::uint32_t>(keyword.size());
        row.chars = static_cast<std::uint16_t>(std::min<std::size_t>(count_chars(keyword), 65535));
        row.pattern = pattern;
        result.text += keyword;
        result.rows.push_back(row);
    }
    return result;
}

inline CombineResult make_result(const std::vector<std::string>& keywords) {
    std::vector<std::pair<std::string, std::uint16_t>> rows;
    for (const auto& k : keywords) rows.emplace_back(k, 0);
    return make_rows(rows);
}

// n generated keywords "k0", "k1", ... from pattern 0.
inline CombineResult numbered_result(std::size_t n) {
    CombineResult result;
    result.rows.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const std::string keyword = "k" + std::to_string(i);
        ResultRow row{};
        row.offset = static_cast<std::uint32_t>(result.text.size());
        row.len = static_cast<std::uint32_t>(keyword.size());
        row.chars = static_cast<std::uint16_t>(keyword.size());
        result.text += keyword;
        result.rows.push_back(row);
    }
    return result;
}

// The numbered keywords [first, last) joined by eol, as a TXT file of them holds them.
inline std::string numbered_lines(std::size_t first, std::size_t last, const std::string& eol) {
    std::string out;
    for (std::size_t i = first; i < last; ++i) {
        if (i != first) out += eol;
        out += "k" + std::to_string(i);
    }
    return out;
}

class LanguageGuard {
public:
    explicit LanguageGuard(Language language) : saved_(current_language()) { set_current_language(language); }
    ~LanguageGuard() { set_current_language(saved_); }
    LanguageGuard(const LanguageGuard&) = delete;
    LanguageGuard& operator=(const LanguageGuard&) = delete;

private:
    Language saved_;
};

}  // namespace tvl::test
