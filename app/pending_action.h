// The one action the visible notice offers: undo the last destructive command, move the first
// line of freshly filled groups into their names, open the folder of a finished export, save the
// work as JSON, or open a kept replaced work.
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

// What a command changed, so that its undo can take back that change alone once the work was
// edited after it: a later edit is never thrown away. A change that cannot be told apart from later
// edits (a whole work replaced) has no undo after the next edit.
struct UndoScope {
    enum class Kind : std::uint8_t {
        whole_work,       // new work, example, open
        group_text,       // tidy, clear: the text of group_id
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
    // group_text: the size and hash of the text the command left, to see whether it was edited since.
    std::size_t text_size = 0;
    std::size_t text_hash = 0;
    // deleted_group, patterns: the pattern list the command left.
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
