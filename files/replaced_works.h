// Works replaced by a new work, an example or an opened file while they held something no work
// file had: the last few are kept beside the automatic save, so that what the notice's undo no
// longer offers can still be opened. Each is a JSON work file named after the moment it was kept
// and the work's name, so the oldest sort first.
#pragma once

#include <cstddef>
#include <filesystem>
#include <vector>

#include "core/work.h"
#include "files/file_result.h"

namespace tvl {

inline constexpr std::size_t kept_replaced_works = 3;

// folder/"replaced works"
std::filesystem::path replaced_works_folder(const std::filesystem::path& settings_folder);

// Writes the work into the replaced-works folder of `settings_folder` (created first) through a
// temporary file, then removes all but the newest kept_replaced_works of them. `stamp`: the
// moment, as milliseconds since the epoch, that names the file.
FileResult keep_replaced_work(const std::filesystem::path& settings_folder, const Work& work, std::uint64_t stamp);

// The kept works, oldest first.
std::vector<std::filesystem::path> list_replaced_works(const std::filesystem::path& settings_folder);

}  // namespace tvl
