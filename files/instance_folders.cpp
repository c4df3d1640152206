/*
 * Builds paths by joining names alone; the disk is not touched, so the folders need not exist.
 * Slot 3 gives windows/3 for the automatic save, beside its lock file windows/3.lock.
 */
#include "files/instance_folders.h"

#include <string>

namespace tvl {

std::filesystem::path instance_autosave_folder(const std::filesystem::path& settings_folder, unsigned slot) {
    if (slot == 0) return settings_folder;
    return settings_folder / "windows" / std::to_string(slot);
}

std::filesystem::path instance_lock_path(const std::filesystem::path& settings_folder, unsigned slot) {
    return settings_folder / "windows" / (std::to_string(slot) + ".lock");
}

std::filesystem::path spare_autosave_folder(const std::filesystem::path& settings_folder, long long process_id) {
    return settings_folder / "windows" / ("process " + std::to_string(process_id));
}

}  // namespace tvl
