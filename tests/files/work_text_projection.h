// What the work text format keeps of a work, for round-trip checks (the tests and the fuzz
// target): ids, colours, the version and next_id are not stored; groups and tokens are compared
// by position; the normalisations that change nothing the work makes are applied to both sides.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "core/combine_request.h"
#include "core/unicode_text.h"
#include "core/work.h"

namespace tvl::test {

struct TextToken {
    bool is_group = false;
    std::size_t position = 0;  // of the first group with the token's id
    std::string text;
    friend bool operator==(const TextToken&, const TextToken&) = default;
};

struct TextPattern {
    bool auto_ = false;
    std::vector<TextToken> tokens;  // empty for an automatic pattern
    friend bool operator==(const TextPattern&, const TextPattern&) = default;
};

struct TextGroup {
    std::string name, text;
    bool optional = false;
    friend bool operator==(const TextGroup&, const TextGroup&) = default;
};

struct TextWork {
    std::string name;
    std::vector<TextGroup> groups;
    std::vector<TextPattern> patterns;
    std::uint32_t separator = 0;
    std::string custom_separator, prefix, suffix;
    bool dedup = true, sort = false;
    std::uint32_t min_len = 0, max_len = 0;
    std::vector<std::string> include, exclude, excluded;
    friend bool operator==(const TextWork&, const TextWork&) = default;
};

// A group's text with CR LF line ends as LF and without empty lines at either end.
inline std::string normal_group_text(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
    const std::size_t first = out.find_first_not_of('\n');
    if (first == std::string::npos) return {};
    out.erase(0, first);
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

inline TextWork text_projection(const Work& w) {
    TextWork t;
    t.name = std::string(trim_white_space(w.name));
    for (const Group& g : w.groups) t.groups.push_back({g.name, normal_group_text(g.text), g.optional});
    for (const Pattern& p : w.patterns) {
        TextPattern tp{p.auto_, {}};
        if (!p.auto_)
            for (const Token& token : p.tokens) {
                if (token.is_text()) {
                    tp.tokens.push_back({false, 0, token.text});
                    continue;
                }
                const auto it = std::find_if(w.groups.begin(), w.groups.end(),
                                             [&](const Group& g) { return g.id == token.group_id; });
                // A token of a missing group makes nothing and is not written.
                if (it != w.groups.end())
                    tp.tokens.push_back({true, static_cast<std::size_t>(it - w.groups.begin()), {}});
            }
        t.patterns.push_back(std::move(tp));
    }
    const Options& o = w.options;
    t.separator = o.separator;
    t.custom_separator = o.custom_separator;
    t.prefix = o.prefix;
    t.suffix = o.suffix;
    t.dedup = o.dedup;
    t.sort = o.sort;
    t.min_len = o.min_len;
    t.max_len = o.max_len;
    t.include = split_word_list(o.include);
    t.exclude = split_word_list(o.exclude);
    t.excluded = w.excluded;
    return t;
}

}  // namespace tvl::test
