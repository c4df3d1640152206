// The rules every edit and every reader of a work share: the default work, adding groups,
// automatic patterns, the keywords of a group, slot sizes, blocked patterns, all orders of a set
// of groups, and cutting pasted table text into rows. None of them fails on any input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/work.h"

namespace tvl {

// A new work in the current language: three empty groups and one automatic pattern over them.
Work new_work();

// Appends a group (a default name "Group N" in the current language when `name` is empty),
// brings the automatic patterns up to date and returns the new id.
std::uint32_t add_group(Work& work, std::optional<std::string> name, std::string text);

// The first group with this id, or nullptr; ids are unique as long as add_group hands them out.
Group* find_group(Work& work, std::uint32_t id);
const Group* find_group(const Work& work, std::uint32_t id);

// Gives every group after the first one with a repeated id a fresh id, so each group can be
// found by its own id; tokens of hand-made patterns keep naming the first group, automatic
// patterns list every group. next_id ends above every id handed out. A work whose ids are already unique is left exactly as it is.
void make_group_ids_unique(Work& work);

// Rewrites the tokens of every automatic pattern: one group token per group, in group order.
void sync_auto_patterns(Work& work);

// The keywords of a group: the distinct non-empty lines of its text after trimming Unicode
// white space, in order of first appearance.
std::vector<std::string> unique_words(std::string_view text);

// The number of keywords of `text` as `unique_words` counts them, without copying any of them.
std::size_t unique_word_count(std::string_view text);

// Whether `unique_words(text)` would give any keyword, without cutting the text into lines: a
// status check that runs per pattern token must not read a large group's text each time.
bool has_keywords(std::string_view text);

// Group id -> number of alternatives its pattern slots offer (keywords, plus the empty one for an
// optional group). When two groups share an id, the later one stands.
std::unordered_map<std::uint32_t, std::uint64_t> group_word_counts(std::span<const Group> groups);

// Where the walk of `first_empty_group` goes on. Start with a default-constructed value.
struct EmptyGroupWalk {
    std::size_t pattern = 0;
    std::size_t token = 0;
};

// The name of the next group token (in pattern, then token order) whose group is not optional
// and has no keywords, or nothing at the end of the walk. Tokens of deleted groups are skipped.
std::optional<std::string> first_empty_group(const Work& work, EmptyGroupWalk& position);

// Every ordering of `ids`, depth first in list order (a b c, a c b, b a c, ...).
std::vector<std::vector<std::uint32_t>> group_permutations(std::span<const std::uint32_t> ids);

// The next line of `text` from byte `position` on, cut at every TAB into cells (not trimmed, empty
// cells kept); `position` moves past the line. Nothing once every line was read. Lines end at
// LF; a CR right before the LF belongs to the line end; a final LF opens no further line.
std::optional<std::vector<std::string>> next_table_row(std::string_view text, std::size_t& position);

// Calls `f(line)` for every line of `text`, split as `next_table_row` splits them.
template <class F>
void for_each_line(std::string_view text, F&& f) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t lf = text.find('\n', pos);
        std::size_t end = lf == std::string_view::npos ? text.size() : lf;
        std::size_t cut = end;
        if (lf != std::string_view::npos && cut > pos && text[cut - 1] == '\r') --cut;
        f(text.substr(pos, cut - pos));
        pos = lf == std::string_view::npos ? text.size() : lf + 1;
    }
}

}  // namespace tvl
