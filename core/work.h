// The document the user edits: keyword groups, patterns that combine them, options and the
// keywords the user removed from the results. Plain values; a Work owns all of its parts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tvl {

struct Group {
    std::uint32_t id = 0;
    std::string name;
    std::string text;  // keywords as typed, one per line
    bool optional = false;
    std::uint32_t color = 0;  // index 0..9 into the theme's group colours

    friend bool operator==(const Group&, const Group&) = default;
};

// One pattern slot: a reference to a group by id, or a fixed text.
struct Token {
    enum class Kind : std::uint8_t { group, text };

    Kind kind = Kind::group;
    std::uint32_t group_id = 0;  // meaningful for Kind::group
    std::string text;            // meaningful for Kind::text

    static Token group(std::uint32_t id) { return Token{Kind::group, id, {}}; }
    static Token fixed(std::string t) { return Token{Kind::text, 0, std::move(t)}; }
    bool is_group() const { return kind == Kind::group; }
    bool is_text() const { return kind == Kind::text; }

    friend bool operator==(const Token&, const Token&) = default;
};

struct Pattern {
    bool auto_ = true;  // "auto" in files and in the window; rewritten whenever the group list changes
    std::vector<Token> tokens;

    friend bool operator==(const Pattern&, const Pattern&) = default;
};

struct Options {
    std::uint32_t separator = 0;  // 0 space, 1 none, 2 comma, 3 hyphen, 4 underscore, >=5 custom
    std::string custom_separator;
    std::string prefix;
    std::string suffix;
    bool dedup = true;
    bool sort = false;
    std::uint32_t min_len = 0;  // characters; 0 = no limit
    std::uint32_t max_len = 0;  // characters; 0 = no limit
    std::string include;        // words separated by commas or line breaks, as typed
    std::string exclude;

    friend bool operator==(const Options&, const Options&) = default;
};

struct Work {
    std::uint32_t version = 4;
    std::string name;
    std::vector<Group> groups;
    std::vector<Pattern> patterns;
    Options options;
    std::vector<std::string> excluded;
    std::uint32_t next_id = 1;

    friend bool operator==(const Work&, const Work&) = default;
};

}  // namespace tvl
