/*
 * Keeps a small rolling store of work files: once a new one is written, the folder is listed and
 * the oldest beyond the limit are deleted. The time at the front of each file name gives the
 * order, so sorting the paths is enough and no index is kept.
 */
#include "files/replaced_works.h"

#include <algorithm>
#include <cstdio>
#include <system_error>

#include "files/export_names.h"
#include "files/work_json.h"

namespace tvl {

std::filesystem::path replaced_works_folder(const std::filesystem::path& settings_folder) {
    return settings_folder / "replaced works";
}

std::vector<std::filesystem::path> list_replaced_works(const std::filesystem::path& settings_folder) {
    std::vector<std::filesystem::path> found;
    std::error_code error;
    // An error ends the loop just as the last entry does, so a missing folder gives an empty list.
    for (std::filesystem::directory_iterator it(replaced_works_folder(settings_folder), error), end;
         !error && it != end; it.increment(error)) {
        const std::filesystem::path& path = it->path();
        // Only finished files: a temporary of a save under way starts with a dot.
        const std::string name = path.filename().string();
        if (name.empty() || name.front() == '.' || path.extension() != ".json") continue;
        std::error_code type_error;
        if (it->is_regular_file(type_error)) found.push_back(path);
    }
    std::sort(found.begin(), found.end());
    return found;
}

FileResult keep_replaced_work(const std::filesystem::path& settings_folder, const Work& work, std::uint64_t stamp) {
    // Twenty digits: the names sort by time as text does.
    char digits[32];
    std::snprintf(digits, sizeof digits, "%020llu", static_cast<unsigned long long>(stamp));
    const std::filesystem::path path = replaced_works_folder(settings_folder) /
                                       path_from_utf8(std::string(digits) + " " + safe_file_name(work.name) + ".json");
    FileResult written = write_work_json(path, work);
    // Returning here leaves the older works in place when the new one could not be written.
    if (!written.ok()) return written;
    std::vector<std::filesystem::path> kept = list_replaced_works(settings_folder);
    // Adding on the left avoids a subtraction that would wrap round with fewer files than the
    // limit. With 5 files and a limit of 3, i = 0 and i = 1 are removed.
    for (std::size_t i = 0; i + kept_replaced_works < kept.size(); ++i) {
        std::error_code ignored;
        std::filesystem::remove(kept[i], ignored);
    }
    return written;
}

}  // namespace tvl
