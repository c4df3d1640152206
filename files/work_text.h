// The work text format: a work in the words of one of the four UI languages, readable and
// editable in any text editor. Group ids, colours, the version and next_id are not stored.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/translations.h"
#include "core/work.h"

namespace tvl {

// The 26 words of one language, in this order: title, name key, group header, optional group
// header, patterns header, automatic pattern word, settings header, excluded header, the keys of
// separator, custom separator, prefix, suffix, dedup, sort, min length, max length, include,
// exclude, then on, off, and the six separator words (space, none, comma, hyphen, underscore,
// custom).
using WorkTextVocabulary = std::array<std::string_view, 26>;

namespace work_text_word {
enum : std::size_t {
    title, name_key, group_header, optional_group_header, patterns_header, auto_word, settings_header,
    excluded_header, separator_key, custom_separator_key, prefix_key, suffix_key, dedup_key, sort_key,
    min_len_key, max_len_key, include_key, exclude_key, on, off, separator_words
};
}

const WorkTextVocabulary& work_text_vocabulary(Language language);

// The file's text, CR LF line ends, the last line ended too.
std::string format_work_text(const Work& work, const WorkTextVocabulary& words);

// The items of one pattern line: {name} or {#position} for a group, "text" for a fixed text;
// a token of a missing group gives no item.
std::vector<std::string> format_pattern_items(std::span<const Token> tokens, std::span<const Group> groups);

// The work in a work text, or nothing when the first line is no known title or no group header
// follows. Everything else is read leniently.
std::optional<Work> parse_work_text(std::string_view bytes);

// Position 0..5 of the separator word equal to the trimmed value.
std::optional<std::size_t> find_separator_word(std::span<const std::string_view> separator_words,
                                               std::string_view value);

}  // namespace tvl
