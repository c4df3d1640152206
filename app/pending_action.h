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

struct UndoAction {
    Work work;                                  // the whole work before the command
    std::optional<std::filesystem::path> file;  // the work file it belonged to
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
