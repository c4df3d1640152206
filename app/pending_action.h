// The one action the visible notice offers: undo the last destructive command, move the first
// line of freshly filled groups into their names, or open the folder of a finished export.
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

struct UndoAction {
    Work work;                                  // the whole work before the command
    std::optional<std::filesystem::path> file;  // the work file it belonged to
    std::vector<KnownWordCount> counts;         // of its big groups, as far as known
};

struct FirstLineToNamesAction {
    std::vector<std::uint32_t> group_ids;
};

struct OpenFolderAction {
    std::filesystem::path folder;
};

struct PendingAction {
    enum class Kind : std::uint8_t { undo, first_line_to_names, open_folder };
    Kind kind = Kind::undo;
    UndoAction undo;
    FirstLineToNamesAction first_line;
    OpenFolderAction open_folder;
};

}  // namespace tvl
