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
#include "files/text_decoding.h"

namespace tvl {

// The 26 words of one language, in this order: title, name key, group header, optional group
// header, patterns header, automatic pattern word, settings header, excluded header, the keys of
// separator, custom separator, prefix, suffix, dedup, sort, min length, max length, include,
// exclude, then on, off, and the six separator words (space, none, comma, hyphen, underscore,
// custom).
using WorkTextVocabulary = std::array<std::string_view, 26>;

namespace work_text_word {
enum : std::size_t {
    title,
    name_key,
    group_header,
    optional_group_header,
    patterns_header,
    auto_word,
    settings_header,
    excluded_header,
    separator_key,
    custom_separator_key,
    prefix_key,
    suffix_key,
    dedup_key,
    sort_key,
    min_len_key,
    max_len_key,
    include_key,
    exclude_key,
    on,
    off,
    separator_words
};
}

const WorkTextVocabulary& work_text_vocabulary(Language language);

// What a work text could not hold of the work it was written from: how many values were left
// out or would read back changed, and the first of them as the user knows it (a keyword, a fixed
// text, a name, or the format's word for a setting or section).
struct WorkTextLoss {
    std::size_t count = 0;
    std::string first;

    void add(std::string_view what);
};

// The file's text, CR LF line ends, the last line ended too. Every value reads back unchanged,
// except the ones counted in `loss` (when given): line breaks in single-line values and lone CRs
// in keyword lines, a quotation mark in a fixed text (that text is left out of its pattern), an
// excluded keyword that is blank, has white space at either end or equals a section header (left
// out), a separator above 5, a hand-made pattern left with no item, a work without patterns or
// without groups. White space at the ends of the work's name and of the include and exclude words,
// line breaks between include or exclude words, CR LF line ends and blank lines at either end of
// a group's text are not counted: they change nothing the work makes.
std::string format_work_text(const Work& work, const WorkTextVocabulary& words, WorkTextLoss* loss = nullptr);

// The items of one pattern line: {name} or {#position} for a group, "text" for a fixed text;
// a token of a missing group gives no item.
std::vector<std::string> format_pattern_items(std::span<const Token> tokens, std::span<const Group> groups);

// The work in a work text, or nothing when the first line is no known title or no group header
// follows. Everything else is read leniently. `verdict`, when given, tells whether the bytes were
// text at all (see decode_text_file).
std::optional<Work> parse_work_text(std::string_view bytes, TextVerdict* verdict = nullptr);

// Position 0..5 of the separator word equal to the trimmed value.
std::optional<std::size_t> find_separator_word(std::span<const std::string_view> separator_words,
                                               std::string_view value);

}  // namespace tvl
