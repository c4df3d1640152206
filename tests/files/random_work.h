// Random works for round-trip tests: names, keywords and settings drawn from a pool of tricky
// texts (escapes, brackets, non-ASCII, white space), within what the formats can hold.
#pragma once

#include <random>
#include <string>
#include <vector>

#include "core/work.h"

namespace tvl::test {

inline std::string pick(std::mt19937& rng, const std::vector<std::string>& pool) {
    return pool[std::uniform_int_distribution<std::size_t>(0, pool.size() - 1)(rng)];
}

inline std::uint32_t below(std::mt19937& rng, std::uint32_t n) {
    return std::uniform_int_distribution<std::uint32_t>(0, n - 1)(rng);
}

// Words that any single-line field can hold.
inline const std::vector<std::string>& word_pool() {
    static const std::vector<std::string> pool{
        "red",     "blue shoes", "[sale]",     "\\x",       "#1",  "{b}",     "가방", "靴",
        "near me", "a:b",        "  spaced  ", "tab\there", "ü",   "😀",       "-",    "",
        "auto",    "[Patterns]", "[Group] x",  "\"q\"",     "50%", "Name: y",
    };
    return pool;
}

inline std::string random_line(std::mt19937& rng) {
    std::string s = pick(rng, word_pool());
    if (below(rng, 3) == 0) s += " " + pick(rng, word_pool());
    return s;
}

// `json_only` allows what only the JSON form keeps: ids, colours, versions, line breaks in
// single-line fields, texts that the text form trims.
inline Work random_work(std::mt19937& rng, bool json_only = true) {
    Work w;
    w.version = json_only ? below(rng, 6) : 4;
    w.name = json_only ? random_line(rng) + "\n" + random_line(rng) : "Work " + std::to_string(below(rng, 100));
    // The text form needs a group and keeps no pattern-less work.
    const std::uint32_t groups = json_only ? below(rng, 5) : 1 + below(rng, 4);
    for (std::uint32_t g = 0; g < groups; ++g) {
        Group gr;
        gr.id = json_only ? below(rng, 1000) : g + 1;
        gr.name = random_line(rng);
        if (!json_only && gr.name.find_first_of("\r\n") != std::string::npos) gr.name = "n";
        const std::uint32_t lines = below(rng, 5);
        for (std::uint32_t l = 0; l < lines; ++l) {
            if (l) gr.text += '\n';
            gr.text += random_line(rng);
        }
        // The text form does not keep empty lines at either end of a group.
        if (!json_only)
            while (!gr.text.empty() && (gr.text.back() == '\n' || gr.text.front() == '\n'))
                gr.text = gr.text.back() == '\n' ? gr.text.substr(0, gr.text.size() - 1) : gr.text.substr(1);
        gr.optional = below(rng, 2);
        gr.color = json_only ? below(rng, 20) : g % 10;
        w.groups.push_back(gr);
    }
    const std::uint32_t patterns = json_only ? below(rng, 4) : 1 + below(rng, 3);
    for (std::uint32_t p = 0; p < patterns; ++p) {
        Pattern pat;
        pat.auto_ = below(rng, 3) == 0;
        if (pat.auto_) {
            for (const Group& g : w.groups) pat.tokens.push_back(Token::group(g.id));
        } else {
            const std::uint32_t tokens = 1 + below(rng, 4);
            for (std::uint32_t t = 0; t < tokens; ++t) {
                if (!w.groups.empty() && below(rng, 2))
                    pat.tokens.push_back(
                        Token::group(w.groups[below(rng, static_cast<std::uint32_t>(w.groups.size()))].id));
                else
                    pat.tokens.push_back(
                        Token::fixed(json_only ? random_line(rng) : pick(rng, {"near me", "", "한글", "x y"})));
            }
        }
        w.patterns.push_back(pat);
    }
    Options& o = w.options;
    o.separator = below(rng, json_only ? 9 : 6);
    if (o.separator == 5 || json_only) o.custom_separator = pick(rng, {" / ", "|", "", "~~"});
    o.prefix = pick(rng, {"", " best ", "[", "\\"});
    o.suffix = pick(rng, {"", "  x", "한글 "});
    o.dedup = below(rng, 2);
    o.sort = below(rng, 2);
    o.min_len = below(rng, 3) == 0 ? 4294967295u : below(rng, 50);
    o.max_len = below(rng, 50);
    o.include = pick(rng, {"", "a,b", "red, blue"});
    o.exclude = pick(rng, {"", "x", "c,d"});
    const std::uint32_t excluded = below(rng, 4);
    for (std::uint32_t e = 0; e < excluded; ++e)
        w.excluded.push_back(json_only ? random_line(rng) : pick(rng, {"red-shoes", "가방 신발", "a\\b", "[x"}));
    w.next_id = json_only ? below(rng, 2000) : groups + 1;
    return w;
}

}  // namespace tvl::test
