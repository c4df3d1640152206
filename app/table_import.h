// Keyword tables turned into groups, one group per column: a pasted spreadsheet selection, a text
// typed with TABs into a group card, or an imported TXT, TSV or CSV file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/translations.h"
#include "core/work.h"

namespace tvl {

// Where the first column goes: into the group with `group_id` (or after the last group when none
// has that id), or after the last group.
struct TableTarget {
    std::optional<std::uint32_t> group_id;  // nothing: append after the last group
};

struct TableSplit {
    std::size_t columns = 0;            // 0 for a text without lines
    std::vector<std::uint32_t> filled;  // ids of the groups that received a column, in column order
};

// Fills one group per column of `text` (rows at line feeds, cells at TABs, cells trimmed, empty
// ones dropped): the target group takes the first column, the groups right after it further
// columns while they are empty, and new groups appended at the end take the rest. Automatic
// patterns follow.
TableSplit split_table_text(Work& work, TableTarget target, std::string_view text);
// The two halves of it: the columns of the text, and filling them into the work.
std::vector<std::string> table_columns(std::string_view text);
TableSplit fill_table_columns(Work& work, TableTarget target, std::vector<std::string> columns);

// A paste or an import fills a fresh work's empty groups first: from the first group when the
// work has groups and none holds any text; otherwise after the last group.
TableTarget paste_target(const Work& work);

// CSV to TAB-separated text: quoted fields keep commas and turn line feeds into spaces, doubled
// quotes become one.
std::string csv_to_tsv(std::string_view csv);

// Moves each listed group's first line into its name (trimmed; a blank first line leaves the name)
// and keeps the remaining lines as its text. Ids no group has are skipped.
void first_line_to_names(Work& work, const std::vector<std::uint32_t>& ids);

// A file name's extension (after the last dot that is not its first character) and its stem.
std::optional<std::string_view> import_extension(std::string_view file_name);
std::string_view import_stem(std::string_view file_name);

}  // namespace tvl
