// Where each running copy of the program keeps its files when several use one settings folder.
// The first copy (slot 0) uses the settings folder itself; a copy started while it runs takes the
// next free slot, whose automatic save lives in a folder of its own, so no copy writes over
// another's. Each slot is held by a lock file for as long as its copy runs.
#pragma once

#include <filesystem>

namespace tvl {

// Slots beyond this are not tried: a copy that finds them all taken keeps its automatic save in
// a folder named after its process (spare_autosave_folder).
inline constexpr unsigned most_instance_slots = 16;

// The lock file that holds `slot`: settings_folder/"windows"/"N.lock", so the settings folder
// itself holds only the files it always held.
std::filesystem::path instance_lock_path(const std::filesystem::path& settings_folder, unsigned slot);

// The folder of the automatic save of `slot`: the settings folder for slot 0, otherwise
// settings_folder/"windows"/N.
std::filesystem::path instance_autosave_folder(const std::filesystem::path& settings_folder, unsigned slot);

// settings_folder/"windows"/"process N".
std::filesystem::path spare_autosave_folder(const std::filesystem::path& settings_folder, long long process_id);

}  // namespace tvl
