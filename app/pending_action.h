// The one action the visible notice offers: undo the last destructive command, move the first
// line of freshly filled groups into their names, open the folder of a finished export, save the
// work as JSON, or open a kept replaced work. An undo is also kept for Ctrl+Z in a keywords editor
// after a pasted table was split into groups.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/work.h"

namespace tvl {

// A keyword count known for a group's text (its size and hash), kept with an undo so that bringing
// back a big work does not count its keywords again on the window thread.
struct KnownWordCount {
    std::uint32_t id = 0;
    std::size_t words = 0;
    std::size_t text_size = 0;
    std::size_t text_hash = 0;
};

// The size and hash of a group's text as a command left it.
struct TextStamp {
    std::uint32_t group_id = 0;
    std::size_t size = 0;
    std::size_t hash = 0;
};

// What a command changed, so that its undo can take back that change alone once the work was
// edited after it: a later edit is never thrown away. A change that cannot be told apart from later
// edits (a whole work replaced) has no undo after the next edit.
struct UndoScope {
    enum class Kind : std::uint8_t {
        whole_work,       // new work, example, open
        group_text,       // tidy, clear: the text of group_id
        table_split,      // a table pasted into group_id: the groups in texts_after took its columns
        deleted_group,    // group_id, with its tokens in the patterns
        deleted_pattern,  // the pattern at `index`
        excluded,         // `keyword` was added to the excluded ones
        restored,         // the excluded keywords were all brought back
        patterns,         // the whole pattern list (all orders)
    };
    Kind kind = Kind::whole_work;
    std::uint32_t group_id = 0;
    std::size_t index = 0;
    std::string keyword;
    // group_text, table_split: the texts the command left, to see whether they were edited since.
    std::vector<TextStamp> texts_after;
    // deleted_group, patterns, table_split: the pattern list the command left.
    std::vector<Pattern> patterns_after;
};

struct UndoAction {
    Work work;                                  // the whole work before the command
    std::optional<std::filesystem::path> file;  // the work file it belonged to
    std::vector<KnownWordCount> counts;         // of its big groups, as far as known
    UndoScope scope;
    std::uint64_t edits = 0;  // the controller's edit count right after the command
};

struct FirstLineToNamesAction {
    std::vector<std::uint32_t> group_ids;
};

struct OpenFolderAction {
    std::filesystem::path folder;
};

struct PendingAction {
    // save_as_json: ask for a JSON file to save the work in (after a text save that dropped
    // values); open_kept: ask for one of the kept replaced works to open.
    enum class Kind : std::uint8_t { undo, first_line_to_names, open_folder, save_as_json, open_kept };
    Kind kind = Kind::undo;
    UndoAction undo;
    FirstLineToNamesAction first_line;
    OpenFolderAction open_folder;
};

}  // namespace tvl
