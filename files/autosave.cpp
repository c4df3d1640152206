/*
 * Keeps the current work in one JSON file in a given folder and gives it back at the next start.
 * Restoring goes through read_autosave, and only when that yields no work is the file moved away
 * and a new work handed out.
 */
#include "files/autosave.h"

#include <cstdio>
#include <system_error>

#include "core/translations.h"
#include "core/work_rules.h"
#include "files/broken_autosave.h"
#include "files/work_json.h"
#include "platform/local_clock.h"

namespace tvl {

std::filesystem::path autosave_path(const std::filesystem::path& folder) { return folder / "autosave.json"; }

std::filesystem::path broken_autosave_path(const std::filesystem::path& path) {
    return path.parent_path() / "autosave.broken.json";
}

FileResult write_autosave(const std::filesystem::path& folder, const Work& work) {
    // A temporary name of its own, never a fixed one: two running copies may save at once.
    FileResult written = write_work_json(autosave_path(folder), work);
    // Only a good save clears the leftover, and an error in removing it is dropped, so the result
    // returned is the write's alone.
    if (written.ok()) {
        // The fixed name of earlier versions, left behind by a crash.
        std::error_code ignored;
        std::filesystem::remove(folder / "autosave.tmp", ignored);
    }
    return written;
}

std::optional<Work> read_autosave(const std::filesystem::path& folder) {
    std::optional<Work> work = read_work_json(autosave_path(folder));
    // A file that reads well but holds no groups counts as no work, so restore_autosave sets it
    // aside too.
    if (work && work->groups.empty()) work.reset();
    if (work) make_group_ids_unique(*work);  // every card must edit its own group
    return work;
}

RestoredAutosave restore_autosave(const std::filesystem::path& folder) {
    const std::filesystem::path path = autosave_path(folder);
    if (std::optional<Work> work = read_autosave(folder)) return {std::move(*work), std::nullopt};
    RestoredAutosave restored{new_work(), std::nullopt};
    std::error_code ec;
    // symlink_status does not follow links, so a link whose target is gone still counts as a file
    // to move. With nothing at the path, as on a first start, set_aside stays empty.
    if (std::filesystem::exists(std::filesystem::symlink_status(path, ec)))
        restored.set_aside = set_aside_broken_autosave(path);
    return restored;
}

std::string autosave_status_text(int hour, int minute) {
    char clock[16];
    std::snprintf(clock, sizeof clock, "%02d:%02d", hour, minute);
    return fill_placeholders(tr("자동 저장됨 {}"), {std::string_view(clock)});
}

std::string autosave_status_text_now() {
    const ClockTime t = local_clock_time();
    return autosave_status_text(t.hour, t.minute);
}

}  // namespace tvl
