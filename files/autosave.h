// The automatic save: the current work kept as autosave.json in the settings folder, restored at
// the next start. Timers and the window's status text are the controller's.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "core/work.h"
#include "files/file_result.h"

namespace tvl {

std::filesystem::path autosave_path(const std::filesystem::path& folder);  // folder/autosave.json

// The given path with its file name replaced by "autosave.broken.json".
std::filesystem::path broken_autosave_path(const std::filesystem::path& path);

// Writes the work as autosave.json in `folder` (created first) through a temporary file of its
// own. The previous automatic save stays whole when anything fails.
FileResult write_autosave(const std::filesystem::path& folder, const Work& work);

// The work in autosave.json when it reads and holds at least one group (repeated group ids made
// unique, so every card edits its own group); nothing otherwise. Reads only: a damaged file stays
// where it is.
std::optional<Work> read_autosave(const std::filesystem::path& folder);

struct RestoredAutosave {
    Work work;
    // Where a damaged automatic save was set aside (see broken_autosave.h), when one was.
    std::optional<std::filesystem::path> set_aside;
};

// The work to start with: the one read_autosave gives; otherwise an existing file is set aside
// under a name no earlier damaged save has (set_aside_broken_autosave) and a new work is started.
RestoredAutosave restore_autosave(const std::filesystem::path& folder);

// The status text after a save: "자동 저장됨 {}" translated, with the time as HH:MM.
std::string autosave_status_text(int hour, int minute);
std::string autosave_status_text_now();

}  // namespace tvl
